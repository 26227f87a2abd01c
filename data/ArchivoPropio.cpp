/*
 * Reserves a working name of its own in a folder, guarded by a lock file, and removes names left
 * behind by programs that are no longer running. The constructor tries a prefix plus six random
 * characters, taking the lock <name>.lock before checking that no entry already uses the name. The
 * destructor removes the name and every entry named name-…, while the lock is still held.
 * quitarRestos gathers names that match the prefix pattern and removes only those whose lock it
 * can take, so a running program's names stay. quitarRestosDeOperaciones runs it over the work
 * folder's import and temporary-copy prefixes and the ADODB folder's database prefixes.
 */
#include "data/ArchivoPropio.h"

#include "data/Carpetas.h"
#include "data/TolvaError.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

const QString kPrefijoImportacion = QStringLiteral("importar-");
const QString kPrefijoCopiaTemporal = QStringLiteral("tmp.zip.");
const QString kPrefijoBaseRecuperada = QStringLiteral("cp.mdb.recuperada.");
const QString kPrefijoBaseNueva = QStringLiteral("cp.mdb.nueva.");

namespace {

const QString kExtensionCerrojo = QStringLiteral(".lock");
constexpr int kLargoAzar = 6;

// A lock that only a program that is no longer running leaves stale, however old it is:
// an operation may take long.
std::unique_ptr<QLockFile> cerrojoDe(const QString& ruta)
{
    auto cerrojo = std::make_unique<QLockFile>(ruta + kExtensionCerrojo);
    cerrojo->setStaleLockTime(0);
    return cerrojo;
}

QString azar()
{
    static const char letras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString texto;
    for (int i = 0; i < kLargoAzar; ++i)
        texto += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof letras) - 1)]);
    return texto;
}

// The entries made under a name: the name itself and what an engine puts beside it.
QStringList entradasDe(const QString& carpeta, const QString& nombre)
{
    QStringList entradas;
    // The wildcard also catches longer names; the check below keeps, for "importar-ab12cd",
    // "importar-ab12cd-journal" but not "importar-ab12cdx" nor the lock file
    // "importar-ab12cd.lock".
    const QStringList todas = QDir(carpeta).entryList({nombre + QLatin1Char('*')},
                                                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entrada : todas)
        if (entrada == nombre || entrada.startsWith(nombre + QLatin1Char('-')))
            entradas << entrada;
    return entradas;
}

bool quitarEntradas(const QString& carpeta, const QString& nombre)
{
    bool todo = true;
    for (const QString& entrada : entradasDe(carpeta, nombre)) {
        const QString ruta = QDir(carpeta).filePath(entrada);
        const QFileInfo info(ruta);
        // A directory is removed with its contents, but a symbolic link is removed as a link,
        // leaving its target untouched.
        const bool quitada = info.isDir() && !info.isSymLink() ? QDir(ruta).removeRecursively() : QFile::remove(ruta);
        todo = todo && quitada;
    }
    return todo;
}

} // namespace

ArchivoPropio::ArchivoPropio(const QString& carpeta, const QString& prefijo)
{
    Carpetas::asegurar(carpeta);
    const QDir dir(carpeta);
    // The lock comes first: a name without a held lock is a leftover to every other program.
    for (int intento = 0; intento < 100; ++intento) {
        const QString nombre = prefijo + azar();
        const QString ruta = dir.filePath(nombre);
        auto cerrojo = cerrojoDe(ruta);
        // LockFailedError means another program holds this name, so a new one is tried; any other
        // failure means the folder cannot be written and throws.
        if (!cerrojo->tryLock(0)) {
            if (cerrojo->error() == QLockFile::LockFailedError)
                continue;
            throw TolvaError(QStringLiteral("No se puede escribir en la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)));
        }
        // An entry under an unlocked name is someone's leftover; the name is skipped and the lock
        // is released as cerrojo goes out of scope.
        if (!entradasDe(carpeta, nombre).isEmpty())
            continue;
        ruta_ = ruta;
        cerrojo_ = std::move(cerrojo);
        return;
    }
    // Reached only after 100 names were all held or in use.
    throw TolvaError(QStringLiteral("No se pudo reservar un archivo de trabajo propio en %1.")
                         .arg(QDir::toNativeSeparators(carpeta)));
}

ArchivoPropio::~ArchivoPropio()
{
    // Runs before the member cerrojo_ is destroyed, so the entries are gone before the lock file
    // is released.
    quitar();
}

bool ArchivoPropio::quitar() const
{
    const QFileInfo info(ruta_);
    return quitarEntradas(info.absolutePath(), info.fileName());
}

void ArchivoPropio::quitarRestos(const QString& carpeta, const QString& prefijo)
{
    // Example with prefix "importar-": "importar-ab12cd", "importar-ab12cd.lock" and
    // "importar-ab12cd-journal" all capture "importar-ab12cd". The prefix is escaped because
    // "tmp.zip." contains dots.
    const QRegularExpression propio(QStringLiteral("^(%1[a-z0-9]{%2})(?:\\.lock|-.*)?$")
                                        .arg(QRegularExpression::escape(prefijo))
                                        .arg(kLargoAzar));
    QSet<QString> nombres;
    const QStringList entradas = QDir(carpeta).entryList({prefijo + QLatin1Char('*')},
                                                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entrada : entradas) {
        const QRegularExpressionMatch m = propio.match(entrada);
        if (m.hasMatch())
            nombres.insert(m.captured(1));
    }
    for (const QString& nombre : std::as_const(nombres)) {
        auto cerrojo = cerrojoDe(QDir(carpeta).filePath(nombre));
        // A lock that cannot be taken belongs to a running program, whose entries stay.
        if (!cerrojo->tryLock(0))
            continue;
        quitarEntradas(carpeta, nombre);
        cerrojo->unlock();
    }
}

void quitarRestosDeOperaciones(const QString& carpetaDatos)
{
    const QString trabajo = Carpetas::carpetaTrabajo(carpetaDatos);
    for (const QString& prefijo : {kPrefijoImportacion, kPrefijoCopiaTemporal})
        ArchivoPropio::quitarRestos(trabajo, prefijo);
    const QString base = QDir(carpetaDatos).filePath(QStringLiteral("ADODB"));
    for (const QString& prefijo : {kPrefijoBaseRecuperada, kPrefijoBaseNueva})
        ArchivoPropio::quitarRestos(base, prefijo);
}
