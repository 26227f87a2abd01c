#pragma once
#include "data/UGrilla.h"
#include "masterdata/UAdministrarTablas.h"

#include <QDialog>
#include <QVariant>

class Principal;
class Prompts;
class QHBoxLayout;
class QPushButton;
class QTableView;
class QWidget;
class Td;

// The frame that every table window shares, the holders window included: a 49-pixel
// panel of buttons over the grid of the shared grid query qmyTabla, sorting by title
// click, and the reloads after a change.
class TFMarcoTabla : public QDialog {
    Q_OBJECT
public:
    explicit TFMarcoTabla(Principal& principal, QWidget* padre = nullptr);

    QWidget* Panel1;
    QTableView* SMDBGrid1;

    Grilla* grilla() const { return grilla_; }
    void SMDBGrid1TitleClick(int columna);

protected:
    // A button at the end of the panel's row.
    QPushButton* agregarBoton(const QString& texto);
    // Builds the grid with its columns and sizes the window (called by each constructor).
    void prepararGrilla(const QVector<ColumnaGrilla>& columnas, const QSize& tamano);
    // Loads the grid from a query; the grid shows the first row.
    void cargarGrilla(const QString& sql);

    // The dataset row under the cursor; -1 with an empty grid.
    int filaActual() const;
    QVariant valorActual(const QString& campo) const;
    // After an add or a modification: the same query again, on the first row.
    void reejecutar();
    // After a delete: the query closed and opened again, on the first row.
    void reabrir();
    // A modification or delete that found no row: says so and reloads. True when it did.
    bool avisarSiNoExiste(int filas);

    Principal& principal_;
    Td& d_;
    Prompts& prompts_;

private:
    QHBoxLayout* botones_;
    Grilla* grilla_ = nullptr;
};

// The master-data table windows: "Modificar", "Agregar" and "Eliminar" over the grid of
// their table's descriptor, the grid reloaded after each change.
class TFTabla : public TFMarcoTabla {
    Q_OBJECT
public:
    explicit TFTabla(Principal& principal, QWidget* padre = nullptr);

    DescriptorTabla descriptor;

    QPushButton* butModificar;
    QPushButton* butAgregar;
    QPushButton* butEliminar;

    // Loads the grid from the descriptor's query; the grid shows the first row.
    void abrirGrilla();

    virtual void butAgregarClick() = 0;
    virtual void butModificarClick() = 0;
    // The delete of the frame: asks, deletes the current row by its key, reloads.
    virtual void butEliminarClick();

protected:
    // The field of the current row that holds the key ("ID" for most windows).
    virtual QString campoClave() const { return QStringLiteral("ID"); }
};

extern const QString kTituloAtencion;  // "Atención"
