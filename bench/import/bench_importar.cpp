// Imports a generated file of N blanks (40 unless given) and prints two sets of figures.
//
// In process: the wall time of ImportarCP::importar per blank, the summed time of the
// external tools it ran and the ratio of the two. The tools are the floor: the
// program's own work (reading outputs, decoding, writing rows) is what the ratio shows
// above 1.
//
// Whole process: the wall time of `tolva importar` run as a program (start-up, database,
// everything) against the same tool calls run bare from here (pdfinfo, pdftotext, one
// pdfimages per blank and one convert per barcode picture, with the import's argument
// lists), summed. The ratio is what a user pays above the tools. Beside the wall times
// it prints processor times (the program with every process it started), which a busy
// machine disturbs far less.
//
//   bench_importar [BLANCOS] [--repeticiones R] [--fixtures CARPETA] [--tolva PROGRAMA]

#include "data/Carpetas.h"
#include "data/Prompts.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "import/ImportarCP.h"
#include "import/zbar.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

const QString kTitular = QStringLiteral("AGROPECUARIA DE PRUEBA S.A.");
const QString kCUIT = QStringLiteral("30-71234567-1");

class PromptsBench : public Prompts {
public:
    void mensaje(const QString&, const QString& texto, Icono icono) override
    {
        if (icono != Icono::Informacion)
            QTextStream(stderr) << texto << Qt::endl;
    }
    bool pregunta(const QString&, const QString&, Icono) override { return true; }
    QStringList elegirArchivosAbrir(const DialogoArchivo&, bool) override { return {}; }
    QString elegirArchivoGuardar(const DialogoArchivo&) override { return {}; }
    QString elegirCarpeta(const QString&) override { return {}; }
    bool abrirConEscritorio(const QString&) override { return true; }
};

class VistaBench : public VistaImportar {
public:
    explicit VistaBench(qint64 titular) : titular_(titular) {}
    qint64 titularActual() override { return titular_; }
    QString filtroTitular() override { return kTitular; }
    void seleccionarTitular(const QString&) override {}

private:
    qint64 titular_;
};

// A step that fails ends the benchmark (caught in main, so temporary folders go away).
struct Fallo {
    QString texto;
    int codigo = 2;
};

[[noreturn]] void fallar(const QString& texto, int codigo = 2)
{
    throw Fallo{texto, codigo};
}

// Processor time (user + system) of the children that have ended, in milliseconds; -1
// where the platform does not tell.
double cpuHijos()
{
#ifdef Q_OS_UNIX
    rusage uso{};
    if (getrusage(RUSAGE_CHILDREN, &uso) != 0)
        return -1;
    return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3 + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
#else
    return -1;
#endif
}

// Wall time and processor time of a run, in milliseconds. The processor time counts the
// program and every process it started: on a busy machine it moves far less than the wall.
struct Tiempo {
    double pared = 0;
    double cpu = 0;
    int llamadas = 0;
    Tiempo& operator+=(const Tiempo& otro)
    {
        pared += otro.pared;
        cpu += otro.cpu;
        llamadas += otro.llamadas;
        return *this;
    }
};

// Runs a program to its end; its standard output goes to `salida` when given. A program
// that fails ends the benchmark.
Tiempo correr(const QString& programa, const QStringList& argumentos, const QString& salida = {},
              const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment())
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setStandardInputFile(QProcess::nullDevice());
    proceso.setStandardOutputFile(salida.isEmpty() ? QProcess::nullDevice() : salida);
    const double cpuAntes = cpuHijos();
    QElapsedTimer reloj;
    reloj.start();
    proceso.start(programa, argumentos);
    const bool terminado = proceso.waitForFinished(-1);
    const double pared = reloj.nsecsElapsed() / 1e6;
    if (!terminado || proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0)
        fallar(QStringLiteral("%1 %2 falló: %3")
                   .arg(programa, argumentos.join(QLatin1Char(' ')), QString::fromLocal8Bit(proceso.readAllStandardError())));
    return {pared, cpuHijos() - cpuAntes, 1};
}

// Removes the files of the work folder, as the import does (untimed: it is not tool work).
void vaciar(const QString& carpeta, const QStringList& archivos)
{
    for (const QString& archivo : archivos)
        if (QFile::exists(carpeta + archivo) && !QFile::remove(carpeta + archivo))
            fallar(QStringLiteral("No se pudo borrar %1.").arg(carpeta + archivo));
}

// The import's tool calls, bare: the work it cannot do without. The tools find the work
// folder as the import leaves it for them: empty at the start, without the pictures of
// the page before.
Tiempo herramientasSolas(const HerramientasImportar& h, const QString& pdf, int blancos, const QString& carpeta)
{
    const QString w = carpeta + QLatin1Char('/');
    vaciar(w, QDir(w).entryList(QDir::Files | QDir::Hidden | QDir::System));
    Tiempo t;
    t += correr(h.pdfinfo, {pdf}, w + QStringLiteral("datos.txt"));
    t += correr(h.pdftotext, {pdf, w + QStringLiteral("alltext.txt")});
    for (int k = 0; k < blancos; ++k) {
        const QString n = QString::number(4 * k + 1);
        vaciar(w, {QStringLiteral("-000.pbm"), QStringLiteral("-001.pbm"), QStringLiteral("000.png"), QStringLiteral("001.png")});
        t += correr(h.pdfimages, {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, w});
        t += correr(h.convert, {QStringLiteral("-negate"), QStringLiteral("-crop"), QStringLiteral("335x40+0+9"),
                                w + QStringLiteral("-000.pbm"), w + QStringLiteral("000.png")});
        t += correr(h.convert, {QStringLiteral("-negate"), QStringLiteral("-crop"), QStringLiteral("380x40+0+9"),
                                w + QStringLiteral("-001.pbm"), w + QStringLiteral("001.png")});
    }
    return t;
}

void enProceso(QTextStream& out, const QString& pdf, int blancos, int repeticiones)
{
    const QString datos = Carpetas::carpetaDatos();
    QDir().mkpath(Carpetas::carpetaTrabajo(datos));
    Td d;
    d.conectar(datos);
    const qint64 titular = d.Insertar(QStringLiteral("Titulares"),
                                      {{QStringLiteral("TitularNombre"), kTitular}, {QStringLiteral("TitularCUIT"), kCUIT}});
    PromptsBench prompts;
    VistaBench vista(titular);

    out << QStringLiteral("En proceso: importación de %1 blancos (%2 páginas), %3 repeticiones\n")
               .arg(blancos)
               .arg(4 * blancos)
               .arg(repeticiones);
    out << "rep  pared_total_ms  pared_por_blanco_ms  herramientas_ms  herramientas_por_blanco_ms  llamadas  cociente\n";
    double mejorCociente = 1e9;
    double sumaPared = 0;
    double sumaHerr = 0;
    for (int r = 1; r <= repeticiones; ++r) {
        ImportarCP importacion(d, prompts, vista, datos);
        if (!importacion.verificarHerramientas())
            fallar(QStringLiteral("Faltan herramientas de la importación."));
        QElapsedTimer reloj;
        reloj.start();
        const bool ok = importacion.importar({pdf});
        const double pared = reloj.nsecsElapsed() / 1e6;
        if (!ok)
            fallar(QStringLiteral("La importación falló."), 1);
        const double herramientas = importacion.nanosegundosHerramientas() / 1e6;
        const double cociente = pared / herramientas;
        mejorCociente = std::min(mejorCociente, cociente);
        sumaPared += pared;
        sumaHerr += herramientas;
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                   .arg(r)
                   .arg(pared, 0, 'f', 1)
                   .arg(pared / blancos, 0, 'f', 2)
                   .arg(herramientas, 0, 'f', 1)
                   .arg(herramientas / blancos, 0, 'f', 2)
                   .arg(importacion.llamadasHerramientas())
                   .arg(cociente, 0, 'f', 3);
        out.flush();
    }
    out << QStringLiteral("media: pared por blanco %1 ms, herramientas por blanco %2 ms, cociente %3 (mejor %4)\n")
               .arg(sumaPared / repeticiones / blancos, 0, 'f', 2)
               .arg(sumaHerr / repeticiones / blancos, 0, 'f', 2)
               .arg(sumaPared / sumaHerr, 0, 'f', 3)
               .arg(mejorCociente, 0, 'f', 3);
}

void procesoCompleto(QTextStream& out, const QString& tolva, const QString& pdf, int blancos, int repeticiones)
{
    QTemporaryDir appdata;
    QTemporaryDir trabajo;
    if (!appdata.isValid() || !trabajo.isValid())
        fallar(QStringLiteral("No se pudo crear una carpeta temporal."));
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("APPDATA"), appdata.path());
    correr(tolva, {QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social"), kTitular, QStringLiteral("--cuit"), kCUIT},
           {}, entorno);
    const HerramientasImportar h = HerramientasImportar::buscar();
    const QStringList orden{QStringLiteral("importar"), QStringLiteral("--titular"), kTitular,
                            QStringLiteral("--si-duplicado"), pdf};

    out << QStringLiteral("\nProceso completo: %1 importar (%2 blancos) contra las mismas herramientas solas, %3 "
                          "repeticiones\n")
               .arg(QDir::toNativeSeparators(tolva))
               .arg(blancos)
               .arg(repeticiones);
    out << "rep  proceso_ms  solas_ms  cociente  cpu_proceso_ms  cpu_solas_ms  cociente_cpu  llamadas_solas\n";
    Tiempo sumaProceso;
    Tiempo sumaSolas;
    double mejorCociente = 1e9;
    double minimoProceso = 1e18;
    double minimoSolas = 1e18;
    for (int r = 1; r <= repeticiones; ++r) {
        // Both sides in every round, taking turns at going first, so that a busy moment
        // of the machine weighs on both alike.
        Tiempo solas;
        Tiempo proceso;
        if (r % 2 == 1) {
            solas = herramientasSolas(h, pdf, blancos, trabajo.path());
            proceso = correr(tolva, orden, {}, entorno);
        } else {
            proceso = correr(tolva, orden, {}, entorno);
            solas = herramientasSolas(h, pdf, blancos, trabajo.path());
        }
        mejorCociente = std::min(mejorCociente, proceso.pared / solas.pared);
        minimoProceso = std::min(minimoProceso, proceso.pared);
        minimoSolas = std::min(minimoSolas, solas.pared);
        sumaProceso += proceso;
        sumaSolas += solas;
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                   .arg(r)
                   .arg(proceso.pared, 0, 'f', 1)
                   .arg(solas.pared, 0, 'f', 1)
                   .arg(proceso.pared / solas.pared, 0, 'f', 3)
                   .arg(proceso.cpu, 0, 'f', 1)
                   .arg(solas.cpu, 0, 'f', 1)
                   .arg(proceso.cpu / solas.cpu, 0, 'f', 3)
                   .arg(solas.llamadas);
        out.flush();
    }
    out << QStringLiteral("media: proceso por blanco %1 ms, herramientas solas por blanco %2 ms, cociente %3 (mejor %4)\n")
               .arg(sumaProceso.pared / repeticiones / blancos, 0, 'f', 2)
               .arg(sumaSolas.pared / repeticiones / blancos, 0, 'f', 2)
               .arg(sumaProceso.pared / sumaSolas.pared, 0, 'f', 3)
               .arg(mejorCociente, 0, 'f', 3);
    // On a shared machine the fastest round of each side is the one least disturbed.
    out << QStringLiteral("mínimos: proceso por blanco %1 ms, herramientas solas por blanco %2 ms, cociente %3\n")
               .arg(minimoProceso / blancos, 0, 'f', 2)
               .arg(minimoSolas / blancos, 0, 'f', 2)
               .arg(minimoProceso / minimoSolas, 0, 'f', 3);
    if (sumaSolas.cpu > 0)
        out << QStringLiteral("procesador: proceso por blanco %1 ms, herramientas solas por blanco %2 ms, cociente %3\n")
                   .arg(sumaProceso.cpu / repeticiones / blancos, 0, 'f', 2)
                   .arg(sumaSolas.cpu / repeticiones / blancos, 0, 'f', 2)
                   .arg(sumaProceso.cpu / sumaSolas.cpu, 0, 'f', 3);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments();
    int blancos = 40;
    int repeticiones = 3;
    QString fixtures = QStringLiteral(TOLVA_FIXTURES);
    QString tolva = QStringLiteral(TOLVA_PROGRAMA);
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--repeticiones") && i + 1 < args.size())
            repeticiones = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QStringLiteral("--fixtures") && i + 1 < args.size())
            fixtures = args.at(++i);
        else if (args.at(i) == QStringLiteral("--tolva") && i + 1 < args.size())
            tolva = args.at(++i);
        else
            blancos = std::max(1, args.at(i).toInt());
    }

    QTemporaryDir temporal;
    qputenv("APPDATA", temporal.path().toLocal8Bit());
    const QString pdf = temporal.filePath(QStringLiteral("lote_%1.pdf").arg(blancos));
    QProcess generador;
    generador.start(QStringLiteral("python3"),
                    {fixtures + QStringLiteral("/make_blanks.py"), pdf, QStringLiteral("--cuit"), QStringLiteral("30712345671"),
                     QStringLiteral("--name"), kTitular, QStringLiteral("--expiry"),
                     QStringLiteral("31/12/2012"), QStringLiteral("--blanks"), QString::number(blancos),
                     QStringLiteral("--first-number"), QStringLiteral("553000100000"), QStringLiteral("--first-cee"),
                     QStringLiteral("71234567100000")});
    if (!generador.waitForFinished(-1) || generador.exitCode() != 0) {
        QTextStream(stderr) << "make_blanks.py falló: " << generador.readAllStandardError() << Qt::endl;
        return 2;
    }

    try {
        zbar::cargar();
        enProceso(out, pdf, blancos, repeticiones);
        procesoCompleto(out, tolva, pdf, blancos, repeticiones);
    } catch (const Fallo& f) {
        out.flush();
        QTextStream(stderr) << f.texto << Qt::endl;
        return f.codigo;
    } catch (const TolvaError& e) {
        out.flush();
        QTextStream(stderr) << e.texto() << Qt::endl;
        return 2;
    }
    return 0;
}
