#pragma once
#include "data/ModeloGrilla.h"

#include <QHeaderView>
#include <QObject>

class QSortFilterProxyModel;
class QTableView;

// A title row that wraps its texts and draws band headings over groups of columns:
// each line of titles is 24 pixels high, so a grid with bands has a 24-pixel band row
// above its 24-pixel title row.
class EncabezadoConBandas : public QHeaderView {
    Q_OBJECT
public:
    explicit EncabezadoConBandas(QWidget* padre = nullptr);
    QSize sizeHint() const override;

    // The fill of the title cells; light grey unless the grid says otherwise.
    void setColorTitulos(const QColor& color);

protected:
    void paintSection(QPainter* pintor, const QRect& rect, int seccion) const override;

private:
    struct Banda {
        QString texto;
        QRect area;         // the band row over all its columns
        bool primera;       // the section opens the band
        bool ultima;        // the section closes the band
    };
    QString bandaDe(int seccion) const;
    bool hayBandas() const;
    Banda bandaDeSeccion(int seccion, const QRect& rect) const;
    void dibujarBordes(QPainter* pintor, const QRect& rect, const Banda& banda) const;
    void dibujarIndicador(QPainter* pintor, const QRect& areaTitulo, QRect& areaTexto, int seccion) const;

    QColor colorTitulos_;
};

// The shared set-up of the program's data grids: columns and widths, whole-row
// selection, the colours, client-side sorting by title click, and the kept selection.
class Grilla : public QObject {
    Q_OBJECT
public:
    Grilla(QTableView* vista, Consulta* consulta, QVector<ColumnaGrilla> columnas);

    // The fill of the title cells (light grey by default).
    void setColorTitulos(const QColor& color) { encabezado_->setColorTitulos(color); }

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
    // The header's sort mark follows the grid's own sort state; the header flips its
    // mark by itself on every title click, so it cannot hold that state.
    void mostrarOrden();
    void olvidarOrden();

    QTableView* vista_;
    EncabezadoConBandas* encabezado_;
    int columnaOrden_ = -1;                          // -1: rows in the dataset's order
    Qt::SortOrder orden_ = Qt::DescendingOrder;
    ModeloGrilla* modelo_;
    QSortFilterProxyModel* proxy_;
};
