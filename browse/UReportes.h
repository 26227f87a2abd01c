#pragma once
#include "browse/ConsultaReportes.h"

#include <QDialog>
#include <optional>

class Grilla;
class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class Td;

// The report browser: the emitted waybills with all their data, filtered by the six lists,
// sorted by a title click and exported to a spreadsheet. In selection mode (correction and
// copy) it lists the holder's waybills, newest first, for the user to pick one; the caller
// reads the chosen waybill after the window has closed with OK.
class TFReportes : public QDialog {
    Q_OBJECT
public:
    enum class Seleccion { Correccion, Copia };

    TFReportes(Td& d, Prompts& prompts, QWidget* padre = nullptr);

    // Switches the hidden window to selection mode for the holder that the main window
    // shows: its caption, for a correction the filter line and its hint, no filter panel
    // nor export, the bottom panel, a normal window 800 pixels wide, centred.
    void ModoSeleccion(Seleccion tipo, const QString& titular);
    bool modoSeleccion() const { return modoSeleccion_; }

    // Fills the lists and runs the query (done once, when the window first shows).
    void FormShow();
    void butFiltrarClick();
    void butExportarClick();
    void dbgReportesTitleClick(int columna);
    void butSeleccionarClick();

    // The chosen waybill (the grid's current row) and its blank; none without rows.
    std::optional<qint64> cpidElegido() const;
    std::optional<qint64> archivoElegido() const;

    // What an export writes: the columns shown in their order, the rows in theirs.
    TablaExportar tablaVisible() const;
    Grilla* grilla() const { return grilla_; }

    QWidget* pnlFiltros;
    QComboBox* cmbTitular;
    QComboBox* cmbCampana;
    QComboBox* cmbGrano;
    QComboBox* cmbProcedencia;
    QComboBox* cmbLugarDestino;
    QComboBox* cmbCP;
    QPushButton* butFiltrar;
    QPushButton* butExportar;
    QWidget* pnlAyuda;
    QLabel* lblAyuda;
    QTableView* dbgReportes;
    QWidget* pnlInferior;
    QPushButton* butSeleccionar;
    QPushButton* butCancelar;

    // The export "Exportar Excel" calls.
    ConsultaReportes::Exportador exportador;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void construirFiltros();
    void construirGrilla();
    void construirPie();
    QComboBox* lista(ConsultaReportes::Lista lista) const;
    void llenarLista(ConsultaReportes::Lista lista);
    ConsultaReportes::Pedido pedido() const;
    void actualizarSeleccionar();
    std::optional<qint64> valorElegido(const QString& campo) const;
    void centrar();

    Td& d_;
    Prompts& prompts_;
    Grilla* grilla_ = nullptr;
    bool modoSeleccion_ = false;
    bool abierta_ = false;
    QString titularSeleccion_;
};

extern const QString kAyudaLineaFiltro;
