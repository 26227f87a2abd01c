#include "data/Motor.h"

#include "data/TolvaError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The comparison of names: ICU's root order at the second level ignores letter case,
// accented capitals included (á = Á, ñ = Ñ), while accents still count (a ≠ á). Being
// nondeterministic it makes every "=", ORDER BY and GROUP BY of a name column compare
// that way, with the program's SQL unchanged (it never uses LIKE on names, which such a
// comparison does not allow).
const char* const kComparacion = "tolva_nombres";

// The one write lock of a database: every write transaction of every workstation takes it
// first, so that writers follow one another as they do on a file.
constexpr qint64 kBloqueoEscritura = 0x546F6C7661;  // "Tolva"

// How long a statement waits for another workstation's lock, and a connection for an answer.
const char* const kEsperaBloqueo = "15s";
const char* const kEsperaConexionSegundos = "10";


// The parts of a connection URI as the driver takes them. The password, when the URI has
// none, is left to libpq, which reads PGPASSWORD and ~/.pgpass.
struct Direccion {
    QString servidor;
    int puerto = -1;
    QString base;
    QString usuario;
    QString clave;
    QStringList opciones;  // "clave='valor'" of libpq
};

QString uriNoValida(const QString& texto, const QString& motivo)
{
    return QStringLiteral("La dirección del servidor \"%1\" no es válida (%2). Debe tener la forma "
                          "postgresql://usuario@servidor:5432/tolva.")
        .arg(texto, motivo);
}

QString comillasLibpq(const QString& valor)
{
    QString texto = valor;
    texto.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    texto.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + texto + QLatin1Char('\'');
}

Direccion interpretar(const QString& texto)
{
    const QUrl url(texto, QUrl::StrictMode);
    if (!url.isValid())
        throw TolvaError(uriNoValida(texto, url.errorString()));
    const QString esquema = url.scheme().toLower();
    if (esquema != QLatin1String("postgresql") && esquema != QLatin1String("postgres"))
        throw TolvaError(uriNoValida(texto, QStringLiteral("debe empezar con postgresql://")));
    if (url.hasFragment())
        throw TolvaError(uriNoValida(texto, QStringLiteral("tiene un \"#\"")));
    Direccion d;
    d.servidor = url.host();
    d.puerto = url.port(-1);
    d.usuario = url.userName();
    d.clave = url.password();
    d.base = url.path().mid(1);
    if (d.base.contains(QLatin1Char('/')))
        throw TolvaError(uriNoValida(texto, QStringLiteral("el nombre de la base no puede tener \"/\"")));
    bool conEspera = false;
    for (const auto& [clave, valor] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // The driver reads ";" as the end of an option, even inside quotes.
        if (valor.contains(QLatin1Char(';')) || clave.contains(QLatin1Char(';')))
            throw TolvaError(uriNoValida(texto, QStringLiteral("un parámetro tiene \";\"")));
        if (clave.isEmpty() || !std::all_of(clave.begin(), clave.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; }))
            throw TolvaError(uriNoValida(texto, QStringLiteral("el parámetro \"%1\" no existe").arg(clave)));
        if (clave == QLatin1String("host"))
            d.servidor = valor;
        else if (clave == QLatin1String("port")) {
            bool numero = false;
            d.puerto = valor.toInt(&numero);
            if (!numero)
                throw TolvaError(uriNoValida(texto, QStringLiteral("el puerto no es un número")));
        } else if (clave == QLatin1String("dbname"))
            d.base = valor;
        else if (clave == QLatin1String("user"))
            d.usuario = valor;
        else if (clave == QLatin1String("password"))
            d.clave = valor;
        else {
            conEspera = conEspera || clave == QLatin1String("connect_timeout");
            d.opciones << clave + QLatin1Char('=') + comillasLibpq(valor);
        }
    }
    // A server that does not answer is told after a while, not waited for forever.
    if (!conEspera)
        d.opciones << QStringLiteral("connect_timeout=") + QLatin1String(kEsperaConexionSegundos);
    d.opciones << QStringLiteral("application_name=tolva");
    return d;
}

void ejecutar(QSqlDatabase& base, const QString& sql)
{
    QSqlQuery consulta(base);
    if (!consulta.exec(sql))
        throw TolvaError(errorBase(consulta.lastError()));
}

class MotorPostgres : public Motor {
public:
    bool porArchivo() const override { return false; }

    QString descripcion(const QString& direccion) const override
    {
        QUrl url(direccion);
        if (!url.isValid())
            return direccion;
        url.setPassword({});
        QUrlQuery consulta(url);
        consulta.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(consulta);
        return url.toString(QUrl::RemovePassword);
    }

    QSqlDatabase abrir(const QString& conexion, const QString& direccion) const override
    {
        return abrirCon(conexion, direccion, false);
    }

    bool soloLectura(QSqlDatabase& base) const override
    {
        QSqlQuery consulta(base);
        return consulta.exec(QStringLiteral("SELECT pg_is_in_recovery() OR current_setting('default_transaction_read_only') = 'on'"))
            && consulta.next() && consulta.value(0).toBool();
    }

    bool esErrorSoloLectura(const QSqlError& error) const override
    {
        return error.nativeErrorCode() == QLatin1String("25006");
    }

    bool esConexionPerdida(QSqlDatabase& base, const QSqlError& error) const override
    {
        // The server's own reasons for ending a session reach the driver before it notices
        // that the connection is closed; a cut network it notices at once.
        static const QStringList fin{QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03"),
                                     QStringLiteral("57P05"), QStringLiteral("25P03")};
        const QString codigo = error.nativeErrorCode();
        return !base.isOpen() || codigo.startsWith(QLatin1String("08")) || fin.contains(codigo);
    }

    QSqlDatabase abrirSoloLectura(const QString& conexion, const QString& direccion) const override
    {
        return abrirCon(conexion, direccion, true);
    }

    QString definicion(const ColumnaEsquema& c) const override
    {
        using T = ColumnaEsquema::Tipo;
        const QString nombres = QStringLiteral(" COLLATE ") + QLatin1String(kComparacion);
        QString tipo;
        switch (c.tipo) {
        // An identity's sequence never goes back: a deleted row's key never comes again.
        case T::Clave: tipo = QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"); break;
        // The program checks the lengths where they count, as on a file, whose engine keeps
        // any length: the server keeps them too.
        case T::Texto: tipo = QStringLiteral("VARCHAR") + nombres; break;
        case T::TextoLibre: tipo = QStringLiteral("TEXT") + nombres; break;
        case T::Entero: tipo = QStringLiteral("INTEGER"); break;
        case T::Real: tipo = QStringLiteral("DOUBLE PRECISION"); break;
        case T::Logico: tipo = QStringLiteral("BOOLEAN NOT NULL DEFAULT FALSE"); break;
        case T::Fecha: tipo = QStringLiteral("TIMESTAMP"); break;
        case T::Binario: tipo = QStringLiteral("BYTEA"); break;
        }
        QString texto = c.nombre + QLatin1Char(' ') + tipo;
        if (!c.defecto.isEmpty())
            texto += QStringLiteral(" DEFAULT ") + c.defecto;
        return texto;
    }

    QString empezarEscritura() const override { return QStringLiteral("BEGIN"); }

    QString empezarLectura() const override
    {
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }

    QString bloquearEscritura() const override
    {
        return QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kBloqueoEscritura);
    }

    QStringList preparacion() const override
    {
        return {QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'und-u-ks-level2', "
                               "deterministic = false)")
                    .arg(QLatin1String(kComparacion))};
    }

    void moverSecuencia(QSqlDatabase& base, const QString& tabla, const QString& clave) const override
    {
        // Names are folded to lower case as the unquoted names of the tables were.
        QSqlQuery consulta(base);
        consulta.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)")
                             .arg(tabla, clave));
        consulta.addBindValue(tabla.toLower());
        consulta.addBindValue(clave.toLower());
        if (!consulta.exec())
            throw TolvaError(errorBase(consulta.lastError()));
    }

    QString textoBinario(const QString& expresion) const override
    {
        return expresion + QStringLiteral(" COLLATE \"C\"");
    }

    std::optional<QStringList> tablas(QSqlDatabase& base) const override
    {
        return nombres(base, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                            "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
    }

    QStringList indices(QSqlDatabase& base) const override
    {
        return nombres(base, QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    }

    void conservarPrimeraFila(QSqlDatabase& base, const QString& tabla) const override
    {
        QSqlQuery consulta(base);
        if (!consulta.exec(QStringLiteral("DELETE FROM %1 WHERE ctid <> (SELECT MIN(ctid) FROM %1)").arg(tabla)))
            throw TolvaError(errorBase(consulta.lastError()));
    }

    // A server's database is not a file: its backup and restore copy rows.
    std::unique_ptr<Retencion> retenerArchivo(const QString& direccion) const override
    {
        throw TolvaError(sinArchivo(direccion));
    }
    void colocarSiNoExiste(const QString&, const QString& direccion) const override
    {
        throw TolvaError(sinArchivo(direccion));
    }
    void reemplazarArchivo(const QString&, const QString& direccion) const override
    {
        throw TolvaError(sinArchivo(direccion));
    }

private:
    QString sinArchivo(const QString& direccion) const
    {
        return QStringLiteral("La base de datos del servidor %1 no es un archivo.").arg(descripcion(direccion));
    }

    QSqlDatabase abrirCon(const QString& conexion, const QString& direccion, bool soloLeer) const
    {
        const Direccion d = interpretar(direccion);
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            throw TolvaError(QStringLiteral("Falta el controlador de PostgreSQL de Qt (QPSQL, paquete libqt6sql6-psql): "
                                            "no se puede usar el servidor %1.")
                                 .arg(descripcion(direccion)));
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conexion);
        try {
            base.setHostName(d.servidor);
            if (d.puerto >= 0)
                base.setPort(d.puerto);
            base.setDatabaseName(d.base);
            base.setUserName(d.usuario);
            base.setPassword(d.clave);
            base.setConnectOptions(d.opciones.join(QLatin1Char(';')));
            if (!base.open())
                throw TolvaError(QStringLiteral("No se pudo conectar con el servidor de base de datos %1: %2")
                                     .arg(descripcion(direccion), base.lastError().text().trimmed()));
            ejecutar(base, QStringLiteral("SET lock_timeout = '%1'").arg(QLatin1String(kEsperaBloqueo)));
            if (soloLeer)
                ejecutar(base, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        } catch (...) {
            olvidarConexion(base, conexion);
            throw;
        }
        return base;
    }
};

} // namespace

const Motor& Motor::servidor()
{
    static const MotorPostgres postgres;
    return postgres;
}
