#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QLocale>
#include <QVector>
#include <functional>

class Consulta;

struct ColumnaGrilla {
    // Entero and Real: thousands grouped with the locale's separators, a minus sign for
    // negatives, zero as an empty cell; Real with two decimals.
    enum class Formato { Texto, Fecha, Entero, Real };
    QString campo;
    QString titulo;
    int ancho = 80;
    QString banda;               // heading shared by adjacent columns; empty for none
    Formato formato = Formato::Texto;
    // A fixed alignment of the cells (Qt::AlignHCenter for short flags); none: by value.
    Qt::Alignment alineacion = {};
};

// Whether a stored value is a number as the database returns them; digits stored as text
// (CUITs, waybill numbers) stay text.
bool esNumero(const QVariant& valor);

// The date of a stored value (a date, a date and time, or their text); invalid for none.
QDate fechaDeValor(const QVariant& valor);

// A number as a grid shows it: thousands grouped, the given decimals, a minus sign for a
// negative; empty for none and for a value that rounds to zero.
QString textoNumero(const QVariant& valor, int decimales, const QLocale& local);

// The columns of a dataset that a grid shows, in the grid's order.
class ModeloGrilla : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int RolOrden = Qt::UserRole + 1;   // the raw value, for sorting
    static constexpr int RolBanda = Qt::UserRole + 2;   // the band heading of a column

    ModeloGrilla(Consulta* consulta, QVector<ColumnaGrilla> columnas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

    const QVector<ColumnaGrilla>& columnas() const { return columnas_; }
    Consulta* consulta() const { return consulta_; }
    // A calculated column (not stored in the query) cannot be sorted.
    bool esCalculada(int columna) const;
    // The text colour of a row; an invalid colour keeps the grid's own.
    void setColorTexto(std::function<QColor(int fila)> color) { colorTexto_ = std::move(color); }
    // The separators of the numbers shown; the default locale unless set.
    void setLocal(const QLocale& local) { local_ = local; }
    // The text a cell shows, as in the grid.
    QString texto(int fila, int columna) const;
    // The dataset's value of a cell.
    QVariant valor(int fila, int columna) const;
    // The column's own alignment, else numbers right-aligned, texts and dates left-aligned;
    // all centred vertically.
    Qt::Alignment alineacion(int fila, int columna) const;

private:
    Consulta* consulta_;
    QVector<ColumnaGrilla> columnas_;
    QVector<int> indices_;
    std::function<QColor(int)> colorTexto_;
    QLocale local_;
    void recalcularIndices();
};

// The grid as text: the titles first, then one line per row, cells as the grid shows them
// separated by tabs. Control characters (older rows may hold tabs or line breaks) are printed
// as blanks, so a cell never splits its row or drives a terminal.
QString textoTabulado(const ModeloGrilla& modelo);
