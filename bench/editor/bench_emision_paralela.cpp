// Several workstations emitting from one shared batch at the same time, as `tolva emitir`
// programs: on the local file and on a PostgreSQL server, in a synthetic database of the
// usual size plus one shared batch of 400 blanks. First one program, then four at once,
// each taking one of the next available blanks (as clerks do, so that two sometimes take
// the same one and one is refused) until the batch is used up. Checks that every blank was
// emitted exactly once and that the waybills stored equal the successful emissions; prints
// emissions per second, and the batch list's and the report query's times on each engine.
//
//   bench_emision_paralela [--servidor URI] [--blancos N] [--procesos K] [--chica]
//
// The server's URI may also come from TOLVA_BENCH_PG; the bench works in a schema of its
// own there, dropped at the end. Without a URI only the file is measured.
#include "generar/BaseSintetica.h"
#include "generar/PromptsBanco.h"

#include "app/ListaArchivos.h"
#include "browse/ConsultaReportes.h"
#include "data/Motor.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

namespace {

// One stream shared by every function below, so progress and failures come out in order.
QTextStream out(stdout);

// A free-text waybill: the master names are not needed for the timing.
const char* const kDatos =
    "{\"ctg\": \"12345678\", \"cosecha\": \"2025/2026\", \"peso_bruto\": \"45000\", \"peso_tara\": \"15000\","
    " \"peso_neto\": \"30000\", \"km\": \"512\", \"observaciones\": \"Carga de prueba emitida a la par desde varios puestos\"}";

// One statement on the server's database, outside the bench's schema.
void enServidor(const QString& uri, const QString& sql)
{
    // The database handle and the query live in an inner block. The error text is copied before
    // the query is released and the connection closed, so no handle is left when removeDatabase
    // runs. A failed statement throws a TolvaError with the server's message.
    const QString conexion = QStringLiteral("bench-servidor");
    {
        QSqlDatabase base = Motor::servidor().abrir(conexion, uri);
        QSqlQuery consulta(base);
        const bool hecho = consulta.exec(sql);
        const QString motivo = consulta.lastError().text();
        consulta = QSqlQuery();
        base.close();
        if (!hecho)
            throw TolvaError(motivo);
    }
    QSqlDatabase::removeDatabase(conexion);
}

// Adds libpq's options parameter with a search_path, so the programs' unqualified tables resolve
// in the bench's schema. For example, a plain URI to a base gains
// ?options=-csearch_path=bench_4321 in encoded form.
QString conEsquema(const QString& uri, const QString& esquema)
{
    QUrl url(uri);
    QUrlQuery consulta(url);
    consulta.addQueryItem(QStringLiteral("options"), QStringLiteral("-csearch_path=") + esquema);
    url.setQuery(consulta);
    return url.toString(QUrl::FullyEncoded);
}

// The shared batch of the first holder: `blancos` available blanks numbered from `primero`.
qint64 loteCompartido(Td& d, int blancos, qint64 primero)
{
    // The batch and all its blanks go in as one transaction. The two barcode images are made once
    // and stored in every blank.
    Transaccion transaccion(d);
    const QByteArray cp = imagenBarras(335, 1);
    const QByteArray cee = imagenBarras(380, 2);
    const qint64 archivo = d.Insertar(QStringLiteral("ArchivosCP"), {{QStringLiteral("ArchivoCPNombre"), QStringLiteral("compartido.pdf")},
                                                                    {QStringLiteral("ArchivoCPFecha"), QDate(2026, 3, 1)},
                                                                    {QStringLiteral("ArchivoCPTitularID"), 1}});
    // Blank i gets CP number primero + i, and its CEE is that number plus a constant offset. medir
    // advances primero by blancos after each batch, so two batches never share a number.
    for (int i = 0; i < blancos; ++i)
        d.Insertar(QStringLiteral("CPxArchivo"), {{QStringLiteral("CPxArchivoArchivoCPID"), archivo},
                                                  {QStringLiteral("CPxArchivoProcesada"), false},
                                                  {QStringLiteral("CPxArchivoEstado"), -1},
                                                  {QStringLiteral("CPxArchivoCP"), QString::number(primero + i)},
                                                  {QStringLiteral("CPxArchivoCEE"), QString::number(81234567890000 + primero + i)},
                                                  {QStringLiteral("CPxArchivoVENC"), QStringLiteral("31/12/2027")},
                                                  {QStringLiteral("CPxArchivoImgCP"), cp},
                                                  {QStringLiteral("CPxArchivoImgCEE"), cee}});
    transaccion.confirmar();
    return archivo;
}

// bien turns false on any failure that is not a refusal, and on duplicate keys.
struct Resultado {
    int exitos = 0;
    int rechazos = 0;   // refused because another program took the blank first
    double segundos = 0;
    bool bien = true;
};

// Runs `procesos` programs at a time until the batch has no available blank.
class Emisores {
public:
    Emisores(Td& d, const QProcessEnvironment& entorno, const QString& tolva, const QString& carpeta)
        : d_(d), entorno_(entorno), tolva_(tolva), carpeta_(carpeta)
    {
    }

    // Each slot holds one running program. Running slots are polled, finished ones are classified
    // and emptied, and an empty slot gets a new program while the batch still has an available
    // blank. The loop ends when a full pass finds nothing running and starts nothing, so the
    // programs still running after the batch runs out are still collected. The seed is fixed, but
    // which blanks get picked still depends on timing.
    Resultado correr(qint64 archivo, int procesos)
    {
        Resultado r;
        QSet<qint64> claves;
        QRandomGenerator azar(7);
        std::vector<std::unique_ptr<QProcess>> puestos(procesos);
        QElapsedTimer reloj;
        reloj.start();
        bool agotado = false;
        int intento = 0;
        for (;;) {
            bool alguno = false;
            for (auto& puesto : puestos) {
                if (puesto && puesto->state() != QProcess::NotRunning) {
                    // The 2 ms wait paces the polling instead of spinning the processor.
                    puesto->waitForFinished(2);
                    alguno = true;
                    continue;
                }
                if (puesto) {
                    const QString err = QString::fromUtf8(puesto->readAllStandardError());
                    // A success prints the stored key on its first output line. The set of keys
                    // later shows whether two programs reported the same one.
                    if (puesto->exitStatus() == QProcess::NormalExit && puesto->exitCode() == 0) {
                        ++r.exitos;
                        claves << QString::fromUtf8(puesto->readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).toLongLong();
                    } else if (err.contains(QStringLiteral("no está disponible"))) {
                        ++r.rechazos;
                    } else {
                        out << "Falló una emisión: " << err << Qt::endl;
                        r.bien = false;
                    }
                    puesto.reset();
                }
                if (agotado)
                    continue;
                const QString numero = elegir(archivo, azar);
                // Only an empty query ends the starts. A blank that a running program is emitting
                // may still be picked again, which is how refusals arise.
                if (numero.isEmpty()) {
                    agotado = true;
                    continue;
                }
                puesto = std::make_unique<QProcess>();
                puesto->setProcessEnvironment(entorno_);
                // Output files cycle through 64 names, cp1 … cp63 then cp0, so at most 64 PDFs
                // stay on disk.
                puesto->start(tolva_, {QStringLiteral("emitir"), QStringLiteral("--cp"), numero, QStringLiteral("--datos"),
                                       carpeta_ + QStringLiteral("/datos.json"), QStringLiteral("--aunque-falten"),
                                       QStringLiteral("--si"), QStringLiteral("--salida"),
                                       carpeta_ + QStringLiteral("/cp%1.pdf").arg(++intento % 64)});
                alguno = true;
            }
            if (!alguno)
                break;
        }
        r.segundos = reloj.nsecsElapsed() / 1e9;
        // Duplicate keys collapse in the set, so fewer keys than successes means two emissions
        // reported the same waybill.
        if (claves.size() != r.exitos) {
            out << "Dos emisiones dieron la misma clave." << Qt::endl;
            r.bien = false;
        }
        return r;
    }

private:
    // One of the next few available blanks, as a clerk picks one from the list.
    QString elegir(qint64 archivo, QRandomGenerator& azar)
    {
        // Takes the up to 8 lowest-numbered available blanks and picks one of them at random;
        // bounded(filas) gives 0 … filas − 1.
        d_.AbrirConsulta(d_.qmyAUX,
                         QStringLiteral("SELECT CPxArchivoCP FROM CPxArchivo WHERE CPxArchivoArchivoCPID = ?"
                                        " AND CPxArchivoProcesada = FALSE AND CPxArchivoEstado = -1"
                                        " ORDER BY CPxArchivoID LIMIT 8"),
                         {archivo});
        const int filas = d_.qmyAUX.filas();
        return filas == 0 ? QString() : d_.qmyAUX.valor(int(azar.bounded(filas)), 0).toString();
    }

    Td& d_;
    QProcessEnvironment entorno_;
    QString tolva_;
    QString carpeta_;
};

// Every blank of the batch emitted once, and as many waybills as successful emissions.
bool verificar(Td& d, qint64 archivo, int blancos, const Resultado& r)
{
    // The batch key is a number from the database, pasted into the subquery shared by the first
    // two counts.
    const QString enLote = QStringLiteral(" IN (SELECT CPxArchivoID FROM CPxArchivo WHERE CPxArchivoArchivoCPID = %1)").arg(archivo);
    const int cartas = d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM CP WHERE CPArchivoID") + enLote).toInt();
    const int distintas = d.valorUnico(QStringLiteral("SELECT COUNT(DISTINCT CPArchivoID) FROM CP WHERE CPArchivoID") + enLote).toInt();
    const int emitidos = d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM CPxArchivo WHERE CPxArchivoArchivoCPID = ?"
                                                     " AND CPxArchivoProcesada = TRUE"),
                                      {archivo})
                             .toInt();
    // The run passes when nothing unexpected failed, there is one stored waybill per success,
    // every blank has its own waybill and is marked emitted, and the successes equal the blanks.
    // For example, 400 blanks with 12 refusals means 412 programs and 400 successes.
    const bool bien = r.bien && cartas == r.exitos && distintas == blancos && emitidos == blancos && r.exitos == blancos;
    out << QStringLiteral("    verificación: %1 cartas guardadas, %2 blancos con carta, %3 marcados emitidos de %4: %5\n")
               .arg(cartas)
               .arg(distintas)
               .arg(emitidos)
               .arg(blancos)
               .arg(bien ? QStringLiteral("cada blanco una sola vez") : QStringLiteral("FALLA"));
    return bien;
}

// Median of five runs, in milliseconds.
double milisegundos(const std::function<void()>& paso)
{
    QVector<double> tiempos;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        paso();
        tiempos << reloj.nsecsElapsed() / 1e6;
    }
    return mediana(tiempos);
}

// One engine: the synthetic database, the lists' times, then the emissions.
bool medir(const QString& nombre, const std::optional<QString>& servidor, const TamanoBase& tamano, int blancos,
           int procesos, const QString& tolva)
{
    out << "== " << nombre << " ==" << Qt::endl;
    // The temporary folder holds datos.json, which every program reads, as well as the data folder
    // and the PDFs, and it is removed with them when medir returns.
    QTemporaryDir carpeta;
    QFile datos(carpeta.filePath(QStringLiteral("datos.json")));
    if (!datos.open(QIODevice::WriteOnly) || datos.write(kDatos) < 0 || !datos.flush())
        throw TolvaError(QStringLiteral("No se pudo escribir datos.json"));
    datos.close();
    const QString carpetaDatos = carpeta.path() + QStringLiteral("/Tolva/");
    Td d;
    // Without a server, the engine is the local file under the data folder.
    d.conectarA(carpetaDatos, servidor.value_or(carpetaDatos + QStringLiteral("ADODB/cp.mdb")));
    QElapsedTimer reloj;
    reloj.start();
    out << "  Base: " << generarBaseSintetica(d, tamano) << " (" << reloj.elapsed() / 1000.0 << " s)" << Qt::endl;
    out << QStringLiteral("  Lista de archivos (Todos): %1 ms; consulta de reportes: %2 ms\n")
               .arg(milisegundos([&] { ListaArchivos::abrir(d, ListaArchivos::kTodos, ListaArchivos::kTodos); }), 0, 'f', 1)
               .arg(milisegundos([&] { ConsultaReportes::abrir(d, {}); }), 0, 'f', 1);
    d.qmyArchivosCP.cerrar();

    // The programs inherit the bench's environment with the same APPDATA. TOLVA_BASE is the
    // server's URI or "local", and offscreen means they need no display.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("APPDATA"), carpeta.path());
    entorno.insert(QStringLiteral("TOLVA_BASE"), servidor.value_or(QStringLiteral("local")));
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Emisores emisores(d, entorno, tolva, carpeta.path());
    bool bien = true;
    qint64 primero = 559000000000;
    // One run with one program, then one with procesos programs, each on a fresh batch. With
    // --procesos 1, both runs use a single program.
    for (const int k : {1, procesos}) {
        const qint64 archivo = loteCompartido(d, blancos, primero);
        primero += blancos;
        const Resultado r = emisores.correr(archivo, k);
        // Emissions per second divide the successes by the run's wall time, refusals and polling
        // included.
        out << QStringLiteral("  %1 %2: %3 emisiones en %4 s, %5 emisiones por segundo (%6 rechazadas: otro programa "
                              "tomó el blanco)\n")
                   .arg(k)
                   .arg(k == 1 ? QStringLiteral("programa") : QStringLiteral("programas a la par"))
                   .arg(r.exitos)
                   .arg(r.segundos, 0, 'f', 1)
                   .arg(r.exitos / r.segundos, 0, 'f', 2)
                   .arg(r.rechazos);
        out.flush();
        // verificar is called before the && with bien, so it always runs and prints, even after an
        // earlier failure.
        bien = verificar(d, archivo, blancos, r) && bien;
    }
    return bien;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A flag at index 0 is the program name and does not count; a flag with no value after it
    // gives the default.
    const auto opcion = [&](const QString& nombre, const QString& porDefecto) {
        const int i = args.indexOf(nombre);
        return i > 0 && i + 1 < args.size() ? args.at(i + 1) : porDefecto;
    };
    const QString uri = opcion(QStringLiteral("--servidor"), qEnvironmentVariable("TOLVA_BENCH_PG"));
    // Zero or non-numeric values are raised to 1.
    const int blancos = std::max(1, opcion(QStringLiteral("--blancos"), QStringLiteral("400")).toInt());
    const int procesos = std::max(1, opcion(QStringLiteral("--procesos"), QStringLiteral("4")).toInt());
    TamanoBase tamano;
    if (args.contains(QStringLiteral("--chica")))
        tamano = {5, 100, 5000, 3000};
    // The path of the tolva program is set when the bench is built.
    const QString tolva = QStringLiteral(TOLVA_PROGRAMA);
    try {
        bool bien = medir(QStringLiteral("Archivo local (SQLite)"), std::nullopt, tamano, blancos, procesos, tolva);
        if (uri.isEmpty()) {
            out << "Sin servidor: indique --servidor URI o TOLVA_BENCH_PG para medir PostgreSQL." << Qt::endl;
        } else {
            // The schema name carries the process id, so two benches on the same server do not
            // share tables.
            const QString esquema = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
            enServidor(uri, QStringLiteral("CREATE SCHEMA %1").arg(esquema));
            try {
                bien = medir(QStringLiteral("Servidor PostgreSQL"), conEsquema(uri, esquema), tamano, blancos, procesos, tolva)
                       && bien;
            } catch (...) {
                enServidor(uri, QStringLiteral("SET client_min_messages = warning; DROP SCHEMA %1 CASCADE").arg(esquema));
                throw;
            }
            enServidor(uri, QStringLiteral("SET client_min_messages = warning; DROP SCHEMA %1 CASCADE").arg(esquema));
        }
        // The exit status is 1 when any engine's verification failed.
        return bien ? 0 : 1;
    } catch (const TolvaError& error) {
        out << error.texto() << Qt::endl;
        return 1;
    }
}
