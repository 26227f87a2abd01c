#pragma once
#include "editor/DatosCP.h"

#include <QByteArray>

class Td;

// A waybill as the JSON of the command line: one object whose keys are the editor's
// data ("fecha_carga", "ctg", "intermediario", …, "leyenda"). The holder and the blank
// are not part of it: they come from the blank the waybill is emitted on.
namespace JsonCP {

// Reads a waybill as the editor would hold it: names as given (each must name a row of
// its table, compared as the database compares names), each party's CUIT and each
// place's locality and province from the master tables. A missing key means empty,
// except "calidad" ("Conforme"), "procedencia_texto" and "lugar_destino_texto" (the
// place's address) and "camion" and "acoplado" (the driver's usual plates). Plates are
// upper case, as the editor types them. Throws TolvaError, with a Spanish text that
// names the datum, for malformed JSON, an unknown key, a value of the wrong type or
// form, an unknown "calidad" or "flete", a name that names no row, a CTG without its
// 8 digits, weights that do not match "pesada_destino".
DatosCP leer(Td& d, const QByteArray& json);

// The JSON of a waybill, every key written; reading it back gives the same waybill.
QByteArray escribir(const DatosCP& datos);

} // namespace JsonCP
