/*
 * Adds the command-line order "reportes". It runs the report browser's query with filters taken
 * from options, then either prints the result as tab-separated text or writes it to a spreadsheet
 * through the browser's own export flow. ordenesReportes declares the options and hands over
 * reportes as the handler. reportes checks the options, connects, opens ConsultaReportes and
 * builds a grid model over d.qmyReportes. For --xlsx, exportar wraps the console prompts in
 * PromptsExportar so that the interactive dialogs of ExportarExcel::exportar are answered from the
 * command line.
 */
#include "app/Cli.h"

#include "app/PromptsConsola.h"
#include "browse/ConsultaReportes.h"
#include "browse/ExportarExcel.h"
#include "data/ModeloGrilla.h"
#include "data/datamodule.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

#include <numeric>

namespace {

using ConsultaReportes::Lista;

// The option of each filter list, in the lists' order.
const char* const kOpciones[ConsultaReportes::kCantidadListas] = {"titular", "campana", "grano", "procedencia",
                                                                  "lugar-destino", "cp"};

// The export's dialogs answered by the order: the file is the one given, the question
// whether to replace it is answered by --si (it comes first, and only when the file
// exists), any other question No; messages go to stderr.
class PromptsExportar : public Prompts {
public:
    // Installs an answerer on the shared console for as long as this object lives: the first
    // question gets reemplazar and every later one gets No. reemplazar must already be false when
    // the file does not exist, because the first question is then the completion one ("desea abrir
    // el archivo ahora?").
    PromptsExportar(PromptsConsola& consola, const QString& ruta, bool reemplazar)
        : consola_(consola), ruta_(ruta)
    {
        bool primera = true;
        // The mutable lambda keeps its own copy of primera, so the count of questions lives in the
        // answerer itself.
        consola_.setRespuesta([primera, reemplazar](const QString&, const QString&) mutable {
            const bool si = primera && reemplazar;
            primera = false;
            return si;
        });
    }
    // Clears the answerer, so questions asked after the export no longer receive these scripted
    // replies.
    ~PromptsExportar() override { consola_.setRespuesta({}); }

    void mensaje(const QString& titulo, const QString& texto, Icono icono) override
    {
        consola_.mensaje(titulo, texto, icono);
    }
    bool pregunta(const QString& titulo, const QString& texto, Icono icono) override
    {
        return consola_.pregunta(titulo, texto, icono);
    }
    QStringList elegirArchivosAbrir(const DialogoArchivo&, bool) override { return {}; }
    // The save dialog is answered with the absolute path given to the order; the other pickers
    // return empty.
    QString elegirArchivoGuardar(const DialogoArchivo&) override { return ruta_; }
    QString elegirCarpeta(const QString&) override { return {}; }
    bool abrirConEscritorio(const QString& ruta) override { return consola_.abrirConEscritorio(ruta); }

private:
    PromptsConsola& consola_;
    QString ruta_;
};

// Each filter option that is set fills its list's slot; unset options leave their slot untouched.
// Example: --grano Soja --cp 123 fills slots 2 and 5.
ConsultaReportes::Pedido pedidoDe(const QCommandLineParser& p)
{
    ConsultaReportes::Pedido pedido;
    for (int i = 0; i < ConsultaReportes::kCantidadListas; ++i) {
        const QString opcion = QString::fromLatin1(kOpciones[i]);
        if (p.isSet(opcion))
            pedido.filtros[std::size_t(i)] = p.value(opcion);
    }
    return pedido;
}

// Returns 1 when puedeEscribir refuses the target or when the export ends false. On success it
// prints the absolute path and returns 0.
int exportar(ContextoCli& c, const QCommandLineParser& p, const ModeloGrilla& modelo)
{
    // Made absolute so that the write check, the answered dialog and the printed line all name the
    // same file.
    const QString ruta = QFileInfo(p.value(QStringLiteral("xlsx"))).absoluteFilePath();
    const bool reemplazar = p.isSet(QStringLiteral("si"));
    if (!c.puedeEscribir({ruta}, reemplazar))
        return 1;
    // Every column in model order and every row in fetched order, since no on-screen reordering or
    // hiding applies here. Example: a five-column model gives columnas {0,1,2,3,4}.
    QVector<int> columnas(modelo.columnCount());
    std::iota(columnas.begin(), columnas.end(), 0);
    QVector<int> filas(modelo.rowCount());
    std::iota(filas.begin(), filas.end(), 0);
    // Yes goes to the replace question only when --si was given and the file exists now; otherwise
    // the first question would be the completion one, and it must get No.
    PromptsExportar prompts(c.prompts, ruta, reemplazar && QFileInfo::exists(ruta));
    if (!ExportarExcel::exportar(prompts, ConsultaReportes::tablaExportar(modelo, columnas, filas)))
        return 1;
    c.out << ruta << '\n';
    return 0;
}

int reportes(ContextoCli& c, const QCommandLineParser& p)
{
    // --si without --xlsx is rejected before any connection is made.
    if (p.isSet(QStringLiteral("si")) && !p.isSet(QStringLiteral("xlsx"))) {
        c.err << QStringLiteral("--si solo vale con --xlsx ARCHIVO.\n");
        return 1;
    }
    if (!c.conectar())
        return 1;
    ConsultaReportes::abrir(c.d, pedidoDe(p));
    const ModeloGrilla modelo(&c.d.qmyReportes, ConsultaReportes::columnas());
    if (p.isSet(QStringLiteral("xlsx")))
        return exportar(c, p, modelo);
    c.out << textoTabulado(modelo);
    return 0;
}

} // namespace

QVector<OrdenCli> ordenesReportes()
{
    return {
        {QStringLiteral("reportes"),
         QStringLiteral("[--titular N] [--campana C] [--grano G] [--procedencia P] [--lugar-destino L] [--cp NUMERO] "
                        "[--xlsx ARCHIVO [--si]]"),
         QStringLiteral("Lista las Cartas de Porte emitidas como el navegador de reportes, separadas por tabulaciones, "
                        "o las exporta a una planilla."),
         [](QCommandLineParser& p) {
             // ayudas and valores are indexed like kOpciones, so entry i describes option i.
             const QString ayudas[ConsultaReportes::kCantidadListas] = {
                 QStringLiteral("Solo las de este titular."),
                 QStringLiteral("Solo las de esta campaña."),
                 QStringLiteral("Solo las de este grano."),
                 QStringLiteral("Solo las de esta procedencia."),
                 QStringLiteral("Solo las de este lugar de destino."),
                 QStringLiteral("Solo la de este número."),
             };
             const QString valores[ConsultaReportes::kCantidadListas] = {
                 QStringLiteral("N"), QStringLiteral("C"), QStringLiteral("G"),
                 QStringLiteral("P"), QStringLiteral("L"), QStringLiteral("NUMERO")};
             for (int i = 0; i < ConsultaReportes::kCantidadListas; ++i)
                 p.addOption({QString::fromLatin1(kOpciones[i]), ayudas[i], valores[i]});
             p.addOption({QStringLiteral("xlsx"), QStringLiteral("Escribe la lista en esta planilla."),
                          QStringLiteral("ARCHIVO")});
             p.addOption({QStringLiteral("si"), QStringLiteral("Reemplaza la planilla si ya existe.")});
         },
         reportes},
    };
}
