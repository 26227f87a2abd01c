#pragma once
#include <QString>
#include <QVariant>

class Td;

// The localities as the address dialogs use them: the look-up of a name with its
// province, and the insert of a new one.
namespace Localidades {

extern const QString kTituloAgregar;       // "Agregar Localidad"
extern const QString kFaltaLocalidad;      // "Por favor, seleccione la localidad"
extern const QString kFaltaProvincia;      // "Por favor, seleccione la provincia"

// The query of the locality lists: every locality by name.
extern const QString kSqlNombres;
// The query of the province lists: every province in its order.
extern const QString kSqlProvincias;

// The key of the province with that name; invalid when there is none.
QVariant provinciaPorNombre(Td& d, const QString& nombre);

struct Encontrada {
    QVariant id;          // invalid when no locality has that name
    QString provincia;    // the province's name; empty when none
};
// The locality whose name equals the text (letter case ignored), with its province.
Encontrada buscar(Td& d, const QString& nombre);

// Stores a locality: the name trimmed, in the given province. Returns its key.
qint64 agregar(Td& d, const QString& nombre, qint64 provinciaID);

} // namespace Localidades
