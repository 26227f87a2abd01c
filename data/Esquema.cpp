/*
 * Defines Tolva's tables and columns and applies them to a database through a Motor, which
 * supplies the engine-specific SQL. crear builds the whole schema in one transaction under the
 * engine's write lock. actualizar first checks that the file is a Tolva database, then adds the
 * columns and indexes that older databases lack, writing only when something is missing.
 * copiarFilas moves every row from one database into another, possibly of a different engine. The
 * column list also serves lookups of keys and text lengths.
 */
#include "data/Esquema.h"

#include "data/TolvaError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>
#include <functional>

namespace {

using T = ColumnaEsquema::Tipo;

// Names compare without regard to case, keys are never reused, booleans start false:
// the engine's column definitions say how.
QVector<TablaEsquema> definirTablas()
{
    // The third value is the length of a Texto column and the fourth the column's default
    // (CPxArchivoEstado starts at -1). Estado and tBitacora have no Clave column. Tables are
    // created and copied in the order listed here.
    return {
        {"Titulares", {
            {"TitularID", T::Clave}, {"TitularNombre", T::Texto, 120}, {"TitularCUIT", T::Texto, 13},
            {"CPdata", T::Texto, 50}, {"TitularDomicilioReal", T::Texto, 100},
            {"TitularDomicilioRealLocalidadID", T::Entero}, {"TitularDomicilioLegal", T::Texto, 100},
            {"TitularDomicilioLegalLocalidadID", T::Entero}, {"TitularTelefono", T::Texto, 100}
        }},
        {"ArchivosCP", {
            {"ArchivoCPID", T::Clave}, {"ArchivoCPNombre", T::Texto, 255}, {"ArchivoCPFecha", T::Fecha},
            {"ArchivoCPTitularID", T::Entero}, {"ArchivoCPNotas", T::Texto, 255}
        }},
        {"CPxArchivo", {
            {"CPxArchivoID", T::Clave}, {"CPxArchivoArchivoCPID", T::Entero}, {"CPxArchivoNombre1", T::Texto, 50},
            {"CPxArchivoNombre2", T::Texto, 50}, {"CPxArchivoNombre3", T::Texto, 50},
            {"CPxArchivoNombre4", T::Texto, 50}, {"CPxArchivoProcesada", T::Logico},
            {"CPxArchivoEstado", T::Entero, 0, "-1"}, {"CPxArchivoCP", T::Texto, 20},
            {"CPxArchivoCEE", T::Texto, 20}, {"CPxArchivoVENC", T::Texto, 15},
            {"CPxArchivoObservaciones", T::Texto, 200}, {"CPxArchivoImgCP", T::Binario},
            {"CPxArchivoImgCEE", T::Binario}
        }},
        {"CP", {
            {"CPID", T::Clave}, {"CPArchivoID", T::Entero}, {"CPNumero", T::Texto, 20}, {"CPTitularID", T::Entero},
            {"CPFechaCarga", T::Fecha}, {"CPCTG", T::Texto, 50}, {"CPIntermediarioID", T::Entero},
            {"CPRemitenteID", T::Entero}, {"CPCorredorID", T::Entero}, {"CPRepresentanteID", T::Entero},
            {"CPDestinatarioID", T::Entero}, {"CPDestinoID", T::Entero}, {"CPTransportistaID", T::Entero},
            {"CPChoferID", T::Entero}, {"CPGranoID", T::Entero}, {"CPTipoID", T::Entero}, {"CPCosecha", T::Texto, 9},
            {"CPContrato", T::Texto, 50}, {"CPPesadaDestino", T::Logico}, {"CPKgEstimado", T::Entero},
            {"CPCalidad", T::Entero}, {"CPBruto", T::Entero}, {"CPTara", T::Entero}, {"CPNeto", T::Entero},
            {"CPObservaciones", T::TextoLibre}, {"CPProcedenciaID", T::Entero}, {"CPLugarDestinoID", T::Entero},
            {"CPPagadorFleteID", T::Entero}, {"CPEstablecimiento", T::Texto, 50}, {"CPCamionID", T::Texto, 6},
            {"CPAcopladoID", T::Texto, 6}, {"CPKm", T::Entero}, {"CPFletePagado", T::Texto, 1},
            {"CPFletePagar", T::Texto, 1}, {"CPTarifa", T::Real}, {"CPTarifaReferencia", T::Real}
        }},
        {"Estado", {
            {"EstadoTitular", T::TextoLibre}, {"EstadoVer", T::TextoLibre}, {"EstadoDPI", T::Entero},
            {"EstadoOptimizarImpresion", T::Entero}
        }},
        {"Intermediarios", {
            {"IntermediarioID", T::Clave}, {"IntermediarioNombre", T::Texto, 50},
            {"IntermediarioCUIT", T::Texto, 13}
        }},
        {"RemitentesComerciales", {
            {"RemitenteID", T::Clave}, {"RemitenteNombre", T::Texto, 50}, {"RemitenteCUIT", T::Texto, 13}
        }},
        {"Corredores", {
            {"CorredorID", T::Clave}, {"CorredorNombre", T::Texto, 50}, {"CorredorCUIT", T::Texto, 13}
        }},
        {"Representantes", {
            {"RepresentanteID", T::Clave}, {"RepresentanteNombre", T::Texto, 50},
            {"RepresentanteCUIT", T::Texto, 13}
        }},
        {"Destinos", {
            {"DestinoID", T::Clave}, {"DestinoNombre", T::Texto, 50}, {"DestinoCUIT", T::Texto, 13}
        }},
        {"Destinatarios", {
            {"DestinatarioID", T::Clave}, {"DestinatarioNombre", T::Texto, 50}, {"DestinatarioCUIT", T::Texto, 13},
            {"DestinatarioDomicilio", T::Texto, 100}, {"DestinatarioDomicilioLocalidadID", T::Entero}
        }},
        {"Transportistas", {
            {"TransportistaID", T::Clave}, {"TransportistaNombre", T::Texto, 50},
            {"TransportistaCUIT", T::Texto, 13}, {"TransportistaDomicilio", T::Texto, 100},
            {"TransportistaDomicilioLocalidadID", T::Entero}
        }},
        {"Choferes", {
            {"ChoferID", T::Clave}, {"ChoferNombre", T::Texto, 50}, {"ChoferCUIT", T::Texto, 13},
            {"ChoferCamion", T::Texto, 6}, {"ChoferAcoplado", T::Texto, 6}
        }},
        {"Granos", {
            {"GranoID", T::Clave}, {"GranoNombre", T::Texto, 50}
        }},
        {"Tipos", {
            {"TipoID", T::Clave}, {"TipoNombre", T::Texto, 50}
        }},
        {"Pagadores", {
            {"PagadorID", T::Clave}, {"PagadorNombre", T::Texto, 50}
        }},
        {"Procedencias", {
            {"ProcedenciaID", T::Clave}, {"ProcedenciaDireccion", T::Texto, 100},
            {"ProcedenciaLocalidadID", T::Entero}, {"ProcedenciaEstablecimiento", T::Texto, 50}
        }},
        {"LugaresDestino", {
            {"LugarDestinoID", T::Clave}, {"LugarDestinoNombre", T::Texto, 100},
            {"LugarDestinoLocalidadID", T::Entero}
        }},
        {"Localidades", {
            {"LocalidadID", T::Clave}, {"LocalidadNombre", T::Texto, 50}, {"LocalidadProvinciaID", T::Entero}
        }},
        {"Provincias", {
            {"ProvinciaID", T::Clave}, {"ProvinciaNombre", T::Texto, 50}
        }},
        {"Usuarios", {
            {"UsuarioID", T::Clave}, {"UsuarioNombre", T::Texto, 50}, {"UsuarioApellido", T::Texto, 50},
            {"UsuarioLogin", T::Texto, 50}, {"UsuarioClave", T::Texto, 50}
        }},
        {"tBitacora", {
            {"cTipo", T::TextoLibre}, {"cTabla", T::TextoLibre}, {"cIDTabla", T::Entero},
            {"cDescripcion", T::TextoLibre}, {"cFecha", T::Fecha}, {"cOperador", T::Entero}
        }},
    };
}

// The columns that older databases lack, in this order; the first one alone decides.
const char* const kColumnasNuevasCPxArchivo[] = {"CPxArchivoCP", "CPxArchivoCEE", "CPxArchivoVENC",
                                                 "CPxArchivoObservaciones", "CPxArchivoImgCP", "CPxArchivoImgCEE"};

// These two are made only by crear, for a new database. They have no IF NOT EXISTS, and actualizar
// neither runs nor checks them.
const char* const kIndices[] = {
    "CREATE INDEX CPxArchivoArchivoCPID ON CPxArchivo (CPxArchivoArchivoCPID)",
    "CREATE INDEX CPArchivoID ON CP (CPArchivoID)",
};

// The batch list counts the blanks of every batch; this index holds all it reads, so the
// rows with their images are never touched for it.
const char* const kIndiceResumen =
    "CREATE INDEX IF NOT EXISTS CPxArchivoResumen ON CPxArchivo (CPxArchivoArchivoCPID, CPxArchivoProcesada,"
    " CPxArchivoEstado, CPxArchivoCP, CPxArchivoVENC)";
// actualizar makes the summary index only when all five of these columns exist.
const char* const kColumnasResumen[] = {"CPxArchivoArchivoCPID", "CPxArchivoProcesada", "CPxArchivoEstado",
                                        "CPxArchivoCP", "CPxArchivoVENC"};
// The import asks whether a file's first CEE was imported before: without this index
// that question reads every blank with its pictures.
const char* const kIndiceCEE = "CREATE INDEX IF NOT EXISTS CPxArchivoPorCEE ON CPxArchivo (CPxArchivoCEE)";
// The report browser's list and two of its filter lists, read in the order of an index so
// the engine sorts nothing: the waybills by loading date (ties by key, which the index holds
// too), the harvests, and the number of every imported blank.
const char* const kIndicesReportes[][2] = {
    {"CPPorFechaCarga", "CREATE INDEX IF NOT EXISTS CPPorFechaCarga ON CP (CPFechaCarga)"},
    {"CPPorCosecha", "CREATE INDEX IF NOT EXISTS CPPorCosecha ON CP (CPCosecha)"},
    {"CPxArchivoPorNumero", "CREATE INDEX IF NOT EXISTS CPxArchivoPorNumero ON CPxArchivo (CPxArchivoCP)"},
};

// Every failure throws, so inside ejecutarTodo one failed statement rolls back the whole batch.
void ejecutar(QSqlDatabase& base, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery consulta(base);
    // A statement without values runs as it is: a server prepares no schema statement.
    if (valores.isEmpty()) {
        if (!consulta.exec(sql))
            throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(consulta.lastError().text()));
        return;
    }
    if (!consulta.prepare(sql))
        throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(consulta.lastError().text()));
    for (const QVariant& valor : valores)
        consulta.addBindValue(valor);
    if (!consulta.exec())
        throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(consulta.lastError().text()));
}

// Gives the first column of the first row, or a null QVariant when the query returns no rows.
QVariant valor(QSqlDatabase& base, const QString& sql)
{
    QSqlQuery consulta(base);
    if (!consulta.exec(sql))
        throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(consulta.lastError().text()));
    return consulta.next() ? consulta.value(0) : QVariant();
}

// Rolls the transaction back; empty when it worked, else what failed. The caller closes a
// connection whose transaction could not be ended.
QString deshacer(QSqlDatabase& base)
{
    if (base.rollback())
        return {};
    return QStringLiteral(" No se pudo deshacer la transacción: %1").arg(base.lastError().text());
}

// Runs the statements in one transaction: all of them or none. The database's write lock
// comes first, so that two programs changing the schema at once follow one another.
void ejecutarTodo(QSqlDatabase& base, const Motor& motor, const std::function<void()>& sentencias)
{
    // The transaction is opened before the write lock is taken, so the lock is held until commit
    // or rollback.
    if (!base.transaction())
        throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(base.lastError().text()));
    try {
        // An engine whose bloquearEscritura is empty takes no lock here; the query is run through
        // valor, since a locking statement may return a row.
        if (!motor.bloquearEscritura().isEmpty())
            valor(base, motor.bloquearEscritura());
        sentencias();
    } catch (const TolvaError& error) {
        throw TolvaError(error.texto() + deshacer(base));
    } catch (...) {
        deshacer(base);
        throw;
    }
    if (!base.commit()) {
        const QString motivo = base.lastError().text();
        // The rollback is still attempted after a failed commit, and its failure, if any, is
        // appended to the reason.
        throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(motivo) + deshacer(base));
    }
}

// Whether the upgrade adds this column to an older database.
bool esColumnaNueva(const QString& tabla, const QString& columna)
{
    // For CP only CPTarifaReferencia is new; for CPxArchivo, the six listed columns are.
    if (tabla == QStringLiteral("CP"))
        return columna == QStringLiteral("CPTarifaReferencia");
    if (tabla != QStringLiteral("CPxArchivo"))
        return false;
    return std::any_of(std::begin(kColumnasNuevasCPxArchivo), std::end(kColumnasNuevasCPxArchivo),
                       [&](const char* nueva) { return columna == QLatin1String(nueva); });
}

const TablaEsquema& tabla(const QString& nombre)
{
    // Here the table name must match exactly, unlike the case-insensitive lookups against the
    // database; an unknown name throws.
    for (const TablaEsquema& t : Esquema::tablas())
        if (t.nombre == nombre)
            return t;
    throw TolvaError(QStringLiteral("La tabla %1 no es de Tolva.").arg(nombre));
}

const ColumnaEsquema& columna(const QString& tablaNombre, const QString& nombre)
{
    for (const ColumnaEsquema& c : tabla(tablaNombre).columnas)
        if (c.nombre == nombre)
            return c;
    throw TolvaError(QStringLiteral("La tabla %1 no tiene la columna %2.").arg(tablaNombre, nombre));
}

QString crearTabla(const TablaEsquema& t, const Motor& motor)
{
    QStringList definiciones;
    // Each column is written by the engine's definicion, so Granos becomes "CREATE TABLE Granos
    // (<def of GranoID>, <def of GranoNombre>)".
    for (const ColumnaEsquema& c : t.columnas)
        definiciones << motor.definicion(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.nombre, definiciones.join(QStringLiteral(", ")));
}

void agregarColumna(QSqlDatabase& base, const Motor& motor, const QString& tablaNombre, const QString& nombre)
{
    ejecutar(base, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(tablaNombre, motor.definicion(columna(tablaNombre, nombre))));
}

} // namespace

namespace Esquema {

const QVector<TablaEsquema>& tablas()
{
    // Built once, on the first call, and shared by every later caller.
    static const QVector<TablaEsquema> lista = definirTablas();
    return lista;
}

QString clave(const QString& nombre)
{
    // The first Clave column of the table; empty for Estado and tBitacora, and a throw for a name
    // not in the schema.
    for (const ColumnaEsquema& c : tabla(nombre).columnas)
        if (c.tipo == ColumnaEsquema::Tipo::Clave)
            return c.nombre;
    return {};
}

const QStringList& provincias()
{
    // The provinces are inserted in this order by crear.
    static const QStringList lista = {
        "BUENOS AIRES", "CAPITAL FEDERAL", "CATAMARCA", "CHACO", "CHUBUT", "CORDOBA", "CORRIENTES",
        "ENTRE RIOS", "FORMOSA", "JUJUY", "LA PAMPA", "LA RIOJA", "MENDOZA", "MISIONES", "NEUQUEN",
        "RIO NEGRO", "SALTA", "SAN JUAN", "SAN LUIS", "SANTA CRUZ", "SANTA FE", "SANTIAGO DEL ESTERO",
        "TIERRA DEL FUEGO", "TUCUMAN"};
    return lista;
}

void crear(QSqlDatabase& base, const Motor& motor)
{
    ejecutarTodo(base, motor, [&] {
        // Another program may have made them while this one waited for the lock.
        const std::optional<QStringList> presentes = motor.tablas(base);
        // A database with any table at all is left as it is, even when some of Tolva's tables are
        // missing. Only a null answer (tables unreadable) or an empty list goes on to create.
        if (presentes && !presentes->isEmpty())
            return;
        // The engine's preparatory statements run before any table exists.
        for (const QString& sentencia : motor.preparacion())
            ejecutar(base, sentencia);
        for (const TablaEsquema& t : tablas())
            ejecutar(base, crearTabla(t, motor));
        for (const char* indice : kIndices)
            ejecutar(base, QString::fromLatin1(indice));
        for (const QString& provincia : provincias())
            ejecutar(base, QStringLiteral("INSERT INTO Provincias (ProvinciaNombre) VALUES (?)"), {provincia});
    });
}

QStringList columnas(QSqlDatabase& base, const QString& tabla)
{
    // An engine that folds unquoted names to lower case keeps the table and its columns
    // under those names; they are given back as the schema spells them.
    QSqlRecord registro = base.record(tabla);
    // The lower-case retry finds tables that an engine stored under folded names.
    if (registro.isEmpty())
        registro = base.record(tabla.toLower());
    QStringList propios;
    for (const TablaEsquema& t : tablas())
        if (t.nombre.compare(tabla, Qt::CaseInsensitive) == 0)
            for (const ColumnaEsquema& c : t.columnas)
                propios << c.nombre;
    QStringList nombres;
    for (int i = 0; i < registro.count(); ++i) {
        const QString nombre = registro.fieldName(i);
        // The escaped pattern with the case option matches a whole schema name ignoring case, so
        // "cpxarchivocp" comes back as "CPxArchivoCP". Names the schema does not have keep the
        // engine's spelling.
        const qsizetype propio = propios.indexOf(QRegularExpression(QRegularExpression::escape(nombre),
                                                                     QRegularExpression::CaseInsensitiveOption));
        nombres << (propio >= 0 ? propios.at(propio) : nombre);
    }
    return nombres;
}

bool tieneColumna(QSqlDatabase& base, const QString& tabla, const QString& columna)
{
    return columnas(base, tabla).contains(columna, Qt::CaseInsensitive);
}

bool esBaseTolva(QSqlDatabase& base, const Motor& motor)
{
    const std::optional<QStringList> presentes = motor.tablas(base);
    // Tables that cannot be listed make the database count as not Tolva's.
    if (!presentes)
        return false;
    for (const TablaEsquema& t : tablas()) {
        // No operation of the program reads or writes this one.
        if (t.nombre == QStringLiteral("tBitacora"))
            continue;
        if (!presentes->contains(t.nombre, Qt::CaseInsensitive))
            return false;
        // Every column but those that the upgrade adds to an older database.
        const QStringList columnasPresentes = columnas(base, t.nombre);
        // A missing column fails the check unless it is one the upgrade adds, so an older database
        // still passes and can be upgraded.
        for (const ColumnaEsquema& columna : t.columnas)
            if (!columnasPresentes.contains(columna.nombre, Qt::CaseInsensitive) && !esColumnaNueva(t.nombre, columna.nombre))
                return false;
    }
    return true;
}

bool necesitaActualizacion(QSqlDatabase& base)
{
    // Either marker column missing means an upgrade; CPxArchivoCP stands for all six new
    // CPxArchivo columns.
    return !tieneColumna(base, QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoCP"))
           || !tieneColumna(base, QStringLiteral("CP"), QStringLiteral("CPTarifaReferencia"));
}

void actualizar(QSqlDatabase& base, const Motor& motor)
{
    // Only a database that is recognisably Tolva's is changed; another program's file
    // with a table of the same name stays as it is.
    if (!esBaseTolva(base, motor))
        throw TolvaError(QStringLiteral("La base de datos no tiene las tablas de Tolva."));
    // Nothing is written when nothing is missing: on a server another workstation may be
    // holding the write lock for a long import.
    const QStringList indices = motor.indices(base);
    // Only the summary, CEE and report indexes are checked, by name and ignoring case; the two
    // from kIndices are not.
    const bool faltaIndice = !indices.contains(QStringLiteral("CPxArchivoResumen"), Qt::CaseInsensitive)
        || !indices.contains(QStringLiteral("CPxArchivoPorCEE"), Qt::CaseInsensitive)
        || std::any_of(std::begin(kIndicesReportes), std::end(kIndicesReportes), [&](const auto& indice) {
               return !indices.contains(QLatin1String(indice[0]), Qt::CaseInsensitive);
           });
    // Returns without a transaction or lock only when no column and no index is missing and Estado
    // has at most one row. esBaseTolva has already made sure Estado exists for the count.
    if (!necesitaActualizacion(base) && !faltaIndice
        && valor(base, QStringLiteral("SELECT COUNT(*) FROM Estado")).toInt() <= 1)
        return;
    ejecutarTodo(base, motor, [&] {
        if (!tieneColumna(base, QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoCP"))) {
            // When CPxArchivoCP is absent all six columns are added in the listed order; when it
            // is present none of them is added.
            for (const char* nueva : kColumnasNuevasCPxArchivo)
                agregarColumna(base, motor, QStringLiteral("CPxArchivo"), QString::fromLatin1(nueva));
        }
        if (!tieneColumna(base, QStringLiteral("CP"), QStringLiteral("CPTarifaReferencia")))
            agregarColumna(base, motor, QStringLiteral("CP"), QStringLiteral("CPTarifaReferencia"));
        // The columns are read again after the additions, inside the same transaction, so the
        // checks below see them.
        const QStringList presentes = columnas(base, QStringLiteral("CPxArchivo"));
        const bool completas = std::all_of(std::begin(kColumnasResumen), std::end(kColumnasResumen),
            [&](const char* c) { return presentes.contains(QLatin1String(c), Qt::CaseInsensitive); });
        if (completas)
            ejecutar(base, QString::fromLatin1(kIndiceResumen));
        if (presentes.contains(QStringLiteral("CPxArchivoCEE"), Qt::CaseInsensitive))
            ejecutar(base, QString::fromLatin1(kIndiceCEE));
        // These run every time an upgrade runs; IF NOT EXISTS makes them do nothing where the
        // index is already there.
        for (const auto& indice : kIndicesReportes)
            ejecutar(base, QString::fromLatin1(indice[1]));
        // The settings are the first row of Estado; a table without key is addressed whole,
        // so any further row (never read) goes.
        if (!columnas(base, QStringLiteral("Estado")).isEmpty()
            && valor(base, QStringLiteral("SELECT COUNT(*) FROM Estado")).toInt() > 1)
            motor.conservarPrimeraFila(base, QStringLiteral("Estado"));
    });
}

void copiarFilas(QSqlDatabase& origen, const Motor& motorOrigen, QSqlDatabase& destino, const Motor& motorDestino)
{
    const std::optional<QStringList> presentes = motorOrigen.tablas(origen);
    if (!presentes)
        throw TolvaError(QStringLiteral("La base de datos de origen no se puede leer."));
    for (const TablaEsquema& t : tablas()) {
        // Every table of the destination is emptied, including those the origin lacks, so the
        // destination ends up with the origin's rows only.
        ejecutar(destino, QStringLiteral("DELETE FROM %1").arg(t.nombre));
        if (!presentes->contains(t.nombre, Qt::CaseInsensitive))
            continue;
        const QStringList columnasOrigen = columnas(origen, t.nombre);
        QVector<ColumnaEsquema> copiadas;
        QStringList nombres;
        QStringList marcas;
        // Only columns present both in the schema and in the origin are copied. From an older
        // origin without CPxArchivoCP, the six new columns are left to the destination's defaults.
        for (const ColumnaEsquema& c : t.columnas)
            if (columnasOrigen.contains(c.nombre, Qt::CaseInsensitive)) {
                copiadas << c;
                nombres << c.nombre;
                marcas << QStringLiteral("?");
            }
        QSqlQuery lectura(origen);
        // Forward-only reading lets each row be read once and not kept, which matters for tables
        // holding images.
        lectura.setForwardOnly(true);
        if (!lectura.exec(QStringLiteral("SELECT %1 FROM %2").arg(nombres.join(QLatin1Char(',')), t.nombre)))
            throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(lectura.lastError().text()));
        QSqlQuery escritura(destino);
        if (!escritura.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(t.nombre, nombres.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')))))
            throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(escritura.lastError().text()));
        while (lectura.next()) {
            for (int i = 0; i < copiadas.size(); ++i) {
                QVariant valor = lectura.value(i);
                // A file keeps its booleans as numbers; a server wants them as booleans.
                if (copiadas.at(i).tipo == ColumnaEsquema::Tipo::Logico && !valor.isNull())
                    valor = QVariant(valor.toBool());
                escritura.bindValue(i, valor);
            }
            if (!escritura.exec())
                throw TolvaError(QStringLiteral("Error de base de datos en la tabla %1: %2")
                                     .arg(t.nombre, escritura.lastError().text()));
        }
        // next() returns false both at the end and on an error; this check tells them apart.
        if (lectura.lastError().isValid())
            throw TolvaError(QStringLiteral("Error de base de datos: %1").arg(lectura.lastError().text()));
        const QString claveTabla = clave(t.nombre);
        // Rows are inserted with their own keys, so after the table is full the destination
        // engine's moverSecuencia is called for the key column; tables without a key skip it.
        if (!claveTabla.isEmpty())
            motorDestino.moverSecuencia(destino, t.nombre, claveTabla);
    }
}

int largo(const QString& tablaNombre, const QString& nombre)
{
    const ColumnaEsquema& c = columna(tablaNombre, nombre);
    // Only Texto columns have a length: largo("Titulares", "TitularCUIT") is 13, while TitularID
    // or a TextoLibre column gives 0; an unknown table or column throws.
    return c.tipo == ColumnaEsquema::Tipo::Texto ? c.largo : 0;
}

} // namespace Esquema
