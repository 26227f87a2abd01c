/*
 * Makes the fonts shipped in the program's resources available and maps the family names that
 * forms use to those fonts. registrar adds the four font files to Qt's font database once and
 * installs substitutions. familia answers from the same table without needing registration.
 */
#include "editor/Fuentes.h"

#include "data/TolvaError.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <mutex>

namespace Fuentes {

namespace {

const QHash<QString, QString>& sustitutas()
{
    // This one table drives both the QFont substitutions in cargar and the answers of familia(),
    // so the two cannot disagree.
    static const QHash<QString, QString> tabla{
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}};
    return tabla;
}

void cargar()
{
    static const char* const archivos[] = {
        ":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf",
        ":/fonts/LiberationSerif-Regular.ttf", ":/fonts/LiberationSerif-Bold.ttf"};
    // The first file Qt cannot add stops registration with a TolvaError, and any later files are
    // not tried.
    for (const char* archivo : archivos)
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(archivo)) < 0)
            throw TolvaError(QStringLiteral("No se pudo cargar la fuente %1 de los recursos del programa.")
                                 .arg(QString::fromLatin1(archivo)));
    // Text drawn elsewhere under the forms' names gets the same letters.
    for (auto it = sustitutas().begin(); it != sustitutas().end(); ++it)
        QFont::insertSubstitution(it.key(), it.value());
}

} // namespace

void registrar()
{
    static std::once_flag hecho;
    // If cargar throws, std::call_once does not mark the flag as done, so a later call tries
    // again.
    std::call_once(hecho, cargar);
}

QString familia(const QString& delFormulario)
{
    return sustitutas().value(delFormulario, delFormulario);
}

} // namespace Fuentes
