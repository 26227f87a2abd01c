/*
 * Gives each test a throwaway data environment: the constructor points APPDATA into a temporary
 * folder and, when TOLVA_PRUEBA_PG is set, creates a new PostgreSQL schema and points TOLVA_BASE
 * at it through the URI's search_path option; only then does it create and connect the Td module.
 * The destructor runs in reverse order: it releases the module, restores both variables and drops
 * every schema it created. The helpers insert rows through Td::Insertar, and contar,
 * contenidoBase, volcado and impedir let tests read or break the database in both the file and the
 * server case.
 */
#include "support/EntornoPrueba.h"

#include "data/Carpetas.h"

#include "data/Esquema.h"
#include "data/Motor.h"
#include "data/TolvaError.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char* const kServidorPruebas = "TOLVA_PRUEBA_PG";

// Runs one statement on the test server's database, outside any test's schema.
void enServidorDePruebas(const QString& sql)
{
    // The inner block ends the QSqlDatabase and QSqlQuery objects before removeDatabase, which Qt
    // expects when a connection is removed.
    const QString conexion = QStringLiteral("pruebas-servidor");
    {
        QSqlDatabase base = Motor::servidor().abrir(conexion, qEnvironmentVariable(kServidorPruebas));
        QSqlQuery consulta(base);
        const bool hecho = consulta.exec(sql);
        // The error text is taken before the query is reset, because resetting discards it.
        const QString motivo = consulta.lastError().text();
        consulta = QSqlQuery();
        base.close();
        if (!hecho)
            throw TolvaError(motivo);
    }
    QSqlDatabase::removeDatabase(conexion);
}

// A schema never used before on the server: the process and its own count.
QString esquemaNuevo()
{
    // The process id plus a per-process count keeps names distinct across parallel test processes,
    // e.g. prueba_4321_1, then prueba_4321_2.
    static int cuenta = 0;
    const QString nombre = QStringLiteral("prueba_%1_%2").arg(QCoreApplication::applicationPid()).arg(++cuenta);
    // A leftover schema of the same name is dropped first; raising client_min_messages hides the
    // notice that DROP IF EXISTS gives when there is nothing to drop.
    enServidorDePruebas(QStringLiteral("SET client_min_messages = warning; DROP SCHEMA IF EXISTS %1 CASCADE").arg(nombre));
    enServidorDePruebas(QStringLiteral("CREATE SCHEMA %1").arg(nombre));
    return nombre;
}

QString direccionEsquema(const QString& esquema)
{
    QUrl url(qEnvironmentVariable(kServidorPruebas));
    QUrlQuery consulta(url);
    // The libpq options parameter makes the server resolve unqualified table names in this schema;
    // any query items already in the URI are kept.
    consulta.addQueryItem(QStringLiteral("options"), QStringLiteral("-csearch_path=") + esquema);
    url.setQuery(consulta);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

bool EntornoPrueba::enServidor()
{
    return !qEnvironmentVariableIsEmpty(kServidorPruebas);
}

QString EntornoPrueba::baseVaciaEnServidor()
{
    // The schema is recorded before the URI is built, so the destructor drops it.
    esquemas_ << esquemaNuevo();
    return direccionEsquema(esquemas_.last());
}

EntornoPrueba::EntornoPrueba()
    : appDataAnterior_(qgetenv("APPDATA")), baseAnterior_(qgetenv("TOLVA_BASE"))
{
    // Replaced before the folders are made and the module is created, which follow in this order.
    qputenv("APPDATA", temporal_.path().toLocal8Bit());
    if (enServidor())
        qputenv("TOLVA_BASE", baseVaciaEnServidor().toUtf8());
    QDir().mkpath(carpetaTrabajo());
    d_ = std::make_unique<Td>();
    conectar();
}

EntornoPrueba::~EntornoPrueba()
{
    // The module goes first so that its connection is closed before its schema is dropped.
    d_.reset();
    qputenv("APPDATA", appDataAnterior_);
    // TOLVA_BASE is only restored when the constructor set it.
    if (enServidor())
        qputenv("TOLVA_BASE", baseAnterior_);
    for (const QString& esquema : std::as_const(esquemas_)) {
        try {
            // DROP is used without IF EXISTS; a failure only produces a warning, so the destructor
            // never throws.
            enServidorDePruebas(QStringLiteral("SET client_min_messages = warning; DROP SCHEMA %1 CASCADE").arg(esquema));
        } catch (const TolvaError& error) {
            qWarning("No se pudo borrar el esquema %s: %s", qPrintable(esquema), qPrintable(error.texto()));
        }
    }
}

QString EntornoPrueba::carpetaDatos() const
{
    return Carpetas::carpetaDatos();
}

QString EntornoPrueba::archivoBase() const
{
    return carpetaDatos() + QStringLiteral("ADODB/cp.mdb");
}

QString EntornoPrueba::carpetaTrabajo() const
{
    return Carpetas::carpetaTrabajo(carpetaDatos());
}

void EntornoPrueba::conectar()
{
    d_->conectar(carpetaDatos());
}

qint64 EntornoPrueba::agregarTitular(const QString& nombre, const QString& cuit, const QString& cpdata)
{
    return d_->Insertar(QStringLiteral("Titulares"), {{QStringLiteral("TitularNombre"), nombre},
                                                      {QStringLiteral("TitularCUIT"), cuit},
                                                      {QStringLiteral("CPdata"), cpdata}});
}

qint64 EntornoPrueba::agregarArchivo(qint64 titularID, const QString& nombre, const QDate& fecha)
{
    return d_->Insertar(QStringLiteral("ArchivosCP"), {{QStringLiteral("ArchivoCPNombre"), nombre},
                                                       {QStringLiteral("ArchivoCPFecha"), fecha},
                                                       {QStringLiteral("ArchivoCPTitularID"), titularID}});
}

qint64 EntornoPrueba::agregarBlanco(qint64 archivoID, const QString& numero, bool procesada, int estado,
                                    const QString& vencimiento)
{
    return d_->Insertar(QStringLiteral("CPxArchivo"), {{QStringLiteral("CPxArchivoArchivoCPID"), archivoID},
                                                       {QStringLiteral("CPxArchivoProcesada"), procesada},
                                                       {QStringLiteral("CPxArchivoEstado"), estado},
                                                       {QStringLiteral("CPxArchivoCP"), numero},
                                                       {QStringLiteral("CPxArchivoVENC"), vencimiento}});
}

qint64 EntornoPrueba::agregarCarta(qint64 blancoID, qint64 titularID, const QString& numero)
{
    return d_->Insertar(QStringLiteral("CP"), {{QStringLiteral("CPArchivoID"), blancoID},
                                               {QStringLiteral("CPTitularID"), titularID},
                                               {QStringLiteral("CPNumero"), numero}});
}

int EntornoPrueba::contar(const QString& tabla, const QString& condicion, const QVariantList& valores)
{
    // The table and condition are spliced into the text, while the values are bound:
    // contar("Titulares", "TitularCUIT = ?", {cuit}) runs SELECT COUNT(*) FROM Titulares WHERE
    // TitularCUIT = ?.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabla;
    if (!condicion.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicion;
    return d_->valorUnico(sql, valores).toInt();
}

QByteArray EntornoPrueba::contenidoBase()
{
    if (!enServidor()) {
        QFile archivo(archivoBase());
        // An unreadable file yields a fixed marker, so comparing two reads still gives a definite
        // answer.
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("<no se pudo leer>");
    }
    return volcado(*d_).join(QLatin1Char('\n')).toUtf8();
}

QStringList EntornoPrueba::archivosDeBase()
{
    return enServidor() ? QStringList() : QStringList{QStringLiteral("cp.mdb")};
}

void EntornoPrueba::impedir(const QString& operacion, const QString& tabla, const QString& motivo, const QString& condicion)
{
    // A process-wide count gives each planted trigger its own name, e.g. impedir_1, impedir_2.
    static int cuenta = 0;
    const QString nombre = QStringLiteral("impedir_%1").arg(++cuenta);
    if (!enServidor()) {
        // The file database uses an inline trigger whose RAISE(ABORT) cancels the statement; the
        // condition becomes an optional WHEN clause.
        d_->ejecutar(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                         .arg(nombre, operacion, tabla, condicion.isEmpty() ? QString() : QStringLiteral("WHEN ") + condicion, motivo));
        return;
    }
    // A BEFORE row trigger that returns NULL silently skips the operation, and NEW is NULL on
    // DELETE, so OLD is returned there to let unmatched rows go through.
    const QString fila = operacion == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    // PostgreSQL needs a trigger function, which here takes the same name as the trigger.
    d_->ejecutar(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %2 THEN "
                                "RAISE EXCEPTION '%3'; END IF; RETURN %4; END $$")
                     .arg(nombre, condicion.isEmpty() ? QStringLiteral("TRUE") : condicion, motivo, fila));
    d_->ejecutar(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                     .arg(nombre, operacion, tabla));
}

QStringList volcado(Td& d)
{
    QStringList lineas;
    for (const TablaEsquema& tabla : Esquema::tablas()) {
        const QString clave = Esquema::clave(tabla.nombre);
        QSqlQuery consulta(d.adoCP());
        if (!consulta.exec(QStringLiteral("SELECT * FROM %1").arg(tabla.nombre)
                           + (clave.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + clave))) {
            // A table that cannot be read becomes a line of its own instead of stopping the dump.
            lineas << tabla.nombre + QStringLiteral(": ") + consulta.lastError().text();
            continue;
        }
        while (consulta.next()) {
            QStringList celdas;
            for (int i = 0; i < consulta.record().count(); ++i) {
                const QVariant v = consulta.value(i);
                // NULL gets a marker so it differs from an empty string; bytes, such as pictures,
                // become hex.
                celdas << (v.isNull() ? QStringLiteral("<null>")
                                      : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                            : textoGuardado(v));
            }
            lineas << tabla.nombre + QStringLiteral(": ") + celdas.join(QStringLiteral(" | "));
        }
    }
    return lineas;
}

QString textoGuardado(const QVariant& valor)
{
    // This normalises server values to the file's form: a boolean becomes "1" or "0", and
    // 2026-01-15T00:00 becomes "2026-01-15".
    if (valor.typeId() == QMetaType::Bool)
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (valor.typeId() == QMetaType::QDateTime && valor.toDateTime().time() == QTime(0, 0))
        return valor.toDateTime().date().toString(Qt::ISODate);
    return valor.toString();
}

QString carpetaFixtures()
{
    // TOLVA_FIXTURES is a macro defined outside this file.
    return QStringLiteral(TOLVA_FIXTURES);
}
