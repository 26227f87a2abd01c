#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

// A column of the schema, by kind; the engine turns it into its own column definition.
struct ColumnaEsquema {
    enum class Tipo {
        Clave,        // auto-number key, never reused
        Texto,        // text of at most `largo` characters; names compare without regard to case
        TextoLibre,   // text without a limit, compared like Texto
        Entero,
        Real,
        Logico,       // a boolean that starts false
        Fecha,
        Binario,      // pictures
    };
    QString nombre;
    Tipo tipo;
    int largo = 0;
    QString defecto;  // an SQL literal; empty for none
};

// The one place that knows the database engine: how a connection is opened and prepared,
// how columns are declared, how a write transaction starts, what the engine calls its
// tables, and the file-level work of the backup and the restore. Every other statement of
// the program is plain SQL that SQLite and PostgreSQL both run.
// "Error de base de datos: " and the engine's text of a failed statement.
QString errorBase(const QSqlError& error);

class Motor {
public:
    virtual ~Motor() = default;

    // The embedded engine: SQLite, one file under the data folder.
    static const Motor& predeterminado();
    // The office server: PostgreSQL, addressed by a connection URI.
    static const Motor& servidor();
    // The engine of an address: a PostgreSQL URI goes to the server, anything else is a file.
    static const Motor& para(const QString& direccion);
    static bool esDireccionServidor(const QString& direccion);

    // Whether the database is one file whose copy is its backup.
    virtual bool porArchivo() const = 0;
    // The address as the user reads it in messages (a server's never shows a password).
    virtual QString descripcion(const QString& direccion) const = 0;

    // Opens the database file under the connection name (a missing file is created empty)
    // and prepares the connection: names compare without regard to letter case, accented
    // capitals included; another program's lock is waited for. A file marked read-only, or
    // one that cannot be written, is opened read-only (soloLectura tells). Throws TolvaError
    // when the file cannot be opened or is not a database.
    virtual QSqlDatabase abrir(const QString& conexion, const QString& archivo) const = 0;
    // Whether the connection can only read.
    virtual bool soloLectura(QSqlDatabase& base) const = 0;
    // Whether a failed statement failed because the database can only be read.
    virtual bool esErrorSoloLectura(const QSqlError& error) const = 0;
    // Whether a failed statement failed because the connection ended (the server stopped
    // or ended it, the network was cut).
    virtual bool esConexionPerdida(QSqlDatabase& base, const QSqlError& error) const = 0;
    // The same, read-only and without the first read: for looking into a file that may
    // not be a database (tablas() tells).
    virtual QSqlDatabase abrirSoloLectura(const QString& conexion, const QString& archivo) const = 0;

    // Runs a query that reads: hands over its column names, then every row's values as
    // QSqlQuery gives them (a text as QString, a whole number as qlonglong, a real as double,
    // bytes as QByteArray, none as a null QString). False, with the engine's error, when the
    // statement fails. This one reads through QSqlQuery; an engine may read faster.
    struct LectorFilas {
        std::function<void(const QStringList& campos)> campos;
        std::function<void(QVector<QVariant>&& valores)> fila;
    };
    virtual bool leerFilas(QSqlDatabase& base, const QString& sql, const QVariantList& valores,
                           const LectorFilas& lector, QSqlError& error) const;

    // The first column of every row of a statement without values, as text (names of
    // tables, indexes). Throws TolvaError when it fails.
    static QStringList nombres(QSqlDatabase& base, const QString& sql);
    // Closes a connection that failed to open and takes its name back from Qt.
    static void olvidarConexion(QSqlDatabase& base, const QString& conexion);

    // "Nombre TIPO …" of a column.
    virtual QString definicion(const ColumnaEsquema& columna) const = 0;
    // The statement that starts a write transaction, taking the write lock at once.
    virtual QString empezarEscritura() const = 0;
    // The statement that starts a read of the whole database that sees it as it was at one
    // moment, whatever is written meanwhile.
    virtual QString empezarLectura() const = 0;
    // The statement that then waits for the one write lock of the database, so that writers
    // follow one another as on a file; empty where the start already took it.
    virtual QString bloquearEscritura() const = 0;
    // What a new database needs before its tables (the comparison of names).
    virtual QStringList preparacion() const = 0;
    // After rows were written with their own keys: the next new row of the table gets a
    // key past the highest one.
    virtual void moverSecuencia(QSqlDatabase& base, const QString& tabla, const QString& clave) const = 0;
    // An expression of digits compared character by character (MIN/MAX of numbers kept as text).
    virtual QString textoBinario(const QString& expresion) const = 0;
    // The names of the tables; nullopt when the file is not a database or a damaged one.
    // Throws TolvaError when it cannot be read for another reason.
    virtual std::optional<QStringList> tablas(QSqlDatabase& base) const = 0;
    // The names of the indexes.
    virtual QStringList indices(QSqlDatabase& base) const = 0;
    // Leaves only the first row of a table that has no key.
    virtual void conservarPrimeraFila(QSqlDatabase& base, const QString& tabla) const = 0;

    // Keeps the database file unchanged and consistent for its lifetime (other programs may
    // read but not write): what is copied meanwhile is one consistent database.
    class Retencion {
    public:
        virtual ~Retencion() = default;
    };
    virtual std::unique_ptr<Retencion> retenerArchivo(const QString& archivo) const = 0;
    // Puts a complete new database file at the database's place in one step, only when no
    // file is there yet; when one is, the new file is left where it is and nothing is
    // changed. Throws TolvaError on any other failure.
    virtual void colocarSiNoExiste(const QString& nuevo, const QString& base) const = 0;
    // Moves a checked database file over the database in one step.
    virtual void reemplazarArchivo(const QString& nuevo, const QString& base) const = 0;
};
