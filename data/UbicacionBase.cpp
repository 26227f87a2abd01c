/*
 * Decides which database a data folder uses and records that choice. direccion looks at TOLVA_BASE
 * first, then the one-line servidor.txt record, and falls back to ADODB/cp.mdb under the folder.
 * registrarServidor refuses URIs that carry a password and writes the record through
 * Carpetas::escribirCompleto. registrarLocal deletes the record, so a folder without it uses the
 * local file.
 */
#include "data/UbicacionBase.h"

#include "data/Carpetas.h"
#include "data/Motor.h"
#include "data/TolvaError.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char* const kRegistro = "servidor.txt";

QString rutaRegistro(const QString& carpetaDatos)
{
    return QDir(carpetaDatos).filePath(QLatin1String(kRegistro));
}

QString leerRegistro(const QString& carpetaDatos)
{
    QFile archivo(rutaRegistro(carpetaDatos));
    // A missing record is not an error: the empty result makes direccion choose the local file.
    if (!archivo.exists())
        return {};
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw TolvaError(QStringLiteral("No se pudo leer %1: %2").arg(archivo.fileName(), archivo.errorString()));
    const QString uri = QString::fromUtf8(archivo.readAll()).trimmed();
    // A record that exists but cannot be read, or holds no server address, throws instead of
    // quietly falling back to the local file.
    if (!Motor::esDireccionServidor(uri))
        throw TolvaError(QStringLiteral("El archivo %1 no tiene la dirección de un servidor (postgresql://…). "
                                        "Use «tolva servidor --local» o «tolva servidor URI» para corregirlo.")
                             .arg(archivo.fileName()));
    return uri;
}

} // namespace

namespace UbicacionBase {

QString archivoLocal(const QString& carpetaDatos)
{
    return QDir(carpetaDatos).filePath(QStringLiteral("ADODB/cp.mdb"));
}

QString direccion(const QString& carpetaDatos)
{
    const QString elegida = qEnvironmentVariable("TOLVA_BASE").trimmed();
    if (!elegida.isEmpty()) {
        // The word is matched in any letter case, so LOCAL or Local also select the file.
        if (elegida.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0)
            return archivoLocal(carpetaDatos);
        if (!Motor::esDireccionServidor(elegida))
            throw TolvaError(QStringLiteral("La variable TOLVA_BASE debe ser la dirección de un servidor "
                                            "(postgresql://usuario@servidor:5432/tolva) o \"local\"."));
        return elegida;
    }
    const QString registrada = leerRegistro(carpetaDatos);
    return registrada.isEmpty() ? archivoLocal(carpetaDatos) : registrada;
}

QString problemaRegistro(const QString& uri)
{
    const QUrl url(uri);
    if (!url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password")))
        return QStringLiteral("La dirección del servidor no debe llevar la contraseña: Tolva no la guarda. "
                              "Escríbala en el archivo ~/.pgpass del usuario (o en la variable PGPASSWORD).");
    return {};
}

void registrarServidor(const QString& carpetaDatos, const QString& uri)
{
    const QString problema = problemaRegistro(uri);
    if (!problema.isEmpty())
        throw TolvaError(problema);
    const QString ruta = rutaRegistro(carpetaDatos);
    try {
        Carpetas::escribirCompleto(ruta, [&](const QString& nuevo) {
            QFile archivo(nuevo);
            // Each short write, failed flush or failed sync throws out of the callback given to
            // escribirCompleto.
            const QByteArray linea = uri.toUtf8() + '\n';
            if (!archivo.open(QIODevice::WriteOnly) || archivo.write(linea) != linea.size() || !archivo.flush()
                || !Carpetas::sincronizar(archivo))
                throw TolvaError(archivo.errorString());
        });
    } catch (const TolvaError& error) {
        // Every TolvaError is thrown again with the record's path, including the bare errorString
        // thrown by the writer.
        throw TolvaError(QStringLiteral("No se pudo escribir %1: %2").arg(ruta, error.texto()));
    }
}

void registrarLocal(const QString& carpetaDatos)
{
    QFile archivo(rutaRegistro(carpetaDatos));
    // An absent record counts as already removed, so calling registrarLocal twice does not throw.
    if (archivo.exists() && !archivo.remove())
        throw TolvaError(QStringLiteral("No se pudo borrar %1: %2").arg(archivo.fileName(), archivo.errorString()));
}

} // namespace UbicacionBase
