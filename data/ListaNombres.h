#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

class Td;

extern const QString kAgregar;  // "[Agregar...]"

// The entries of a drop-down list of names read by a query on qmyCargaCombo: an empty
// first entry, the name column of every row in query order, "[Agregar...]" last.
QStringList EntradasLista(Td& d, const QString& campoNombre, const QString& sql, const QVariantList& valores = {});
