#pragma once
#include "editor/DatosCP.h"

#include <QStringList>

// The checks of the editor before a waybill is emitted.
namespace VerificacionCP {

extern const QString kMensajeCTG;           // "El CTG ingresado no tiene 8 dígitos"
extern const QString kTituloFaltantes;      // "Atención, faltan los siguientes datos:"
extern const QString kPreguntaContinuar;    // "¿Desea continuar con la emisión de la Carta de Porte?"

// Whether the CTG is acceptable: empty once trimmed, or at least 8 characters of which
// exactly 8 are the digits 0 to 9 ("1234-5678" is one).
bool ctgValido(const QString& ctg);

// The items of the data left empty (trimmed), in the order the user reads them:
// " - CTG", " - Intermediario", …, " - Tarifa de Referencia".
QStringList faltantes(const DatosCP& datos);

// The completeness question for those items: the heading, each item on a line of its
// own, an empty line and the question; empty when nothing is missing.
QString mensajeFaltantes(const QStringList& items);

} // namespace VerificacionCP
