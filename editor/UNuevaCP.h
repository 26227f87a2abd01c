#pragma once
#include "editor/DatosCP.h"
#include "editor/PersistenciaCP.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QLineEdit>

class MemoSinSaltos;
class Prompts;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class Td;

// A list of the editor: it tells when its drop-down closes, when the user leaves it and
// when Enter is pressed in it. Moving through it with the arrow keys chooses nothing.
class ListaEditor : public QComboBox {
    Q_OBJECT
public:
    explicit ListaEditor(QWidget* padre = nullptr);
    void hidePopup() override;

signals:
    void cerrada();
    void salida();
    void enter();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
};

// A freight mark: read-only, with a hand cursor; a click toggles it.
class MarcaFlete : public QLineEdit {
    Q_OBJECT
public:
    explicit MarcaFlete(QWidget* padre = nullptr);

signals:
    void pulsada();

protected:
    void mousePressEvent(QMouseEvent* evento) override;
};

// A tariff edit: digits and one decimal separator of the system, nothing else.
class EditTarifa : public QLineEdit {
    Q_OBJECT
public:
    explicit EditTarifa(QWidget* padre = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};

// A white box of the paper form with its caption on the left or on top; the controls of
// the box are its children.
class CajaFormulario : public QFrame {
    Q_OBJECT
public:
    CajaFormulario(const QString& rotulo, QWidget* padre);
    QLabel* rotulo() const { return rotulo_; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QLabel* rotulo_;
};

// A signature box with rounded corners; it takes no input.
class FirmaCP : public QFrame {
    Q_OBJECT
public:
    FirmaCP(const QString& texto, QWidget* padre);
    // Gives the box its rounded window region (corner ellipses of 20 by 20 pixels).
    void redondear();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    QString texto_;
};

// The waybill editor: one blank of a batch filled in, or an emitted waybill corrected.
// The window reads and sets its controls; what it looks up, stores, draws and emits is
// done by the editor's core (BusquedasCP, PersistenciaCP, EmisionCP, DDJJ, EdicionCP).
// The blank query of the data module (qmyBlancos) holds the blanks it may use.
class TFNuevaCP : public QDialog {
    Q_OBJECT
public:
    TFNuevaCP(Td& d, Prompts& prompts, qint64 titularID, QWidget* padre = nullptr);

    // The waybill to correct, handed in before the window shows (0: a new waybill); -1
    // after FormShow for a new one.
    qint64 CPID = 0;

    // The current blank (CPxArchivoID of the blank query's current row); -1 without one.
    qint64 blancoActual() const;
    // The editor's values as they stand.
    DatosCP datos() const;
    // Puts a loaded waybill into the controls: everything, or what a copy takes over.
    void ponerDatos(const DatosCP& x, PersistenciaCP::Carga modo);

    void FormShow();
    void ActualizaCombo(ListaCP lista);
    void AgregarItem(ListaCP lista);
    void AgregarDireccion(ListaCP lista);
    bool VerificaDatos();
    void CargarCP(qint64 cpid, PersistenciaCP::Carga modo);

    // The events of the controls.
    void listaCloseUp(ListaCP lista);
    void lugarCloseUp(ListaCP lista);
    void edtPesoChange();
    void chkPesadaClick();
    void edtFletePagadoClick();
    void edtFleteAPagarClick();
    void chkSinFechaClick();
    void edtCTGEnter();
    bool edtCTGExit();
    void spbAnteriorClick();
    void spbSiguienteClick();
    void cmbCPNumeroCloseUp();
    void pagCPChange(int pagina);
    void chkOptimizarClick();
    void butSalirClick();
    void butCopiarCPClick();
    void butVistaPreviaClick();
    void butEmitirClick();
    void butDDJJClick();

    ListaEditor* lista(ListaCP lista) const { return listas_.value(lista); }
    QLineEdit* edtCUIT(ListaCP lista) const { return cuits_.value(lista); }

    // Top panel.
    QLabel* lblArchivo;
    ListaEditor* cmbCPNumero;
    QDateEdit* dtpFecha;
    QCheckBox* chkSinFecha;
    QLineEdit* edtCTG;
    QPushButton* butCopiarCP;
    QTabWidget* pagCP;
    // 1 - parties.
    QLineEdit* edtTitular;
    QLineEdit* edtCUIT_Titular;
    ListaEditor* cmbIntermediario;
    QLineEdit* edtCUIT_Intermediario;
    ListaEditor* cmbRemitenteComercial;
    QLineEdit* edtCUIT_RemitenteComercial;
    ListaEditor* cmbCorredor;
    QLineEdit* edtCUIT_Corredor;
    ListaEditor* cmbRepresentante;
    QLineEdit* edtCUIT_Representante;
    ListaEditor* cmbDestinatario;
    QLineEdit* edtCUIT_Destinatario;
    ListaEditor* cmbDestino;
    QLineEdit* edtCUIT_Destino;
    ListaEditor* cmbTransportista;
    QLineEdit* edtCUIT_Transportista;
    ListaEditor* cmbChofer;
    QLineEdit* edtCUIT_Chofer;
    // 2 - grains.
    ListaEditor* cmbGrano;
    QLineEdit* edtCosecha;
    QToolButton* spbAnterior;
    QToolButton* spbSiguiente;
    ListaEditor* cmbTipo;
    QLineEdit* edtContrato;
    QRadioButton* rbtConforme;
    QRadioButton* rbtCondicional;
    QCheckBox* chkPesada;
    QLineEdit* edtKgsEstimados;
    QLineEdit* edtPesoBruto;
    QLineEdit* edtPesoTara;
    QLineEdit* edtPesoNeto;
    QPlainTextEdit* edtObservaciones;
    QLineEdit* edtProcedenciaEstablecimiento;
    ListaEditor* cmbDireccionProcedencia;
    MemoSinSaltos* memProcedencia;
    QLineEdit* edtProcedenciaLocalidad;
    QLineEdit* edtProcedenciaProvincia;
    // 3 - destination.
    ListaEditor* cmbDireccionDestino;
    MemoSinSaltos* memDestino;
    QLineEdit* edtLocalidadDestino;
    QLineEdit* edtProvinciaDestino;
    // 4 - transport.
    ListaEditor* cmbPagador;
    QLineEdit* edtCamion;
    QLineEdit* edtAcoplado;
    QLineEdit* edtKm;
    MarcaFlete* edtFletePagado;
    MarcaFlete* edtFleteAPagar;
    EditTarifa* edtTarifa;
    EditTarifa* edtTarRef;
    FirmaCP* Firma1;
    FirmaCP* Firma2;
    FirmaCP* Firma3;
    FirmaCP* Firma4;
    // Bottom panel.
    QPushButton* butVistaPrevia;
    QPushButton* butDDJJ;
    QPushButton* butEmitir;
    QPushButton* butSalir;
    QCheckBox* chkHojasSeparadas;
    QCheckBox* chkOptimizar;
    QCheckBox* chkLeyenda;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construirPanelSuperior();
    QWidget* construirIntervinientes();
    QWidget* construirGranos();
    QWidget* construirDestino();
    QWidget* construirTransporte();
    void construirPanelInferior();
    void conectar();
    void llenarListas();
    void seleccionar(ListaCP lista, const QString& texto);
    void ponerLugar(ListaCP lista, const QString& direccion, const QString& texto);
    void ponerPesada(bool pesada);
    void irAlSiguiente(QWidget* desde);
    QLineEdit* edtLocalidad(ListaCP lista) const;
    QLineEdit* edtProvincia(ListaCP lista) const;
    MemoSinSaltos* memo(ListaCP lista) const;

    Td& d_;
    Prompts& prompts_;
    qint64 titularID_;
    int filaBlanco_ = 0;
    bool mostrado_ = false;
    QHash<ListaCP, ListaEditor*> listas_;
    QHash<ListaCP, QLineEdit*> cuits_;
};
