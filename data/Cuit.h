#pragma once
#include <QString>

class Prompts;

namespace Cuit {

extern const QString kMensajeLargo;        // "El CUIT es incorrecto, debe tener 11 dígitos"
extern const QString kMensajeVerificador;  // "El dígito verificador es incorrecto"

// The digits of the trimmed text, in order (hyphens and blanks dropped).
QString soloDigitos(const QString& texto);

// Whether the last of eleven digits is the check digit of the ten before it.
bool verificadorCorrecto(const QString& onceDigitos);

// Whether the text starts with eleven digits that make a valid CUIT.
bool esCUIT(const QString& texto);

// Interactive check: shows at most one of the two messages and answers whether the CUIT is valid.
bool VerificaCUIT(const QString& texto, Prompts& prompts);

// NN-NNNNNNNN-N from a text holding exactly 11 digits (with or without separators);
// other texts come back trimmed and unchanged.
QString formatear(const QString& texto);

} // namespace Cuit
