#include "editor/PdfCompleto.h"

#include "data/Carpetas.h"
#include "data/TolvaError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace {

QString errorEscribir(const QString& ruta, const QString& motivo)
{
    return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, motivo);
}

QString sufijoAleatorio()
{
    static const QLatin1String letras("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString r;
    for (int i = 0; i < 6; ++i)
        r += letras.at(QRandomGenerator::global()->bounded(int(letras.size())));
    return r;
}

// Makes a new empty file beside `ruta` under a name that no other file had.
QString reservar(const QString& ruta)
{
    for (int intento = 0; intento < 100; ++intento) {
        QFile archivo(ruta + QLatin1Char('.') + sufijoAleatorio());
        errno = 0;
        if (archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            archivo.close();
            return archivo.fileName();
        }
        if (errno != EEXIST)
            throw TolvaError(errorEscribir(ruta, Carpetas::motivoEscritura(errno)));
    }
    throw TolvaError(errorEscribir(ruta, QStringLiteral("no se encontró un nombre libre para el archivo temporal")));
}

// Removes the temporary file after a failure; says so when it stays.
QString sinTemporal(const QString& temporal, QString razon)
{
    if (!QFile::remove(temporal) && QFileInfo::exists(temporal))
        razon += QStringLiteral(" (y el archivo temporal %1 no se pudo borrar)").arg(temporal);
    return razon;
}

} // namespace

void escribirPdfCompleto(const QString& ruta, const Plantilla& plantilla, const QList<DatosPagina>& datos,
                         const InfoDocumento& info, const OpcionesPdf& opciones)
{
    const QString temporal = reservar(ruta);
    try {
        escribirPdf(temporal, plantilla, datos, info, opciones);
    } catch (const TolvaError& e) {
        // The writer names the file it wrote; the user knows only the one chosen.
        QString texto = e.texto();
        texto = texto.contains(temporal) ? texto.replace(temporal, ruta) : errorEscribir(ruta, texto);
        throw TolvaError(sinTemporal(temporal, texto));
    } catch (...) {
        QFile::remove(temporal);
        throw;
    }
    const QFileInfo anterior(ruta);
    if (anterior.exists() && anterior.isFile() && !QFile::setPermissions(temporal, anterior.permissions()))
        throw TolvaError(errorEscribir(ruta, sinTemporal(temporal, QStringLiteral("no se pudieron copiar los permisos del archivo anterior"))));
    errno = 0;
    if (!Carpetas::reemplazarArchivo(temporal, ruta)) {
        const int codigo = errno;
        throw TolvaError(errorEscribir(ruta, sinTemporal(temporal, Carpetas::motivoEscritura(codigo))));
    }
}
