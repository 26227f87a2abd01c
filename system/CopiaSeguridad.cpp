/*
 * Saves the data to a .tolva archive, a zip holding one entry named cp.mdb, and restores from one.
 * When the data live in a database file, that file is compressed with the connection closed, and a
 * restore replaces it with the extracted file. When they live on a server, every row is first
 * dumped into a new local database file, and a restore copies the rows of the extracted file into
 * the server inside a transaction. Each archive is written to a temporary file, read back and
 * checked for size and checksum before copiarArchivo places it at the destination. conReconexion
 * wraps each job with a busy notice, a wait cursor and a reconnection afterwards; conexionPerdida_
 * then turns the result into false.
 */
#include "system/CopiaSeguridad.h"

#include "data/ArchivoPropio.h"
#include "data/Carpetas.h"
#include "data/CursorEspera.h"
#include "data/Esquema.h"
#include "data/Motor.h"
#include "data/Prompts.h"
#include "data/TolvaError.h"
#include "data/UbicacionBase.h"
#include "data/datamodule.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>

#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>



const QString kCopiaFinalizada = QStringLiteral("Copia de seguridad finalizada.");
const QString kCopiaRecuperada = QStringLiteral("Copia de seguridad recuperada.");
const QString kCopiaNoValida = QStringLiteral("El archivo seleccionado no es una copia de seguridad válida de Tolva.");
const QString kPreguntaRecuperar = QStringLiteral(
    "IMPORTANTE: la recuperación de la copia de seguridad reemplazará todos los datos actuales, ¿desea continuar?");
const QString kPreguntaConfirmaRecuperar = QStringLiteral(
    "¿Confirma la recuperación del archivo seleccionado? Todos los datos actuales serán reemplazados");
const QString kFiltroCopia = QStringLiteral("Copia de seguridad Tolva (*.tolva)");
// %1 takes the database path.
const QString kRecuperarSoloLectura = QStringLiteral(
    "La base de datos %1 es de solo lectura: la copia de seguridad no se recuperó. Quite la marca de solo lectura "
    "del archivo y vuelva a intentarlo.");
// %1 is the size needed and %2 the free space, both formatted by tamanioLegible.
const QString kSinEspacioRecuperar = QStringLiteral(
    "No hay espacio suficiente en el disco para recuperar la copia de seguridad: necesita %1 y hay %2 libres.");

namespace {

// Tells the windows that a long work has started, and again when it ends however it ends.
class AvisoOcupado {
public:
    // The callback is held by reference, so the Ocupado it names must outlive this object; an
    // empty callback makes both notices do nothing. The false notice comes from the destructor, so
    // it also follows an exception.
    explicit AvisoOcupado(const CopiaSeguridad::Ocupado& ocupado) : ocupado_(ocupado)
    {
        if (ocupado_)
            ocupado_(true);
    }
    ~AvisoOcupado()
    {
        if (ocupado_)
            ocupado_(false);
    }
    AvisoOcupado(const AvisoOcupado&) = delete;
    AvisoOcupado& operator=(const AvisoOcupado&) = delete;

private:
    const CopiaSeguridad::Ocupado& ocupado_;
};

const QString kAtencion = QStringLiteral("Atención");
// The one entry of a backup: the database file under its own name, without folder.
const char* const kEntrada = "cp.mdb";
// The size of each read and copy block: 1 << 20 is 1048576 bytes.
constexpr qint64 kBloque = 1 << 20;

// Turns the error code that zip_open leaves in its last argument into libzip's message. The
// zip_error_t is initialised and released around the lookup.
QString textoZip(int codigo)
{
    zip_error_t error;
    zip_error_init_with_code(&error, codigo);
    const QString texto = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return texto;
}

// zip_discard drops an archive without writing it, so a unique_ptr that goes out of scope never
// writes a partial archive. A successful write calls zip_close itself and then releases the
// pointer.
struct CerrarZip {
    void operator()(zip_t* archivo) const { zip_discard(archivo); }
};
struct CerrarEntrada {
    void operator()(zip_file_t* entrada) const { zip_fclose(entrada); }
};

QString errorGuardar(const QString& destino, const QString& motivo)
{
    return QStringLiteral("No se pudo guardar la copia de seguridad en %1: %2").arg(destino, motivo);
}

// A system error with a nonzero errno goes through Carpetas::motivoEscritura, so a full disk reads
// like the other write errors; any other error gives libzip's own text.
QString motivoZip(zip_error_t* error)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return Carpetas::motivoEscritura(zip_error_code_system(error));
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// The size and checksum of the database entry of an archive.
struct EntradaZip {
    zip_uint64_t tamanio = 0;
    zip_uint32_t crc = 0;
    // The defaulted equality compares size and checksum, which is how copiarArchivo tells that a
    // written archive matches its source.
    bool operator==(const EntradaZip&) const = default;
};

// The database entry of an archive: its index, or -1 when it has none. Only an entry named
// like the database file, without any folder part, is the database; names are never paths.
zip_int64_t indiceBase(zip_t* archivo)
{
    const zip_int64_t entradas = zip_get_num_entries(archivo, 0);
    for (zip_int64_t i = 0; i < entradas; ++i) {
        const char* nombre = zip_get_name(archivo, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // Case is ignored, so an entry named CP.MDB also counts as the database.
        if (nombre && QString::fromUtf8(nombre).compare(QLatin1String(kEntrada), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Reads the database entry of an archive through to its end (its checksum is checked on the
// way): the entry's size and checksum, or nullopt when it cannot be read whole.
std::optional<EntradaZip> leerEntradaBase(const QString& zip)
{
    int codigo = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open, and an archive with any
    // entry besides the database is refused.
    std::unique_ptr<zip_t, CerrarZip> archivo(
        zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!archivo || zip_get_num_entries(archivo.get(), 0) != 1)
        return std::nullopt;
    const zip_int64_t indice = indiceBase(archivo.get());
    zip_stat_t estado;
    // The stat must carry both the size and the CRC, because both are returned for comparison.
    if (indice < 0 || zip_stat_index(archivo.get(), zip_uint64_t(indice), 0, &estado) != 0
        || (estado.valid & (ZIP_STAT_SIZE | ZIP_STAT_CRC)) != (ZIP_STAT_SIZE | ZIP_STAT_CRC))
        return std::nullopt;
    std::unique_ptr<zip_file_t, CerrarEntrada> entrada(zip_fopen_index(archivo.get(), zip_uint64_t(indice), 0));
    if (!entrada)
        return std::nullopt;
    // The data read are thrown away; reading to the end is what makes libzip check the checksum.
    QByteArray bloque(kBloque, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t leidos = zip_fread(entrada.get(), bloque.data(), zip_uint64_t(bloque.size()));
        if (leidos < 0)
            return std::nullopt;
        if (leidos == 0)
            break;
        total += zip_uint64_t(leidos);
    }
    // The pointer is released before zip_fclose, which reports a checksum mismatch, and the bytes
    // read must add up to the declared size.
    if (zip_fclose(entrada.release()) != 0 || total != estado.size)
        return std::nullopt;
    return EntradaZip{estado.size, estado.crc};
}

// Writes the archive of the database file; an empty answer when done, else the reason.
QString comprimir(const QString& base, const QString& zip)
{
    // The retention returned for the database file is kept until this function returns, covering
    // both the write and the read-back.
    const auto retencion = Motor::predeterminado().retenerArchivo(base);
    // Any earlier file of that name is removed first, and ZIP_TRUNCATE empties one that remains.
    QFile::remove(zip);
    int codigo = 0;
    std::unique_ptr<zip_t, CerrarZip> archivo(
        zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!archivo)
        return textoZip(codigo);
    // The database is read through one stream opened here and closed only when the archive
    // has been written: on POSIX systems closing any descriptor of a file drops every lock
    // that the process holds on it, the retention's included, and another program could
    // then write into the middle of the copy. The size is taken while the retention holds.
    const qint64 tamanioBase = QFileInfo(base).size();
    std::FILE* lectura = std::fopen(QFile::encodeName(base).constData(), "rb");
    if (!lectura)
        return QStringLiteral("no se pudo leer la base de datos %1: %2").arg(base, QString::fromLocal8Bit(std::strerror(errno)));
    // On success the zip source owns the FILE and closes it itself. Start 0 and length -1 take the
    // whole file.
    zip_source_t* fuente = zip_source_filep(archivo.get(), lectura, 0, -1);
    if (!fuente) {
        // With no source created, the stream still belongs here and is closed here.
        std::fclose(lectura);
        return QStringLiteral("no se pudo leer la base de datos %1: %2")
            .arg(base, motivoZip(zip_get_error(archivo.get())));
    }
    const zip_int64_t indice = zip_file_add(archivo.get(), kEntrada, fuente, ZIP_FL_OVERWRITE);
    if (indice < 0) {
        // A source that zip_file_add refused stays with the caller and has to be freed.
        zip_source_free(fuente);
        return motivoZip(zip_get_error(archivo.get()));
    }
    // Deflate at the usual level: the database pages compress well, its pictures do not.
    if (zip_set_file_compression(archivo.get(), zip_uint64_t(indice), ZIP_CM_DEFLATE, 6) != 0)
        return motivoZip(zip_get_error(archivo.get()));
    // Closing writes the archive: a disk that fills up fails here.
    if (zip_close(archivo.get()) != 0) {
        // The reason is read before reset discards the archive, and the partial file is then
        // removed.
        const QString motivo = motivoZip(zip_get_error(archivo.get()));
        archivo.reset();
        QFile::remove(zip);
        return motivo;
    }
    // On success zip_close has already freed the archive, so the pointer is released instead of
    // discarded.
    archivo.release();
    // Read back whole before it goes anywhere: it holds the database as it is on disk.
    const std::optional<EntradaZip> entrada = leerEntradaBase(zip);
    // If the read-back fails, or its entry size differs from the size taken under the retention,
    // the archive is removed. Example: a 10485760-byte database must give an entry of exactly
    // 10485760 bytes.
    if (!entrada || entrada->tamanio != zip_uint64_t(tamanioBase)) {
        QFile::remove(zip);
        return QStringLiteral("el archivo escrito no se pudo leer completo");
    }
    return {};
}

} // namespace

void CopiaSeguridad::copiarArchivo(const QString& origen, const QString& destino)
{
    // The source is read and checksummed first, and its size and CRC are what the written copy
    // must match.
    const std::optional<EntradaZip> esperada = leerEntradaBase(origen);
    if (!esperada)
        throw TolvaError(QStringLiteral("No se pudo leer el archivo %1: no es una copia de seguridad completa.").arg(origen));
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        throw TolvaError(QStringLiteral("No se pudo leer el archivo %1: %2").arg(origen, entrada.errorString()));
    std::optional<Carpetas::ArchivoJunto> reserva;
    try {
        // The copy is written to reserva->temporal(). The destination is handed to colocar only
        // after that copy has been checked.
        reserva.emplace(destino);
    } catch (const TolvaError& e) {
        throw TolvaError(errorGuardar(destino, e.texto()));
    }
    QFile salida(reserva->temporal());
    // Unbuffered writes pass each block straight to the file, so a short write shows on the call
    // that caused it.
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw TolvaError(errorGuardar(destino, salida.errorString()));
    QByteArray bloque;
    while (!entrada.atEnd()) {
        bloque = entrada.read(kBloque);
        // An empty read counts as a failure only when the file reports an error.
        if (bloque.isEmpty() && entrada.error() != QFile::NoError)
            throw TolvaError(QStringLiteral("No se pudo leer el archivo %1: %2").arg(origen, entrada.errorString()));
        // errno is cleared before each write, so motivoEscritura sees only the errno of this
        // write.
        errno = 0;
        if (salida.write(bloque) != bloque.size())
            throw TolvaError(errorGuardar(destino, Carpetas::motivoEscritura(errno, salida.errorString())));
    }
    errno = 0;
    // The data are flushed and synced to the disk before closing, so the check below reads what is
    // actually stored.
    if (!salida.flush() || !Carpetas::sincronizar(salida))
        throw TolvaError(errorGuardar(destino, Carpetas::motivoEscritura(errno, salida.errorString())));
    salida.close();
    // close can still fail, so its error is checked on its own.
    if (salida.error() != QFile::NoError)
        throw TolvaError(errorGuardar(destino, salida.errorString()));
    // The written copy must show the same entry size and CRC as the source; any difference, or a
    // copy that cannot be read, stops before colocar.
    if (leerEntradaBase(salida.fileName()) != esperada)
        throw TolvaError(errorGuardar(destino, QStringLiteral("el archivo escrito no se pudo leer completo")));
    try {
        reserva->colocar();
    } catch (const TolvaError& e) {
        throw TolvaError(errorGuardar(destino, e.texto()));
    }
}

namespace {

// Puts a copy of the chosen file in the place of the temporary archive.
void copiarReemplazando(const QString& origen, const QString& destino)
{
    // QFile::copy does not overwrite an existing file, so the destination is removed first.
    QFile::remove(destino);
    QFile entrada(origen);
    if (!entrada.copy(destino))
        throw TolvaError(QStringLiteral("No se pudo leer el archivo %1: %2").arg(origen, entrada.errorString()));
}

bool mismoArchivo(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a new destination never counts
    // as the same file.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString tamanioLegible(quint64 bytes)
{
    // The size is clamped to LLONG_MAX because formattedDataSize takes a qint64. The traditional
    // format uses powers of 1024 with one decimal in Argentine Spanish, so 1572864 gives 1,5 MB.
    return QLocale(QLocale::Spanish, QLocale::Argentina).formattedDataSize(qint64(qMin<quint64>(bytes, quint64(LLONG_MAX))), 1,
                                                                         QLocale::DataSizeTraditionalFormat);
}

// Refuses, before anything is written, a database that does not fit on the disk of the folder.
void exigirEspacio(const QString& carpeta, zip_uint64_t necesario)
{
    const QStorageInfo disco(carpeta);
    const qint64 libres = disco.bytesAvailable();
    // An invalid volume, or a free size that is unknown (negative), lets the work go on unchecked.
    // Example: needing 2147483648 bytes with 1073741824 free throws before anything is written.
    if (disco.isValid() && libres >= 0 && necesario > zip_uint64_t(libres))
        throw TolvaError(kSinEspacioRecuperar.arg(tamanioLegible(necesario), tamanioLegible(quint64(libres))));
}

} // namespace

// reconectar may be empty; reconectar() then reports the connection as lost.
CopiaSeguridad::CopiaSeguridad(Td& d, Prompts& prompts, QString carpetaDatos, Reconectar reconectar)
    : d_(d), prompts_(prompts), carpetaDatos_(std::move(carpetaDatos)), reconectar_(std::move(reconectar))
{
}

QString CopiaSeguridad::archivoBase() const
{
    // The database file sits in the ADODB folder under the data folder.
    return QDir(carpetaDatos_).filePath(QStringLiteral("ADODB/cp.mdb"));
}

const QStringList& CopiaSeguridad::tablasTolva()
{
    // The list is built once, on first use, from the schema's table names.
    static const QStringList tablas = [] {
        QStringList lista;
        for (const TablaEsquema& tabla : Esquema::tablas())
            lista << tabla.nombre;
        // No operation of the program reads or writes this one.
        lista.removeAll(QStringLiteral("tBitacora"));
        return lista;
    }();
    return tablas;
}

bool CopiaSeguridad::esBaseTolva(const QString& archivo)
{
    const Motor& motor = Motor::predeterminado();
    // A connection name of its own, made from a fresh UUID, keeps this check apart from the
    // program's open connections.
    const QString conexion = QStringLiteral("copia-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool valida = false;
    {
        QSqlDatabase base = motor.abrirSoloLectura(conexion, archivo);
        const auto cerrar = qScopeGuard([&] { base.close(); });
        // The file must pass the schema check and also have a CPxArchivo table with columns.
        valida = Esquema::esBaseTolva(base, motor) && !Esquema::columnas(base, QStringLiteral("CPxArchivo")).isEmpty();
    }
    QSqlDatabase::removeDatabase(conexion);
    return valida;
}

void CopiaSeguridad::comprimirBase(const QString& base, const QString& zip)
{
    const QString motivo = comprimir(base, zip);
    if (!motivo.isEmpty())
        throw TolvaError(QStringLiteral("No se pudo crear el archivo %1: %2").arg(zip, motivo));
}

// Gives false when the archive is not a usable backup: it cannot be opened, has no database entry,
// cannot be read whole, has the wrong size or checksum, or fails esBaseTolva. It throws when the
// disk lacks the space or refuses a write. An invalid result removes the written file.
bool CopiaSeguridad::extraerBase(const QString& zip, const QString& destino)
{
    QFile::remove(destino);
    int codigo = 0;
    std::unique_ptr<zip_t, CerrarZip> archivo(zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &codigo));
    if (!archivo)
        return false;
    const zip_int64_t indice = indiceBase(archivo.get());
    zip_stat_t estado;
    if (indice < 0 || zip_stat_index(archivo.get(), zip_uint64_t(indice), 0, &estado) != 0
        || !(estado.valid & ZIP_STAT_SIZE))
        return false;
    // The space check weighs the entry's declared size against the destination folder's disk
    // before the file is created.
    exigirEspacio(QFileInfo(destino).absolutePath(), estado.size);
    std::unique_ptr<zip_file_t, CerrarEntrada> entrada(zip_fopen_index(archivo.get(), zip_uint64_t(indice), 0));
    if (!entrada)
        return false;

    QFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TolvaError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(destino, salida.errorString()));
    QByteArray bloque(kBloque, Qt::Uninitialized);
    bool leida = true;
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t leidos = zip_fread(entrada.get(), bloque.data(), zip_uint64_t(bloque.size()));
        if (leidos < 0) {
            leida = false;
            break;
        }
        if (leidos == 0)
            break;
        // Data beyond the declared size is a damaged or forged archive: it is never written out.
        total += zip_uint64_t(leidos);
        if (total > estado.size) {
            leida = false;
            break;
        }
        if (salida.write(bloque.constData(), leidos) != leidos) {
            const QString motivo = salida.errorString();
            salida.close();
            QFile::remove(destino);
            throw TolvaError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(destino, motivo));
        }
    }
    // Closing the entry reports a checksum that does not match.
    if (zip_fclose(entrada.release()) != 0 || total != estado.size)
        leida = false;
    salida.close();
    if (salida.error() != QFile::NoError) {
        const QString motivo = salida.errorString();
        QFile::remove(destino);
        throw TolvaError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(destino, motivo));
    }
    // Only a whole entry that also passes esBaseTolva is kept.
    if (!leida || !esBaseTolva(destino)) {
        QFile::remove(destino);
        return false;
    }
    return true;
}

bool CopiaSeguridad::reconectar()
{
    // A missing callback counts as a lost connection, as does a callback that returns false.
    conexionPerdida_ = !reconectar_ || !reconectar_();
    return !conexionPerdida_;
}

bool CopiaSeguridad::Guardar(const QString& destinoDado)
{
    QString destino = destinoDado;
    if (destino.isEmpty()) {
        Prompts::DialogoArchivo dialogo;
        dialogo.titulo = QStringLiteral("Guardar copia de seguridad");
        dialogo.filtro = kFiltroCopia;
        dialogo.extension = QStringLiteral("tolva");
        dialogo.nombreInicial = QStringLiteral("Copia de seguridad Tolva");
        destino = prompts_.elegirArchivoGuardar(dialogo);
        if (destino.isEmpty())
            return false;
    } else if (QFileInfo::exists(destino)) {
        // Here only a path passed by the caller is checked for an existing file; a path chosen in
        // the save dialog is not asked about again here.
        if (!prompts_.pregunta(kAtencion,
                               QStringLiteral("El archivo %1 ya existe. ¿Desea reemplazarlo?").arg(destino),
                               Prompts::Icono::Pregunta))
            return false;
    }
    // The live database file is refused as a destination, whichever path leads to it.
    if (mismoArchivo(destino, archivoBase()))
        throw TolvaError(QStringLiteral("La copia de seguridad no puede guardarse en el archivo %1.").arg(destino));
    return guardarEn(destino);
}

void CopiaSeguridad::conBaseCerrada(const std::function<void()>& trabajo)
{
    // Disconnecting inside conReconexion means the reconnection still runs when the work fails.
    conReconexion([&] {
        d_.desconectar();
        trabajo();
    });
}

namespace {

// A database file opened for the length of one piece of work.
void conArchivo(const QString& archivo, const std::function<void(QSqlDatabase&)>& trabajo)
{
    const QString conexion = QStringLiteral("copia-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        // The handle lives inside the try, so it is gone before removeDatabase runs on either
        // path, and an exception is passed on after the cleanup.
        QSqlDatabase base = Motor::predeterminado().abrir(conexion, archivo);
        const auto cerrar = qScopeGuard([&] { base.close(); });
        trabajo(base);
    } catch (...) {
        QSqlDatabase::removeDatabase(conexion);
        throw;
    }
    QSqlDatabase::removeDatabase(conexion);
}

void ejecutarEn(QSqlDatabase& base, const QString& sql)
{
    QSqlQuery consulta(base);
    if (!consulta.exec(sql))
        throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(consulta.lastError().text()));
}

// Every row of the server, read at one moment, into the new database file `archivo`.
void volcarServidor(Td& d, const QString& archivo)
{
    const Motor& local = Motor::predeterminado();
    conArchivo(archivo, [&](QSqlDatabase& base) {
        // The new file gets the schema before the server's read begins.
        Esquema::crear(base, local);
        // The read opened on the server here is ended by the COMMIT or the ROLLBACK sent to adoCP
        // below.
        ejecutarEn(d.adoCP(), d.motor().empezarLectura());
        try {
            if (!base.transaction())
                throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(base.lastError().text()));
            Esquema::copiarFilas(d.adoCP(), d.motor(), base, local);
            if (!base.commit())
                throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(base.lastError().text()));
        } catch (...) {
            // On failure both sides are rolled back: the local inserts and the server's read.
            base.rollback();
            QSqlQuery(d.adoCP()).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        // The server's read ends only after the local commit has succeeded.
        ejecutarEn(d.adoCP(), QStringLiteral("COMMIT"));
    });
}

} // namespace

bool CopiaSeguridad::guardarServidorEn(const QString& destino)
{
    // Two names of their own in the work folder: one for the dumped database and one for its
    // archive.
    const QString trabajo = Carpetas::carpetaTrabajo(carpetaDatos_);
    const ArchivoPropio volcada(trabajo, kPrefijoCopiaTemporal);
    const ArchivoPropio temporal(trabajo, kPrefijoCopiaTemporal);
    conReconexion([&] {
        // Errors name the temporary file involved together with the destination.
        const auto fallo = [&](const QString& motivo, const QString& archivo) {
            return TolvaError(errorGuardar(destino, QStringLiteral("%1 (archivo temporal %2)").arg(motivo, archivo)));
        };
        try {
            volcarServidor(d_, volcada.ruta());
        } catch (const TolvaError& error) {
            throw fallo(error.texto(), volcada.ruta());
        }
        const QString motivo = comprimir(volcada.ruta(), temporal.ruta());
        if (!motivo.isEmpty())
            throw fallo(motivo, temporal.ruta());
        copiarArchivo(temporal.ruta(), destino);
    });
    // A lost connection after the work gives false and no success message.
    if (conexionPerdida_)
        return false;
    prompts_.mensaje(kAtencion, kCopiaFinalizada, Prompts::Icono::Informacion);
    return true;
}

bool CopiaSeguridad::informarRecuperacion(bool valida)
{
    // A lost connection takes precedence over the result of the restore.
    if (conexionPerdida_)
        return false;
    if (!valida) {
        prompts_.mensaje(kAtencion, kCopiaNoValida, Prompts::Icono::Advertencia);
        return false;
    }
    prompts_.mensaje(kAtencion, kCopiaRecuperada, Prompts::Icono::Informacion);
    return true;
}

void CopiaSeguridad::conReconexion(const std::function<void()>& trabajo)
{
    CursorEspera espera;
    std::exception_ptr fallo;
    try {
        // The busy notice ends with this block, before the reconnection starts.
        const AvisoOcupado aviso(ocupado_);
        trabajo();
    } catch (...) {
        fallo = std::current_exception();
    }
    // The windows reload what the work may have changed, whatever happened.
    try {
        // reconectar runs after success and failure alike. Its own exception is reported only when
        // the work did not fail, so the first error is the one rethrown.
        reconectar();
    } catch (...) {
        if (!fallo)
            fallo = std::current_exception();
    }
    if (fallo)
        std::rethrow_exception(fallo);
}

bool CopiaSeguridad::enArchivo() const
{
    // The data folder's address picks the motor, and porArchivo tells a database file from a
    // server.
    return Motor::para(UbicacionBase::direccion(carpetaDatos_)).porArchivo();
}

bool CopiaSeguridad::recuperarEnServidor(const QString& archivo)
{
    // The current rows are replaced, not a file: the server must answer first.
    d_.conectar(carpetaDatos_);
    const QString trabajo = Carpetas::carpetaTrabajo(carpetaDatos_);
    const ArchivoPropio temporal(trabajo, kPrefijoCopiaTemporal);
    // The extracted file goes to the work folder, so the space check in extraerBase is made on
    // that folder's disk.
    const ArchivoPropio extraida(trabajo, kPrefijoBaseRecuperada);
    bool valida = false;
    conReconexion([&] {
        copiarReemplazando(archivo, temporal.ruta());
        valida = extraerBase(temporal.ruta(), extraida.ruta());
        if (valida)
            conArchivo(extraida.ruta(), [&](QSqlDatabase& base) {
                // A copy of an older program gains what this one reads before its rows move.
                Esquema::actualizar(base, Motor::predeterminado());
                // The rows are written inside one transaction on the server, which is confirmed
                // only after copiarFilas returns.
                Transaccion transaccion(d_);
                Esquema::copiarFilas(base, Motor::predeterminado(), d_.adoCP(), d_.motor());
                transaccion.confirmar();
            });
    });
    return informarRecuperacion(valida);
}

bool CopiaSeguridad::guardarEn(const QString& destino)
{
    // A server is saved through a dump; a database file is compressed directly, with its
    // connection closed.
    if (!enArchivo())
        return guardarServidorEn(destino);
    // A name of its own: another program's backup or import may be using the work folder.
    const ArchivoPropio temporal(Carpetas::carpetaTrabajo(carpetaDatos_), kPrefijoCopiaTemporal);
    conBaseCerrada([&] {
        const QString motivo = comprimir(archivoBase(), temporal.ruta());
        if (!motivo.isEmpty())
            throw TolvaError(errorGuardar(destino, QStringLiteral("%1 (archivo temporal %2)").arg(motivo, temporal.ruta())));
        copiarArchivo(temporal.ruta(), destino);
    });
    if (conexionPerdida_)
        return false;
    prompts_.mensaje(kAtencion, kCopiaFinalizada, Prompts::Icono::Informacion);
    return true;
}

bool CopiaSeguridad::Recuperar(const QString& archivoDado)
{
    // The user made the file read-only to keep it as it is: it is not replaced behind them.
    if (enArchivo() && Carpetas::esSoloLectura(archivoBase())) {
        prompts_.mensaje(kAtencion, kRecuperarSoloLectura.arg(archivoBase()), Prompts::Icono::Advertencia);
        return false;
    }
    // The order is fixed: the read-only check, then the first warning, then the choice of file,
    // then the confirmation.
    if (!prompts_.pregunta(kAtencion, kPreguntaRecuperar, Prompts::Icono::Advertencia))
        return false;
    QString archivo = archivoDado;
    if (archivo.isEmpty()) {
        Prompts::DialogoArchivo dialogo;
        dialogo.titulo = QStringLiteral("Recuperar copia de seguridad");
        dialogo.filtro = kFiltroCopia;
        dialogo.extension = QStringLiteral("tolva");
        const QStringList elegidos = prompts_.elegirArchivosAbrir(dialogo, false);
        // A cancelled choice, or an empty first name, leaves without restoring.
        if (elegidos.isEmpty() || elegidos.first().isEmpty())
            return false;
        archivo = elegidos.first();
    }
    if (!prompts_.pregunta(kAtencion, kPreguntaConfirmaRecuperar, Prompts::Icono::Pregunta))
        return false;
    return recuperarDe(archivo);
}

bool CopiaSeguridad::recuperarDe(const QString& archivo)
{
    if (!enArchivo())
        return recuperarEnServidor(archivo);
    const QString base = archivoBase();
    // Names of their own, removed with everything beside them when the restore ends.
    const ArchivoPropio temporal(Carpetas::carpetaTrabajo(carpetaDatos_), kPrefijoCopiaTemporal);
    // The extracted file is placed beside the database, so the space check and the replacement use
    // that folder's disk.
    const ArchivoPropio extraida(QFileInfo(base).absolutePath(), kPrefijoBaseRecuperada);
    bool valida = false;
    conBaseCerrada([&] {
        copiarReemplazando(archivo, temporal.ruta());
        valida = extraerBase(temporal.ruta(), extraida.ruta());
        // Read-only is checked again after extraction, and a read-only database throws so the
        // extracted copy is not moved in.
        if (valida && Carpetas::esSoloLectura(base))
            throw TolvaError(kRecuperarSoloLectura.arg(base));
        if (valida)
            Motor::predeterminado().reemplazarArchivo(extraida.ruta(), base);
    });
    return informarRecuperacion(valida);
}
