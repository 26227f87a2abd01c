#pragma once
#include "data/ModeloGrilla.h"
#include "data/ProxyGrilla.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QObject>
#include <QVector>

class QTableView;

// A cell of the filter line: Enter asks for the filter and goes no further (in a dialog
// it would press the default button).
class CeldaFiltro : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void filtroPedido(const QString& texto);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};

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

    // The filter line: a 24-pixel row of yellow cells under the titles, one per column,
    // that follows the columns as they are resized, moved and scrolled.
    void setLineaFiltro(bool visible);
    bool lineaFiltro() const { return lineaFiltro_; }
    // The filter cell of a column (a model column); null without the filter line.
    CeldaFiltro* celdaFiltro(int seccion) const;

signals:
    // Enter in a column's cell, or its text emptied.
    void filtroPedido(int seccion, const QString& texto);

protected:
    void paintSection(QPainter* pintor, const QRect& rect, int seccion) const override;
    void resizeEvent(QResizeEvent* evento) override;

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
    void crearCeldas();
    void ubicarCeldas();

    QColor colorTitulos_;
    bool lineaFiltro_ = false;
    QVector<CeldaFiltro*> celdas_;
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
    ProxyGrilla* proxy() const { return proxy_; }
    EncabezadoConBandas* encabezado() const { return encabezado_; }

    // Shows the filter line (yellow, under the titles): Enter in a column's cell keeps the
    // rows whose value in that column contains the typed text; an emptied cell lets that
    // column's rows back. The first row shown is then selected.
    void mostrarLineaFiltro();
    // Odd rows in that colour, even rows and the space below the last row in the window's.
    void colorearFilasImpares(const QColor& color);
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
    ProxyGrilla* proxy_;
};
