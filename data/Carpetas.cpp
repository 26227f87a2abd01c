#include "data/Carpetas.h"

#include "data/TolvaError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Carpetas {

namespace {
QString conBarra(const QString& carpeta)
{
    return carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/');
}
} // namespace

QString carpetaDatos()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    const QString base = appData.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        : QDir::fromNativeSeparators(appData);
    return conBarra(base) + QStringLiteral("Tolva/");
}

QString carpetaTrabajo(const QString& carpetaDatos)
{
    return conBarra(carpetaDatos) + QStringLiteral("CPAUX/");
}

QString carpetaPrograma()
{
    return conBarra(QCoreApplication::applicationDirPath());
}

QString GetMyDocuments()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void asegurar(const QString& carpeta)
{
    if (!QDir().mkpath(carpeta))
        throw TolvaError(QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)));
}

bool reemplazarArchivo(const QString& nuevo, const QString& destino)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<LPCWSTR>(nuevo.utf16()), reinterpret_cast<LPCWSTR>(destino.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(destino).constData()) == 0;
#endif
}

bool esSoloLectura(const QString& archivo)
{
    const QFileInfo info(archivo);
    if (!info.exists())
        return false;
    const QFile::Permissions escritura = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !(info.permissions() & escritura) || !info.isWritable();
}

QString buscarHerramienta(const QString& nombre)
{
    const QString enPrograma = QStandardPaths::findExecutable(nombre, {QCoreApplication::applicationDirPath()});
    return enPrograma.isEmpty() ? QStandardPaths::findExecutable(nombre) : enPrograma;
}

} // namespace Carpetas
