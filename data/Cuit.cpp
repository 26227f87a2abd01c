/*
 * Checks and formats CUIT numbers: eleven digits whose last one must match a weighted sum of the
 * ten before it. enForma accepts only the NN-NNNNNNNN-N shape, with the separators optional, and
 * normalises it. VerificaCUIT combines that shape check with the digit check and reports the first
 * failure through Prompts.
 */
#include "data/Cuit.h"

#include "data/Prompts.h"

#include <QRegularExpression>

namespace Cuit {

const QString kMensajeLargo = QStringLiteral("El CUIT es incorrecto, debe tener 11 dígitos");
const QString kMensajeVerificador = QStringLiteral("El dígito verificador es incorrecto");

QString soloDigitos(const QString& texto)
{
    QString digitos;
    // Any character that is not an ASCII digit is dropped, so "20-1 2x3" gives "2023".
    for (const QChar c : texto.trimmed())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    return digitos;
}

bool verificadorCorrecto(const QString& onceDigitos)
{
    static constexpr int kPesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    if (onceDigitos.size() != 11)
        return false;
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        suma += kPesos[i] * onceDigitos.at(i).digitValue();
    // Worked example: 2012345678 with these weights sums 10+0+3+4+21+24+25+24+21+16 = 148. 148 %
    // 11 is 5, so v is 6 and the only valid last digit is 6.
    const int v = 11 - suma % 11;
    const int ultimo = onceDigitos.at(10).digitValue();
    // A remainder of 0 (v 11) asks for 0, and a remainder of 1 (v 10) accepts 9.
    return (v == 11) ? ultimo == 0 : (v == 10) ? ultimo == 9 : ultimo == v;
}

bool esCUIT(const QString& texto)
{
    // Only the first eleven characters are looked at, so text after them (a suffix, a name) does
    // not make the check fail.
    if (texto.size() < 11)
        return false;
    for (int i = 0; i < 11; ++i)
        if (texto.at(i) < QLatin1Char('0') || texto.at(i) > QLatin1Char('9'))
            return false;
    return verificadorCorrecto(texto.left(11));
}

QString enForma(const QString& texto)
{
    static const QRegularExpression kForma(QStringLiteral("^([0-9]{2})[- ]?([0-9]{8})[- ]?([0-9])$"));
    const QRegularExpressionMatch m = kForma.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    return m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3);
}

bool VerificaCUIT(const QString& texto, Prompts& prompts)
{
    // The text must first have the shape that enForma accepts; "20.12345678.6" gives an empty
    // string here and so the length message, even though it has eleven digits.
    const QString digitos = soloDigitos(enForma(texto));
    if (digitos.size() != 11) {
        prompts.mensaje(QStringLiteral("Error"), kMensajeLargo, Prompts::Icono::Error);
        return false;
    }
    if (!verificadorCorrecto(digitos)) {
        prompts.mensaje(QStringLiteral("Error"), kMensajeVerificador, Prompts::Icono::Error);
        return false;
    }
    return true;
}

QString formatear(const QString& texto)
{
    const QString forma = enForma(texto);
    // A text that does not fit the shape is returned trimmed, so callers can store what the user
    // typed without losing it.
    return forma.isEmpty() ? texto.trimmed() : forma;
}

} // namespace Cuit
