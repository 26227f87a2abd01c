/*
 * Checks a text against a table column's rules and reports the first problem either as a message
 * box through Prompts or as a thrown TolvaError.
 */
#include "data/Textos.h"

#include "data/Esquema.h"
#include "data/Prompts.h"
#include "data/TolvaError.h"

namespace Textos {

bool tieneControles(const QString& texto)
{
    // Other_Control is the Unicode category Cc, which holds the C0 and C1 controls and DEL.
    for (const QChar c : texto)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString sinControles(const QString& texto)
{
    QString limpio = texto;
    for (QChar& c : limpio)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return limpio;
}

QString problema(const QString& texto, const QString& tabla, const QString& columna, const QString& rotulo)
{
    // Control characters are checked before length, so a text with both problems gets only this
    // message.
    if (tieneControles(texto))
        return QStringLiteral("%1 no puede tener tabulaciones, saltos de línea ni otros caracteres de control.")
            .arg(rotulo);
    // The column's length counts characters, not the UTF-16 halves of one.
    const int largo = Esquema::largo(tabla, columna);
    // A length of 0 or less from Esquema skips the check; an emoji counts as one character here
    // though it takes two QChar.
    if (largo > 0 && texto.toUcs4().size() > largo)
        return QStringLiteral("%1 no puede tener más de %2 caracteres.").arg(rotulo).arg(largo);
    return {};
}

bool verificar(const QString& texto, const QString& tabla, const QString& columna, const QString& rotulo,
               Prompts& prompts)
{
    const QString mensaje = problema(texto, tabla, columna, rotulo);
    if (mensaje.isEmpty())
        return true;
    prompts.mensaje(QStringLiteral("Atención"), mensaje, Prompts::Icono::Informacion);
    return false;
}

void exigir(const QString& texto, const QString& tabla, const QString& columna, const QString& rotulo)
{
    const QString mensaje = problema(texto, tabla, columna, rotulo);
    if (!mensaje.isEmpty())
        throw TolvaError(mensaje);
}

} // namespace Textos
