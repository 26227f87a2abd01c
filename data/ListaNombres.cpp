/*
 * Builds the entries of a name drop-down from a query run on qmyCargaCombo, with an empty first
 * entry and kAgregar last.
 */
#include "data/ListaNombres.h"

#include "data/datamodule.h"

const QString kAgregar = QStringLiteral("[Agregar...]");

QStringList EntradasLista(Td& d, const QString& campoNombre, const QString& sql, const QVariantList& valores)
{
    d.AbrirConsulta(d.qmyCargaCombo, sql, valores);
    QStringList entradas{QString()};
    for (int i = 0; i < d.qmyCargaCombo.filas(); ++i)
        entradas << d.qmyCargaCombo.valor(i, campoNombre).toString();
    entradas << kAgregar;
    return entradas;
}
