#pragma once
#include "data/ModeloGrilla.h"

#include <QHeaderView>
#include <QObject>

class QSortFilterProxyModel;
class QTableView;

// A title row that wraps its texts and draws band headings over groups of columns.
class EncabezadoConBandas : public QHeaderView {
    Q_OBJECT
public:
    explicit EncabezadoConBandas(QWidget* padre = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* pintor, const QRect& rect, int seccion) const override;

private:
    bool hayBandas() const;
    QRect rectBanda(int seccion) const;
};

// The shared set-up of the program's data grids: columns and widths, whole-row
// selection, the colours, client-side sorting by title click, and the kept selection.
class Grilla : public QObject {
    Q_OBJECT
public:
    Grilla(QTableView* vista, Consulta* consulta, QVector<ColumnaGrilla> columnas);

    ModeloGrilla* modelo() const { return modelo_; }
    QSortFilterProxyModel* proxy() const { return proxy_; }
    QTableView* vista() const { return vista_; }

    // The dataset row of the selected grid row; -1 when nothing is selected.
    int filaActual() const;
    // Selects the grid row showing the dataset row (-1 or out of range: the first row).
    void seleccionarFila(int filaConsulta);
    // Selects the row whose column holds the value; the first row when none does.
    void seleccionarPorValor(const QString& campo, const QVariant& valor);

    // Title click: first click descending, then ascending, then descending again;
    // a calculated column only beeps. Returns whether the rows were sorted.
    bool OrdenarGrilla(int columna);

private:
    QTableView* vista_;
    ModeloGrilla* modelo_;
    QSortFilterProxyModel* proxy_;
};
