/*
 * Presents chosen fields of a Consulta as a Qt table model, one column per ColumnaGrilla. Each
 * column's field is turned into a field index of the query once, and again whenever the query
 * announces a change; that recalculation sits inside a model reset, so views never read old
 * positions. Cells are shown as text formatted by the column's format, while RolOrden gives the
 * stored value for sorting. textoTabulado reuses the same display text to copy the grid as
 * tab-separated lines.
 */
#include "data/ModeloGrilla.h"

#include "data/Consulta.h"
#include "data/Textos.h"

#include <QDate>

#include <algorithm>

namespace {

QString comoFecha(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    const QDate fecha = fechaDeValor(valor);
    return fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : valor.toString();
}


} // namespace

bool esNumero(const QVariant& valor)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QDate fechaDeValor(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    QDate fecha = valor.toDate();
    // Text holding a date followed by a time may not convert directly, so its first ten characters
    // are read as an ISO date instead.
    if (!fecha.isValid())
        fecha = QDate::fromString(valor.toString().left(10), Qt::ISODate);
    return fecha;
}

QString textoNumero(const QVariant& valor, int decimales, const QLocale& local)
{
    bool numero = false;
    const double x = valor.toDouble(&numero);
    // Null values and values that do not convert to a number both give an empty cell.
    if (valor.isNull() || !numero)
        return {};
    if (decimales == 0) {
        // Floating values are rounded to the nearest integer, so 2.5 gives 3; integer types
        // convert directly and keep every digit of a large 64-bit value.
        const qint64 entero = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float
                                  ? qRound64(x)
                                  : valor.toLongLong();
        // A value that rounds to zero shows as an empty cell, so 0.4 in an Entero column shows
        // nothing.
        return entero == 0 ? QString() : local.toString(entero);
    }
    // With a Spanish locale, 1234.5 becomes "1.234,50", thousands grouped by the locale's
    // defaults.
    const QString texto = local.toString(x, 'f', decimales);
    // The zero section of the format counts the value as it is shown, "-0,00" included.
    const bool cero = std::all_of(texto.begin(), texto.end(), [](QChar c) { return !c.isDigit() || c == u'0'; });
    return cero ? QString() : texto;
}

ModeloGrilla::ModeloGrilla(Consulta* consulta, QVector<ColumnaGrilla> columnas, QObject* parent)
    : QAbstractTableModel(parent), consulta_(consulta), columnas_(std::move(columnas))
{
    recalcularIndices();
    // beginResetModel and endResetModel are paired across the two signals, and the indexes are
    // recalculated in between because the changed query may order its fields differently.
    connect(consulta_, &Consulta::antesDeCambiar, this, [this] { beginResetModel(); });
    connect(consulta_, &Consulta::cambiada, this, [this] {
        recalcularIndices();
        endResetModel();
    });
}

void ModeloGrilla::recalcularIndices()
{
    indices_.clear();
    for (const ColumnaGrilla& columna : columnas_)
        indices_ << consulta_->indiceCampo(columna.campo);
}

int ModeloGrilla::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : consulta_->filas();
}

int ModeloGrilla::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(columnas_.size());
}

bool ModeloGrilla::esCalculada(int columna) const
{
    // A column outside the grid counts as not calculated instead of reading past indices_.
    return columna >= 0 && columna < indices_.size() && consulta_->esCalculado(indices_.at(columna));
}

QVariant ModeloGrilla::valor(int fila, int columna) const
{
    // A column outside the grid passes -1 to Consulta::valor instead of reading past indices_.
    return consulta_->valor(fila, indices_.value(columna, -1));
}

QString ModeloGrilla::texto(int fila, int columna) const
{
    const QVariant valor = this->valor(fila, columna);
    switch (columnas_.at(columna).formato) {
    case ColumnaGrilla::Formato::Fecha:
        return comoFecha(valor);
    case ColumnaGrilla::Formato::Entero:
        return textoNumero(valor, 0, local_);
    case ColumnaGrilla::Formato::Real:
        return textoNumero(valor, 2, local_);
    case ColumnaGrilla::Formato::Texto:
        break;
    }
    return valor.toString();
}

Qt::Alignment ModeloGrilla::alineacion(int fila, int columna) const
{
    // A column's own alignment wins, and only vertical centring is added to it.
    if (const Qt::Alignment propia = columnas_.at(columna).alineacion; propia != Qt::Alignment())
        return propia | Qt::AlignVCenter;
    using F = ColumnaGrilla::Formato;
    const F formato = columnas_.at(columna).formato;
    const bool numero = formato == F::Entero || formato == F::Real
        || (formato == F::Texto && esNumero(valor(fila, columna)));
    return (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant ModeloGrilla::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid())
        return {};
    switch (rol) {
    case Qt::DisplayRole:
        return texto(indice.row(), indice.column());
    case RolOrden:
        // Sorting uses the stored value, so numbers and dates order by value rather than by their
        // shown text, where "10" would come before "9".
        return consulta_->valor(indice.row(), indices_.value(indice.column(), -1));
    case Qt::TextAlignmentRole:
        return int(alineacion(indice.row(), indice.column()));
    case Qt::ForegroundRole:
        if (colorTexto_) {
            const QColor color = colorTexto_(indice.row());
            if (color.isValid())
                return color;
        }
        return {};
    default:
        return {};
    }
}

QVariant ModeloGrilla::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    // Vertical headers and sections outside the grid fall back to the base class.
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= columnas_.size())
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    if (rol == Qt::DisplayRole)
        return columnas_.at(seccion).titulo;
    if (rol == RolBanda)
        return columnas_.at(seccion).banda;
    return {};
}

QString textoTabulado(const ModeloGrilla& modelo)
{
    QStringList titulos;
    for (const ColumnaGrilla& columna : modelo.columnas())
        titulos << Textos::sinControles(columna.titulo);
    // Every line, the last included, ends with a newline.
    QString texto = titulos.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int fila = 0; fila < modelo.rowCount(); ++fila) {
        QStringList celdas;
        for (int col = 0; col < modelo.columnCount(); ++col)
            celdas << Textos::sinControles(modelo.texto(fila, col));
        texto += celdas.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return texto;
}
