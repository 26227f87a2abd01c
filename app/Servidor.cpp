/*
 * Records where the program's data lives: a network folder written to lan.txt in the data folder
 * once the user confirms it, a PostgreSQL server URI that is checked and connected before it is
 * registered, or the local database file.
 */
#include "app/Servidor.h"

#include "data/Prompts.h"
#include "data/Motor.h"
#include "data/TolvaError.h"
#include "data/UbicacionBase.h"
#include "data/datamodule.h"

#include <QDir>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

namespace Servidor {

QString SeleccionarServidor(Prompts& prompts, const QString& carpetaDatos)
{
    const QString carpeta = prompts.elegirCarpeta(QStringLiteral("Seleccione la carpeta del servidor"));
    // An empty folder means the dialog was cancelled; nothing is recorded.
    if (carpeta.isEmpty())
        return {};
    if (!prompts.pregunta(QStringLiteral("Atención"),
                          QStringLiteral("¿Confirma el cambio de conexión al servidor \r") + carpeta + QStringLiteral("?"),
                          Prompts::Icono::Pregunta))
        return {};
    registrar(carpetaDatos, carpeta);
    return carpeta;
}

void registrar(const QString& carpetaDatos, const QString& carpeta)
{
    // QSaveFile writes to a temporary file and replaces lan.txt only on commit, so a failed write
    // leaves the earlier file in place.
    QSaveFile archivo(QDir(carpetaDatos).filePath(QStringLiteral("lan.txt")));
    const auto fallo = [&archivo] {
        return TolvaError(QStringLiteral("No se pudo escribir %1: %2").arg(archivo.fileName(), archivo.errorString()));
    };
    if (!archivo.open(QIODevice::WriteOnly))
        throw fallo();
    QTextStream flujo(&archivo);
    // Written in the system encoding, with native separators and a CRLF line end.
    flujo.setEncoding(QStringConverter::System);
    flujo << QDir::toNativeSeparators(carpeta) << "\r\n";
    flujo.flush();
    // A stream error is caught before commit, and the short-circuit skips commit when the stream
    // has already failed.
    if (flujo.status() != QTextStream::Ok || !archivo.commit())
        throw fallo();
}

void elegirBase(Td& d, const QString& carpetaDatos, const QString& uri)
{
    // The URI's form is checked before anything else is tried.
    if (!Motor::esDireccionServidor(uri))
        throw TolvaError(QStringLiteral("La dirección del servidor debe tener la forma "
                                        "postgresql://usuario@servidor:5432/tolva."));
    const QString problema = UbicacionBase::problemaRegistro(uri);
    if (!problema.isEmpty())
        throw TolvaError(problema);
    // Connecting comes before registering, so a server that cannot be reached throws and nothing
    // is recorded.
    d.conectarA(carpetaDatos, uri);
    UbicacionBase::registrarServidor(carpetaDatos, uri);
}

void elegirLocal(const QString& carpetaDatos)
{
    UbicacionBase::registrarLocal(carpetaDatos);
}

} // namespace Servidor
