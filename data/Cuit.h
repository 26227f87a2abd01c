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

// NN-NNNNNNNN-N when the trimmed text is 11 digits, with or without a hyphen or a blank
// after the 2nd and the 10th digit; empty for any other text (letters, other signs,
// separators elsewhere).
QString enForma(const QString& texto);

// Interactive check: shows at most one of the two messages and answers whether the CUIT is
// valid. A text that is not 11 digits in the form of enForma gets the 11-digit message.
bool VerificaCUIT(const QString& texto, Prompts& prompts);

// The form of enForma; other texts come back trimmed and unchanged.
QString formatear(const QString& texto);

} // namespace Cuit
