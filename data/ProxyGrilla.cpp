/*
 * Holds the per-column filter texts and the sort ranks that the proxy's hooks read. A filter
 * change re-runs filterAcceptsRow over the source rows. A sort first ranks each source row's
 * stored value in the column with calcularRangos, and the base sort then compares those ranks
 * through lessThan. A reset, layout change, data change, insertion or removal in the source drops
 * the ranks, and lessThan uses the base comparison until the next sort.
 */
#include "data/ProxyGrilla.h"

#include "data/ModeloGrilla.h"

#include <QCollator>
#include <QDateTime>

#include <algorithm>
#include <numeric>

void ProxyGrilla::setFiltroColumna(int columna, const QString& texto)
{
    // value() gives an empty text for a column without a filter, so clearing a column that has
    // none, or setting the same text again, does not refilter.
    if (texto == filtros_.value(columna))
        return;
    if (texto.isEmpty())
        filtros_.remove(columna);
    else
        filtros_.insert(columna, texto);
    invalidateFilter();
}

QVector<int> ProxyGrilla::filasFuente() const
{
    QVector<int> filas;
    filas.reserve(rowCount());
    // Each shown row's first cell is mapped back to its source row, so filtered-out rows have no
    // entry.
    for (int i = 0; i < rowCount(); ++i)
        filas << mapToSource(index(i, 0)).row();
    return filas;
}

QVariant ProxyGrilla::data(const QModelIndex& indice, int rol) const
{
    // Proxy row 0 is the first row shown, so an even index here is an odd row as the user counts
    // them; an invalid colour leaves the source's background.
    if (rol == Qt::BackgroundRole && colorImpares_.isValid() && indice.isValid() && indice.row() % 2 == 0)
        return colorImpares_;
    return QSortFilterProxyModel::data(indice, rol);
}

bool ProxyGrilla::filterAcceptsRow(int fila, const QModelIndex& padre) const
{
    // Every filtered column must match: one column whose shown and stored texts both lack its
    // filter text drops the row.
    for (auto it = filtros_.cbegin(); it != filtros_.cend(); ++it) {
        const QModelIndex celda = sourceModel()->index(fila, it.key(), padre);
        if (!celda.isValid())
            continue;
        const QString mostrado = celda.data(Qt::DisplayRole).toString();
        if (mostrado.contains(it.value(), Qt::CaseInsensitive))
            continue;
        // The stored value lets a typed text match even when the shown text is formatted
        // differently from it.
        const QVariant guardado = celda.data(ModeloGrilla::RolOrden);
        if (!guardado.isNull() && guardado.toString().contains(it.value(), Qt::CaseInsensitive))
            continue;
        return false;
    }
    return true;
}

namespace {

// A value as the sort sees it: its kind first, then its number (a date's day, a moment's
// milliseconds) or its text's rank.
struct ClaveOrden {
    // The order of the kinds is the sort's first criterion, so every empty value comes before any
    // number, date or text.
    enum Clase { Vacio, Numero, Fecha, Texto };
    Clase clase = Vacio;
    double numero = 0;
    bool operator<(const ClaveOrden& otra) const
    {
        return clase != otra.clase ? clase < otra.clase : numero < otra.numero;
    }
    bool operator==(const ClaveOrden& otra) const { return clase == otra.clase && numero == otra.numero; }
};

// Sets esTexto for values that get a text rank later; numero stays 0 for them until calcularRangos
// fills it in.
ClaveOrden claveNoTexto(const QVariant& valor, bool& esTexto)
{
    esTexto = false;
    if (valor.isNull())
        return {};
    if (esNumero(valor))
        return {ClaveOrden::Numero, valor.toDouble()};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return {ClaveOrden::Fecha, double(valor.toDate().toJulianDay())};
    case QMetaType::QDateTime:
        return {ClaveOrden::Fecha, double(valor.toDateTime().toMSecsSinceEpoch())};
    default:
        esTexto = true;
        return {ClaveOrden::Texto, 0};
    }
}

} // namespace

void ProxyGrilla::calcularRangos(int columna)
{
    // Old ranks are dropped first, so a missing source or a column out of range, -1 included,
    // leaves none and lessThan uses the base comparison.
    rangos_.clear();
    QAbstractItemModel* fuente = sourceModel();
    if (!fuente || columna < 0 || columna >= fuente->columnCount())
        return;
    const int filas = fuente->rowCount();
    QVector<ClaveOrden> claves(filas);
    // Texts repeat (a party's name on many waybills): each distinct one is collated once.
    QHash<QString, int> indiceTexto;
    QVector<int> textoDeFila(filas, -1);
    QStringList textos;
    for (int f = 0; f < filas; ++f) {
        const QVariant valor = fuente->index(f, columna).data(sortRole());
        bool esTexto = false;
        claves[f] = claveNoTexto(valor, esTexto);
        if (!esTexto)
            continue;
        const QString texto = valor.toString();
        auto it = indiceTexto.constFind(texto);
        if (it == indiceTexto.cend()) {
            it = indiceTexto.insert(texto, int(textos.size()));
            textos << texto;
        }
        textoDeFila[f] = *it;
    }
    if (!textos.isEmpty()) {
        QCollator colacion{QLocale()};
        colacion.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> llaves;
        llaves.reserve(std::size_t(textos.size()));
        for (const QString& texto : std::as_const(textos))
            llaves.push_back(colacion.sortKey(texto));
        std::vector<int> orden(std::size_t(textos.size()));
        std::iota(orden.begin(), orden.end(), 0);
        std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) { return llaves[a].compare(llaves[b]) < 0; });
        // Texts that collate equal share a rank.
        QVector<int> rangoTexto(textos.size());
        int rango = 0;
        for (std::size_t i = 0; i < orden.size(); ++i) {
            // A rank grows only where the previous key is strictly lower, so texts that differ
            // only in letter case share one rank.
            if (i > 0 && llaves[orden[i - 1]].compare(llaves[orden[i]]) < 0)
                ++rango;
            rangoTexto[orden[i]] = rango;
        }
        for (int f = 0; f < filas; ++f)
            if (textoDeFila[f] >= 0)
                claves[f].numero = rangoTexto[textoDeFila[f]];
    }
    // Rows with equal keys share a rank, so the proxy's stable sort keeps their order.
    QVector<int> filasOrdenadas(filas);
    std::iota(filasOrdenadas.begin(), filasOrdenadas.end(), 0);
    std::stable_sort(filasOrdenadas.begin(), filasOrdenadas.end(), [&](int a, int b) { return claves[a] < claves[b]; });
    rangos_.resize(filas);
    int rango = 0;
    for (int i = 0; i < filas; ++i) {
        // Example: rows holding text b, number 5, text A, empty, number 5 sort as empty, 5, 5, A,
        // b, and the rows get ranks 3, 1, 2, 0, 1.
        if (i > 0 && claves[filasOrdenadas[i - 1]] < claves[filasOrdenadas[i]])
            ++rango;
        rangos_[filasOrdenadas[i]] = rango;
    }
}

void ProxyGrilla::setSourceModel(QAbstractItemModel* fuente)
{
    // Cleared before the base class takes the new source, so no comparison made meanwhile uses
    // ranks of the old rows.
    rangos_.clear();
    QSortFilterProxyModel::setSourceModel(fuente);
    // Ranks belong to the rows they were worked out for.
    if (fuente) {
        const auto olvidar = [this] { rangos_.clear(); };
        connect(fuente, &QAbstractItemModel::modelReset, this, olvidar);
        connect(fuente, &QAbstractItemModel::layoutChanged, this, olvidar);
        connect(fuente, &QAbstractItemModel::dataChanged, this, olvidar);
        connect(fuente, &QAbstractItemModel::rowsInserted, this, olvidar);
        connect(fuente, &QAbstractItemModel::rowsRemoved, this, olvidar);
    }
}

void ProxyGrilla::sort(int columna, Qt::SortOrder orden)
{
    // The ranks must exist before the base sort starts calling lessThan.
    calcularRangos(columna);
    QSortFilterProxyModel::sort(columna, orden);
}

bool ProxyGrilla::lessThan(const QModelIndex& izquierda, const QModelIndex& derecha) const
{
    const int a = izquierda.row();
    const int b = derecha.row();
    // Without ranks for both rows the base comparison of the sort role decides, with the case and
    // locale settings given to the proxy.
    if (a < 0 || b < 0 || a >= rangos_.size() || b >= rangos_.size())
        return QSortFilterProxyModel::lessThan(izquierda, derecha);
    return rangos_[a] < rangos_[b];
}
