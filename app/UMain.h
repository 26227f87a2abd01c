#pragma once
#include "app/UPrincipal.h"

#include <QMainWindow>

class Grilla;
class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class Td;

// The main window: the list of imported batches with its two filters, and the buttons
// that start every other function.
class TFMain : public QMainWindow, public Principal {
    Q_OBJECT
public:
    TFMain(Td& d, Prompts& prompts, QWidget* padre = nullptr);

    // Fixes the data folder and connects (the show step of the window). False when the
    // program has to end (the reason has been shown).
    bool FormShow();
    bool Conectar();
    void ActualizaTitulares();
    void ActualizarArchivos();
    // Re-runs the batch query as it stands, keeping the selected batch.
    void RefrescarArchivos();
    void AgregarTitular();
    QString SeleccionarServidor();
    QString ElegirCarpeta(const QString& titulo, int flags);
    bool VerificaCUIT(const QString& texto);

    // The ArchivoCPID of the selected batch; -1 when none is selected.
    qint64 archivoSeleccionado() const;
    QString CarpetaTrabajo() const;
    void MostrarEstado(const QString& texto);
    QString textoEstado() const;

    Grilla* grillaArchivos() const { return grillaArchivos_; }

    // What the other windows get of the main window.
    Td& datos() override { return d_; }
    Prompts& prompts() override { return prompts_; }
    QString carpetaDatos() const override { return CarpetaDatos; }
    QWidget* ventana() override { return this; }
    qint64 titularActual() const override { return TitularActual; }
    void seleccionarTitular(const QString& nombre) override;
    void pedirTitular() override;
    void registrarTitular() override { AgregarTitular(); }
    void titularesCambiados() override;
    void archivosCambiados() override { RefrescarArchivos(); }
    bool reconectar() override { return Conectar(); }
    QStatusBar* barraEstado() override { return stStatus; }
    void mostrarEstado(const QString& texto) override { MostrarEstado(texto); }

    QString CarpetaDatos;
    qint64 TitularActual = -1;

    QPushButton* butImportar;
    QPushButton* butEmitir;
    QPushButton* butCorregir;
    QPushButton* butReportes;
    QPushButton* butSistema;
    QLabel* lblTitulo;
    QComboBox* cmbTitulares;
    QComboBox* cmbVer;
    QPushButton* butEliminar;
    QPushButton* butVer;
    QTableView* dbgArchivos;
    QStatusBar* stStatus;
    QLabel* lblEstado;
    // Which database the program works on: the local file or the office server.
    QLabel* lblBase;

    // The blanks window of the selected batch; the batch list is rebuilt when it closes.
    void CreaVerCP();
    void butVerClick() { CreaVerCP(); }
    void dbgArchivosDblClick() { CreaVerCP(); }
    void cmbTitularesChange();
    void butImportarClick();
    void butEliminarClick();
    // A new waybill on the first available blank of the selected batch.
    void butEmitirClick();
    // An emitted waybill, chosen in the report browser, corrected.
    void butCorregirClick();
    void butReportesClick();
    void butSistemaClick();
    // With Control held, the program and data folders open instead of the system window.
    void butSistemaClick(Qt::KeyboardModifiers teclas);

private:
    void construirVentana();
    void actualizarBotones();
    qint64 archivoARecordar() const;
    bool hayTitular(const QString& mensaje);
    bool blancoEmitible();

    Td& d_;
    Prompts& prompts_;
    Grilla* grillaArchivos_ = nullptr;
    qint64 ultimoArchivo_ = -1;
};

extern const QString kPreguntaEliminarArchivo;
extern const QString kMensajeSinTitular;
extern const QString kMensajeSinExplorador;   // %1: the folder
