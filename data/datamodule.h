#pragma once
#include "data/Consulta.h"
#include "data/Motor.h"

#include <QObject>
#include <QSqlDatabase>
#include <QVariantList>
#include <QVector>
#include <utility>

class Prompts;
class QSqlQuery;

// The data module: the one database connection and the named datasets that every
// window shares. Every statement binds its values; table and column names come
// only from the program itself.
class Td : public QObject {
    Q_OBJECT
public:
    using Valores = QVector<std::pair<QString, QVariant>>;

    explicit Td(QObject* parent = nullptr);
    ~Td() override;

    // Connects to the database of the data folder (UbicacionBase: "ADODB/cp.mdb" under it,
    // or the office server) and brings it up to date; a missing file, or a server's empty
    // database, gets the schema and the provinces. Shows the connection message (for a
    // server, one that names it) and returns false on any failure.
    bool ConectarBase(const QString& carpetaDatos, Prompts& prompts);
    // Why the last ConectarBase failed (the user sees only the connection message).
    const QString& motivoFalla() const { return motivoFalla_; }
    // The same, but a failure throws TolvaError with the reason.
    void conectar(const QString& carpetaDatos);
    // The same for the database at this address (a file or a server's URI), whatever the
    // data folder records.
    void conectarA(const QString& carpetaDatos, const QString& direccion);
    void desconectar();
    bool conectado() const;
    // The database's file, or the server's URI.
    QString archivoBase() const { return archivoBase_; }
    // Which database this is, as the user reads it.
    QString descripcionBase() const;
    // Whether the database can only be read (a file marked read-only): every write is
    // refused with kBaseSoloLectura.
    bool soloLectura() const { return soloLectura_; }
    const QString& carpetaDatos() const { return carpetaDatos_; }
    QSqlDatabase& adoCP() { return adoCP_; }
    const Motor& motor() const { return *motor_; }

    void ActualizarEsquema();

    void AbrirConsulta(Consulta& consulta, const QString& sql, const QVariantList& valores = {});
    // Runs a statement without result rows; returns the number of rows it touched.
    int EjecutarSQL(Consulta& consulta, const QString& sql, const QVariantList& valores = {});
    void Refrescar(Consulta& consulta);

    // Appends one row to a table and returns its new key.
    qint64 Insertar(const QString& tabla, const Valores& valores);
    // The first column of the first row, or an invalid value when there is none.
    QVariant valorUnico(const QString& sql, const QVariantList& valores = {});
    // Runs a statement outside the named datasets; returns the rows it touched.
    int ejecutar(const QString& sql, const QVariantList& valores = {});

    void GuardaError(const QString& comando, const QString& salida);
    static bool esCUIT(const QString& texto);
    static QString GetShortName(const QString& ruta);

    void qmyArchivosCPOLDCalcFields(const Consulta& consulta, Consulta::Fila& fila) const;

    // Transactions; nested ones join the outermost. A nested one that ends without being
    // confirmed dooms the outermost: its commit then rolls everything back and fails.
    void empezarTransaccion();
    void confirmarTransaccion();
    void deshacerTransaccion();

    Consulta tmyTitulares{QStringLiteral("tmyTitulares")};
    Consulta tmyEstado{QStringLiteral("tmyEstado")};
    Consulta tmyBlancos{QStringLiteral("tmyBlancos")};
    Consulta qmyArchivosCP{QStringLiteral("qmyArchivosCP")};
    Consulta qmyAUX{QStringLiteral("qmyAUX")};
    Consulta qmyAux2{QStringLiteral("qmyAux2")};
    Consulta qmyDatos{QStringLiteral("qmyDatos")};
    Consulta qmyTabla{QStringLiteral("qmyTabla")};
    Consulta qmyCargaCombo{QStringLiteral("qmyCargaCombo")};
    Consulta qmyReportes{QStringLiteral("qmyReportes")};
    Consulta qmyVerCP{QStringLiteral("qmyVerCP")};
    Consulta qmyUSUARIOS{QStringLiteral("qmyUSUARIOS")};
    Consulta qmyCartas{QStringLiteral("qmyCartas")};
    Consulta qmyBlancos{QStringLiteral("qmyBlancos")};
    Consulta qmyCopia{QStringLiteral("qmyCopia")};

private:
    QSqlQuery ejecutarConsulta(const QString& sql, const QVariantList& valores);
    // Reads the dataset's statement into it through the engine's fastest reader.
    void cargarConsulta(Consulta& consulta);
    [[noreturn]] void lanzarError(const QSqlError& error);
    // The message of a connection that ended under a statement; outside a transaction a
    // new connection is made at once, so that the next action finds one.
    QString conexionPerdida(const QSqlError& error);
    // Connects again to the same database; empty when it worked, else what happened.
    QString volverAConectar();
    // Makes a new database with the schema and the provinces at that place, unless
    // another program has made one there first.
    void crearBase(const QString& archivo);
    // A server's database without tables gets the schema and the provinces.
    void crearSiVacia();
    // Rolls the open transaction back; empty when it worked, else what happened.
    QString deshacer();

    const Motor* motor_;
    QString nombreConexion_;
    QString motivoFalla_;
    QSqlDatabase adoCP_;
    QString carpetaDatos_;
    QString archivoBase_;
    bool soloLectura_ = false;
    int transacciones_ = 0;
    bool condenada_ = false;
    bool perdida_ = false;  // the connection of the open transaction ended
};

// One database transaction for its scope: confirmar() commits, leaving the scope
// without it (an exception) rolls back.
class Transaccion {
public:
    explicit Transaccion(Td& d) : d_(d) { d_.empezarTransaccion(); }
    ~Transaccion();
    void confirmar();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

private:
    Td& d_;
    bool terminada_ = false;
};

// The connection message, shown when the database cannot be opened.
extern const QString kMensajeErrorConexion;
// The same for a server: %1 the server, %2 the reason.
extern const QString kMensajeErrorServidor;
// A connection that ended under a statement (a server stopped, a network cut): %1 the
// database; the second when the statement was part of a transaction, which the server
// then discarded.
extern const QString kMensajeConexionPerdida;
extern const QString kMensajeConexionPerdidaSinCambios;
// The failure of a transaction that a failed part doomed.
extern const QString kMensajeTransaccionFallida;
// %1 the database file.
extern const QString kBaseSoloLectura;
extern const QString kBaseSoloLecturaAntigua;
