/*
 * Gives the program its folders (data, work, executable, documents) and writes files all or
 * nothing. ArchivoJunto makes an empty file with a unique name beside the target. escribirCompleto
 * has a callback fill that file, then moves it over the target with reemplazarArchivo. On any
 * TolvaError it removes the file instead, and motivoEscritura turns the system's errno into the
 * reason that is thrown. sincronizar and buscarHerramienta stand alone for callers that flush
 * files or look for external tools.
 */
#include "data/Carpetas.h"

#include "data/TolvaError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Carpetas {

namespace {
QString conBarra(const QString& carpeta)
{
    // A folder that already ends with '/' is returned unchanged, so appending "Tolva/" never gives
    // a double slash; "C:/Datos" becomes "C:/Datos/".
    return carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/');
}
} // namespace

QString carpetaDatos()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    // APPDATA holds backslashes on Windows; converting them to '/' lets conBarra see a trailing
    // separator that it would otherwise miss.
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
    // mkpath also succeeds when the folder is already there, so only a real failure to create it
    // throws.
    if (!QDir().mkpath(carpeta))
        throw TolvaError(QStringLiteral("No se pudo crear la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)));
}

bool reemplazarArchivo(const QString& nuevo, const QString& destino)
{
#ifdef Q_OS_WIN
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target, and MOVEFILE_WRITE_THROUGH
    // makes the call return only once the move has reached the disk.
    return MoveFileExW(reinterpret_cast<LPCWSTR>(nuevo.utf16()), reinterpret_cast<LPCWSTR>(destino.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    // On POSIX, rename over an existing file swaps the name in one step within the same file
    // system, which is why the temporary file is made beside the target.
    return std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(destino).constData()) == 0;
#endif
}

QString motivoEscritura(int codigo, const QString& otro)
{
    switch (codigo) {
    case ENOSPC: return QStringLiteral("No queda espacio en el disco");
    case EFBIG: return QStringLiteral("El archivo supera el tamaño máximo permitido");
    case EACCES:
    case EPERM: return QStringLiteral("No tiene permiso para escribir allí");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("La carpeta no existe");
    case EISDIR: return QStringLiteral("Ya hay una carpeta con ese nombre");
    case EROFS: return QStringLiteral("El disco es de solo lectura");
    case EIO: return QStringLiteral("Error de lectura o escritura en el disco");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("Se agotó la cuota de disco del usuario");
#endif
    }
    // Unmatched codes fall back to `otro` when it is given. A code of 0 (no system reason) also
    // returns `otro`, even when empty. Only a nonzero code with no `otro` uses the C library's own
    // text.
    return !otro.isEmpty() || codigo == 0 ? otro : QString::fromLocal8Bit(std::strerror(codigo));
}

bool sincronizar(QFile& archivo)
{
#ifdef Q_OS_WIN
    // handle() is the descriptor of an open QFile, so the file must still be open when this is
    // called.
    return _commit(archivo.handle()) == 0;
#else
    return ::fsync(archivo.handle()) == 0;
#endif
}

namespace {

QString sufijoAlAzar()
{
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString texto;
    for (int i = 0; i < 6; ++i)
        texto += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof letras) - 1)]);
    return texto;
}

} // namespace

ArchivoJunto::ArchivoJunto(const QString& ruta) : ruta_(ruta)
{
    // Only a name clash (EEXIST from NewOnly) is retried, up to 100 random names; any other
    // failure is a real write problem and throws at once.
    for (int intento = 0; intento < 100; ++intento) {
        QFile archivo(ruta + QLatin1Char('.') + sufijoAlAzar());
        // errno is cleared first so that the check below sees the code from this open, not a stale
        // one.
        errno = 0;
        if (archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            archivo.close();
            // temporal_ is set only after the file exists, so the destructor never removes a name
            // this object did not create.
            temporal_ = archivo.fileName();
            return;
        }
        if (errno != EEXIST)
            throw TolvaError(motivoEscritura(errno, archivo.errorString()));
    }
    throw TolvaError(QStringLiteral("no se encontró un nombre libre para el archivo temporal"));
}

ArchivoJunto::~ArchivoJunto()
{
    if (quitar_)
        QFile::remove(temporal_);
}

void ArchivoJunto::colocar(const QString& siNoSeMueve)
{
    const QFileInfo anterior(ruta_);
    // The permissions are copied onto the new file before the move, so the replaced file keeps the
    // old mode; a missing target or a folder at that path skips this.
    if (anterior.exists() && anterior.isFile() && !QFile::setPermissions(temporal_, anterior.permissions()))
        throw TolvaError(QStringLiteral("no se pudieron copiar los permisos del archivo anterior"));
    // Cleared so that a move failing without setting errno gives code 0, which makes
    // motivoEscritura return `siNoSeMueve`.
    errno = 0;
    if (!reemplazarArchivo(temporal_, ruta_))
        throw TolvaError(motivoEscritura(errno, siNoSeMueve));
    // The temporary name no longer exists after the move; clearing the flag stops the destructor
    // from trying to remove it.
    quitar_ = false;
}

QString ArchivoJunto::quitar(QString razon)
{
    quitar_ = false;
    // A failed remove counts only when the file is still there; one that is already gone adds
    // nothing to the reason.
    if (!QFile::remove(temporal_) && QFileInfo::exists(temporal_))
        razon += QStringLiteral(" (y el archivo temporal %1 no se pudo borrar)").arg(QDir::toNativeSeparators(temporal_));
    return razon;
}

void escribirCompleto(const QString& ruta, const std::function<void(const QString& nuevo)>& escribir,
                      const QString& siNoSeMueve)
{
    ArchivoJunto nuevo(ruta);
    // Only TolvaError is caught and rewritten; any other exception leaves through the destructor,
    // which still removes the temporary file because quitar_ stays true.
    try {
        escribir(nuevo.temporal());
        nuevo.colocar(siNoSeMueve);
    } catch (const TolvaError& e) {
        throw TolvaError(nuevo.quitar(e.texto()));
    }
}

bool esSoloLectura(const QString& archivo)
{
    const QFileInfo info(archivo);
    if (!info.exists())
        return false;
    const QFile::Permissions escritura = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Read-only either by mode (no write bit at all) or by this user's access (isWritable false).
    return !(info.permissions() & escritura) || !info.isWritable();
}

QString buscarHerramienta(const QString& nombre)
{
    const QString enPrograma = QStandardPaths::findExecutable(nombre, {QCoreApplication::applicationDirPath()});
    // The program folder wins over PATH, so a tool shipped beside the executable is used even when
    // another copy is installed.
    return enPrograma.isEmpty() ? QStandardPaths::findExecutable(nombre) : enPrograma;
}

} // namespace Carpetas
