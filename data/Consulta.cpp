/*
 * Holds one named dataset: the SQL text and bound values, the column names and all rows in memory.
 * A load goes empezarCarga, then agregarFila for each row, then terminarCarga (or descartarCarga
 * on failure). Views are told through antesDeCambiar before and cambiada after. Calculated
 * columns, set beforehand through setCalculados, are appended after the stored ones and filled as
 * each row is added.
 */
#include "data/Consulta.h"

#include "data/TolvaError.h"


Consulta::Consulta(const QString& nombre, QObject* parent)
    : QObject(parent), nombre_(nombre)
{
}

int Consulta::indiceCampo(const QString& campo) const
{
    // indices_ holds names in lower case, so the lookup ignores case. When two columns share a
    // name, the one loaded later wins.
    return indices_.value(campo.toLower(), -1);
}

bool Consulta::esCalculado(int columna) const
{
    // The stored columns come first (0 to almacenados_-1); the calculated ones follow, up to the
    // last column.
    return columna >= almacenados_ && columna < columnas();
}

QVariant Consulta::valor(int fila, int columna) const
{
    // Out-of-range cells give an invalid QVariant instead of an assertion; fila() below does no
    // such check.
    if (fila < 0 || fila >= filas() || columna < 0 || columna >= columnas())
        return {};
    return filas_.at(fila).at(columna);
}

QVariant Consulta::valor(int fila, const QString& campo) const
{
    const int columna = indiceCampo(campo);
    if (columna < 0)
        throw TolvaError(QStringLiteral("La consulta %1 no tiene la columna %2.").arg(nombre_, campo));
    return valor(fila, columna);
}

void Consulta::setCalculados(const QStringList& nombres, Calculo calculo)
{
    // The new names and calculation only take effect at the next empezarCarga, where campos_ and
    // the indices are rebuilt.
    calculados_ = nombres;
    calculo_ = std::move(calculo);
}

void Consulta::preparar(const QString& sql, const QVariantList& valores)
{
    sql_ = sql;
    valores_ = valores;
}

void Consulta::cerrar()
{
    // An already closed, empty dataset emits nothing, so repeated closes do not refresh the grids.
    if (!abierta_ && filas_.isEmpty())
        return;
    emit antesDeCambiar();
    abierta_ = false;
    filas_.clear();
    emit cambiada();
}

void Consulta::empezarCarga(const QStringList& campos)
{
    // The matching cambiada comes from terminarCarga or descartarCarga, so every load must end
    // with one of them.
    emit antesDeCambiar();
    abierta_ = false;
    almacenados_ = int(campos.size());
    campos_ = campos;
    campos_ << calculados_;
    indices_.clear();
    for (int i = 0; i < campos_.size(); ++i)
        indices_.insert(campos_.at(i).toLower(), i);
    filas_.clear();
}

void Consulta::agregarFila(Fila&& valores)
{
    // The row is padded (or cut) to the full column count. With 3 stored and 2 calculated columns,
    // a 3-value row gets 2 null cells for the calculation to fill.
    valores.resize(campos_.size());
    if (calculo_)
        calculo_(*this, valores);
    filas_.push_back(std::move(valores));
}

void Consulta::terminarCarga()
{
    abierta_ = true;
    emit cambiada();
}

void Consulta::descartarCarga()
{
    filas_.clear();
    abierta_ = false;
    emit cambiada();
}
