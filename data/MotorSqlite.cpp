#include "data/Motor.h"

#include "data/Carpetas.h"
#include "data/TolvaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cctype>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// How long a statement waits for another program that holds the database locked.
constexpr int kEsperaBloqueoMs = 15000;
// Whether SQLite's result code says that the file is not a database or a damaged one
// (not a database, malformed, cut short), rather than that it could not be read.
bool esArchivoDanado(const QSqlError& error)
{
    bool numero = false;
    const int codigo = error.nativeErrorCode().toInt(&numero);
    if (!numero)
        return false;
    const int primario = codigo & 0xFF;
    return primario == SQLITE_NOTADB || primario == SQLITE_CORRUPT || codigo == SQLITE_IOERR_SHORT_READ;
}


// Text equality and order that ignore letter case, accented capitals included
// (á = Á, ñ = Ñ), while accents still count (a ≠ á).
int compararSinMayusculas(void*, int largoA, const void* a, int largoB, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const int comun = std::min(largoA, largoB);
    int i = 0;
    for (; i < comun && pa[i] < 0x80 && pb[i] < 0x80; ++i) {
        const int ca = std::tolower(pa[i]);
        const int cb = std::tolower(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i == comun && (i == largoA || pa[i] < 0x80) && (i == largoB || pb[i] < 0x80))
        return largoA == largoB ? 0 : (largoA < largoB ? -1 : 1);
    const QString ta = QString::fromUtf8(reinterpret_cast<const char*>(pa + i), largoA - i).toCaseFolded();
    const QString tb = QString::fromUtf8(reinterpret_cast<const char*>(pb + i), largoB - i).toCaseFolded();
    const int r = ta.compare(tb);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

sqlite3* manejador(QSqlDatabase& base)
{
    const QVariant h = base.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(h.data());
    return nullptr;
}

// SQLite's own NOCASE folds ASCII only; names must compare as the user reads them.
void registrarComparacion(QSqlDatabase& base)
{
    sqlite3* h = manejador(base);
    if (!h)
        throw TolvaError(QStringLiteral("Error de base de datos: el controlador de SQLite no dio acceso a la conexión."));
    const int resultado = sqlite3_create_collation(h, "NOCASE", SQLITE_UTF8, nullptr, compararSinMayusculas);
    if (resultado != SQLITE_OK)
        throw TolvaError(QStringLiteral("Error de base de datos: no se pudo registrar la comparación de nombres (%1).")
                             .arg(QString::fromUtf8(sqlite3_errstr(resultado))));
}

// Binds a value the way Qt's SQLite driver does; false for a kind this reader leaves to it.
bool enlazar(sqlite3_stmt* sentencia, int posicion, const QVariant& valor, int& resultado)
{
    if (valor.isNull()) {
        resultado = sqlite3_bind_null(sentencia, posicion);
        return true;
    }
    switch (valor.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = valor.toByteArray();
        resultado = sqlite3_bind_blob(sentencia, posicion, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return true;
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        resultado = sqlite3_bind_int(sentencia, posicion, valor.toInt());
        return true;
    case QMetaType::Double:
        resultado = sqlite3_bind_double(sentencia, posicion, valor.toDouble());
        return true;
    case QMetaType::UInt:
    case QMetaType::LongLong:
        resultado = sqlite3_bind_int64(sentencia, posicion, valor.toLongLong());
        return true;
    case QMetaType::QString: {
        const QString texto = valor.toString();
        resultado = sqlite3_bind_text16(sentencia, posicion, texto.utf16(), int(texto.size() * sizeof(QChar)),
                                        SQLITE_TRANSIENT);
        return true;
    }
    default:
        return false;
    }
}

// The texts of one column of a long read: names repeat on many rows, and each distinct one
// is made once and shared, which saves most of the read's time and memory. A column whose
// texts mostly differ (numbers, codes) stops sharing after its first rows.
class TextosCompartidos {
public:
    QString texto(const char* bytes, int largo)
    {
        if (!activo_)
            return QString::fromUtf8(bytes, largo);
        const std::string_view clave(bytes, std::size_t(largo));
        const auto hallado = textos_.find(clave);
        if (hallado != textos_.end())
            return hallado->second;
        QString texto = QString::fromUtf8(bytes, largo);
        if (++distintos > kMaximoDistintos) {
            activo_ = false;
            textos_.clear();
            copias_.clear();
            return texto;
        }
        copias_.emplace_back(clave);
        textos_.emplace(std::string_view(copias_.back()), texto);
        return texto;
    }

private:
    static constexpr int kMaximoDistintos = 4096;
    bool activo_ = true;
    int distintos = 0;
    std::deque<std::string> copias_;
    std::unordered_map<std::string_view, QString> textos_;
};

// A column's value as Qt's SQLite driver gives it.
QVariant valorColumna(sqlite3_stmt* sentencia, int columna, TextosCompartidos& textos)
{
    switch (sqlite3_column_type(sentencia, columna)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(sentencia, columna));
    case SQLITE_FLOAT:
        return sqlite3_column_double(sentencia, columna);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(sentencia, columna)),
                          sqlite3_column_bytes(sentencia, columna));
    default: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(sentencia, columna));
        return textos.texto(bytes, sqlite3_column_bytes(sentencia, columna));
    }
    }
}

QSqlError errorSqlite(sqlite3* h, const QString& descripcion)
{
    return QSqlError(descripcion, QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(h)));
}

// Holds a read lock on the database file. Taking it first rolls back a transaction that a
// crashed program left in a journal; while it is held no other program can write.
class LecturaConsistente : public Motor::Retencion {
public:
    explicit LecturaConsistente(const QString& archivo)
    {
        // Read-write (the default) lets the first read roll back what a crashed program left;
        // a file marked read-only is only read.
        const int modo = Carpetas::esSoloLectura(archivo) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        const int abierta = sqlite3_open_v2(QFile::encodeName(archivo).constData(), &base_, modo, nullptr);
        if (abierta == SQLITE_OK) {
            sqlite3_busy_timeout(base_, kEsperaBloqueoMs);
            if (sqlite3_exec(base_, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK)
                return;
        }
        const QString motivo = base_ ? QString::fromUtf8(sqlite3_errmsg(base_)) : QString();
        sqlite3_close(base_);
        throw TolvaError(QStringLiteral("No se pudo leer la base de datos %1: %2").arg(archivo, motivo));
    }
    ~LecturaConsistente() override
    {
        // Only a read was open: ending it cannot lose anything.
        sqlite3_exec(base_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(base_);
    }
    LecturaConsistente(const LecturaConsistente&) = delete;
    LecturaConsistente& operator=(const LecturaConsistente&) = delete;

private:
    sqlite3* base_ = nullptr;
};

class MotorSqlite : public Motor {
public:
    bool porArchivo() const override { return true; }

    QString descripcion(const QString& direccion) const override { return QDir::toNativeSeparators(direccion); }

    QSqlDatabase abrir(const QString& conexion, const QString& archivo) const override
    {
        // A file the user marked read-only is never written, even where the system would
        // let this user write it.
        QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kEsperaBloqueoMs);
        if (Carpetas::esSoloLectura(archivo))
            opciones += QStringLiteral(";QSQLITE_OPEN_READONLY");
        return abrirCon(conexion, archivo, opciones, [&](QSqlDatabase& base) {
            // A file that is not a database only shows it on the first read.
            QSqlQuery prueba(base);
            if (!prueba.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
                throw TolvaError(errorBase(prueba.lastError()));
        });
    }

    // Reads straight from SQLite on the driver's own connection (its transaction, its wait
    // for locks): Qt's driver copies every value through a row cache first, which costs more
    // than the query itself on a long list.
    bool leerFilas(QSqlDatabase& base, const QString& sql, const QVariantList& valores, const LectorFilas& lector,
                   QSqlError& error) const override
    {
        sqlite3* h = manejador(base);
        if (!h)
            return Motor::leerFilas(base, sql, valores, lector, error);
        sqlite3_stmt* crudo = nullptr;
        if (sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(QChar)), &crudo, nullptr) != SQLITE_OK) {
            error = errorSqlite(h, QStringLiteral("Unable to execute statement"));
            return false;
        }
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> sentencia(crudo, sqlite3_finalize);
        for (int i = 0; i < valores.size(); ++i) {
            int resultado = SQLITE_OK;
            if (!enlazar(crudo, i + 1, valores.at(i), resultado))
                return Motor::leerFilas(base, sql, valores, lector, error);
            if (resultado != SQLITE_OK) {
                error = errorSqlite(h, QStringLiteral("Unable to bind parameters"));
                return false;
            }
        }
        const int columnas = sqlite3_column_count(crudo);
        QStringList campos;
        for (int i = 0; i < columnas; ++i)
            campos << QString(static_cast<const QChar*>(sqlite3_column_name16(crudo, i)));
        lector.campos(campos);
        std::vector<TextosCompartidos> textos(std::size_t(columnas > 0 ? columnas : 0));
        for (;;) {
            const int paso = sqlite3_step(crudo);
            if (paso == SQLITE_DONE)
                return true;
            if (paso != SQLITE_ROW) {
                error = errorSqlite(h, QStringLiteral("Unable to fetch row"));
                return false;
            }
            QVector<QVariant> fila;
            fila.reserve(columnas);
            for (int i = 0; i < columnas; ++i)
                fila.append(valorColumna(crudo, i, textos[std::size_t(i)]));
            lector.fila(std::move(fila));
        }
    }

    bool soloLectura(QSqlDatabase& base) const override
    {
        sqlite3* h = manejador(base);
        return h && sqlite3_db_readonly(h, "main") == 1;
    }

    bool esErrorSoloLectura(const QSqlError& error) const override
    {
        bool numero = false;
        const int codigo = error.nativeErrorCode().toInt(&numero);
        return numero && (codigo & 0xFF) == SQLITE_READONLY;
    }

    // A file has no connection that another program could end.
    bool esConexionPerdida(QSqlDatabase&, const QSqlError&) const override { return false; }

    QSqlDatabase abrirSoloLectura(const QString& conexion, const QString& archivo) const override
    {
        return abrirCon(conexion, archivo, QStringLiteral("QSQLITE_OPEN_READONLY"), {});
    }

    QString definicion(const ColumnaEsquema& c) const override
    {
        using T = ColumnaEsquema::Tipo;
        QString tipo;
        switch (c.tipo) {
        case T::Clave: tipo = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); break;
        case T::Texto: tipo = QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(c.largo); break;
        case T::TextoLibre: tipo = QStringLiteral("TEXT COLLATE NOCASE"); break;
        case T::Entero: tipo = QStringLiteral("INTEGER"); break;
        case T::Real: tipo = QStringLiteral("DOUBLE"); break;
        case T::Logico: tipo = QStringLiteral("BOOLEAN NOT NULL DEFAULT 0"); break;
        case T::Fecha: tipo = QStringLiteral("DATETIME"); break;
        case T::Binario: tipo = QStringLiteral("BLOB"); break;
        }
        QString texto = c.nombre + QLatin1Char(' ') + tipo;
        if (!c.defecto.isEmpty())
            texto += QStringLiteral(" DEFAULT ") + c.defecto;
        return texto;
    }

    QString empezarEscritura() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString bloquearEscritura() const override { return {}; }
    QString empezarLectura() const override { return QStringLiteral("BEGIN"); }
    QStringList preparacion() const override { return {}; }
    // AUTOINCREMENT keeps the highest key ever written, own keys included.
    void moverSecuencia(QSqlDatabase&, const QString&, const QString&) const override {}

    QString textoBinario(const QString& expresion) const override
    {
        return expresion + QStringLiteral(" COLLATE BINARY");
    }

    std::optional<QStringList> tablas(QSqlDatabase& base) const override
    {
        QSqlQuery consulta(base);
        if (!consulta.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                          " AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
            if (esArchivoDanado(consulta.lastError()))
                return std::nullopt;
            throw TolvaError(errorBase(consulta.lastError()));
        }
        QStringList nombres;
        while (consulta.next())
            nombres << consulta.value(0).toString();
        return nombres;
    }

    QStringList indices(QSqlDatabase& base) const override
    {
        return nombres(base, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    }

    void conservarPrimeraFila(QSqlDatabase& base, const QString& tabla) const override
    {
        QSqlQuery consulta(base);
        if (!consulta.exec(QStringLiteral("DELETE FROM %1 WHERE rowid <> (SELECT MIN(rowid) FROM %1)").arg(tabla)))
            throw TolvaError(errorBase(consulta.lastError()));
    }

    std::unique_ptr<Retencion> retenerArchivo(const QString& archivo) const override
    {
        return std::make_unique<LecturaConsistente>(archivo);
    }

    void reemplazarArchivo(const QString& nuevo, const QString& base) const override
    {
        // Journals of the old database go first: left beside the new file they would be
        // played back into it.
        for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
            const QString resto = base + QLatin1String(sufijo);
            if (QFileInfo::exists(resto) && !QFile::remove(resto))
                throw TolvaError(QStringLiteral("No se pudo borrar el archivo %1.").arg(resto));
        }
        if (!Carpetas::reemplazarArchivo(nuevo, base))
            throw TolvaError(QStringLiteral("No se pudo reemplazar la base de datos %1.").arg(base));
    }

    void colocarSiNoExiste(const QString& nuevo, const QString& base) const override
    {
#ifdef Q_OS_WIN
        const bool hecho = MoveFileExW(reinterpret_cast<LPCWSTR>(nuevo.utf16()), reinterpret_cast<LPCWSTR>(base.utf16()),
                                       MOVEFILE_WRITE_THROUGH);
        if (!hecho && GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            throw TolvaError(QStringLiteral("No se pudo crear la base de datos %1.").arg(base));
#else
        // A hard link fails when the name exists: creating the name is the one atomic step.
        if (::link(QFile::encodeName(nuevo).constData(), QFile::encodeName(base).constData()) != 0 && errno != EEXIST)
            throw TolvaError(QStringLiteral("No se pudo crear la base de datos %1: %2")
                                 .arg(base, QString::fromLocal8Bit(std::strerror(errno))));
#endif
    }

private:
    static QSqlDatabase abrirCon(const QString& conexion, const QString& archivo, const QString& opciones,
                                 const std::function<void(QSqlDatabase&)>& verificar)
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion);
        try {
            base.setDatabaseName(archivo);
            base.setConnectOptions(opciones);
            if (!base.open())
                throw TolvaError(errorBase(base.lastError()));
            registrarComparacion(base);
            if (verificar)
                verificar(base);
        } catch (...) {
            olvidarConexion(base, conexion);
            throw;
        }
        return base;
    }
};

} // namespace

const Motor& Motor::predeterminado()
{
    static const MotorSqlite sqlite;
    return sqlite;
}

bool Motor::esDireccionServidor(const QString& direccion)
{
    return direccion.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || direccion.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

const Motor& Motor::para(const QString& direccion)
{
    return esDireccionServidor(direccion) ? servidor() : predeterminado();
}
