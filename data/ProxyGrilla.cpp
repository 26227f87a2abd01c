#include "data/ProxyGrilla.h"

#include "data/ModeloGrilla.h"

void ProxyGrilla::setFiltroColumna(int columna, const QString& texto)
{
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
    for (int i = 0; i < rowCount(); ++i)
        filas << mapToSource(index(i, 0)).row();
    return filas;
}

QVariant ProxyGrilla::data(const QModelIndex& indice, int rol) const
{
    if (rol == Qt::BackgroundRole && colorImpares_.isValid() && indice.isValid() && indice.row() % 2 == 0)
        return colorImpares_;
    return QSortFilterProxyModel::data(indice, rol);
}

bool ProxyGrilla::filterAcceptsRow(int fila, const QModelIndex& padre) const
{
    for (auto it = filtros_.cbegin(); it != filtros_.cend(); ++it) {
        const QModelIndex celda = sourceModel()->index(fila, it.key(), padre);
        if (!celda.isValid())
            continue;
        const QString mostrado = celda.data(Qt::DisplayRole).toString();
        if (mostrado.contains(it.value(), Qt::CaseInsensitive))
            continue;
        const QVariant guardado = celda.data(ModeloGrilla::RolOrden);
        if (!guardado.isNull() && guardado.toString().contains(it.value(), Qt::CaseInsensitive))
            continue;
        return false;
    }
    return true;
}
