// Emits 100 waybills in a row, as an office does, into a synthetic database of the usual
// size (50 holders, 2,000 batches, 100,000 blanks, 60,000 waybills): the time of each
// emission (drawing the four pages, writing the PDF, storing the row and marking the
// blank) and the size of a four-page file.
//
//   bench_emision [--cartas N] [--chica]
#include "generar/BaseSintetica.h"
#include "generar/PromptsBanco.h"

#include "data/Prompts.h"
#include "data/datamodule.h"
#include "editor/EmisionCP.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// A waybill with every box written, long names included.
DatosCP cartaLlena(int i)
{
    // Only the CTG and the party name change with i. All eight parties share one long name and
    // CUIT, and the observations overflow their three lines.
    DatosCP x;
    x.fechaCarga = QDate(2026, 3, 5);
    x.ctg = QStringLiteral("%1").arg(10000000 + i);
    x.titular = QStringLiteral("TITULAR 001 S.A.");
    x.cuitTitular = QStringLiteral("30-71234567-1");
    const QString nombre = QStringLiteral("Cooperativa Agrícola Ganadera «Güemes» Limitada N° %1").arg(i);
    for (DatosCP::Parte* parte : {&x.intermediario, &x.remitenteComercial, &x.corredor, &x.representante, &x.destinatario,
                                  &x.destino, &x.transportista, &x.chofer})
        *parte = {nombre, QStringLiteral("30-71234567-1")};
    x.grano = QStringLiteral("Soja");
    x.tipo = QStringLiteral("Grado 2");
    x.cosecha = QStringLiteral("2025/2026");
    x.contrato = QStringLiteral("Sin contrato");
    x.pesoBruto = QStringLiteral("45000");
    x.pesoTara = QStringLiteral("15000");
    x.pesoNeto = QStringLiteral("30000");
    x.observaciones = QStringLiteral("Carga de prueba con observaciones largas que ocupan las tres líneas del recuadro "
                                     "de observaciones y siguen más allá");
    x.establecimiento = QStringLiteral("La Esperanza");
    x.procedencia = {QStringLiteral("Ruta 9 km 512"), QStringLiteral("Ruta 9 km 512, acceso norte"),
                     QStringLiteral("Río Cuarto"), QStringLiteral("CORDOBA")};
    x.lugarDestino = {QStringLiteral("Puerto"), QStringLiteral("Terminal 6, Puerto General San Martín"),
                      QStringLiteral("Puerto General San Martín"), QStringLiteral("SANTA FE")};
    x.pagador = nombre;
    x.camion = QStringLiteral("AB123C");
    x.acoplado = QStringLiteral("EF456G");
    x.km = QStringLiteral("512");
    x.fletePagado = QStringLiteral("X");
    x.tarifa = QStringLiteral("85,50");
    x.tarifaReferencia = QStringLiteral("90,00");
    x.leyenda = true;
    return x;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is forced here, even when another platform is set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    // Defaults to 100 waybills when --cartas is absent.
    const int cuantas = argumentos.contains(QStringLiteral("--cartas"))
        ? argumentos.value(argumentos.indexOf(QStringLiteral("--cartas")) + 1).toInt()
        : 100;
    QTextStream out(stdout);
    QTemporaryDir carpeta;
    qputenv("APPDATA", carpeta.path().toLocal8Bit());
    Td d;
    // The database lives under the temporary folder and is gone when main returns.
    d.conectar(carpeta.path() + QStringLiteral("/Tolva/"));
    TamanoBase tamano;
    if (argumentos.contains(QStringLiteral("--chica")))
        tamano = {5, 100, 5000, 3000};
    QElapsedTimer reloj;
    reloj.start();
    out << "Base: " << generarBaseSintetica(d, tamano) << " (" << reloj.elapsed() / 1000.0 << " s)" << Qt::endl;

    // The available blanks of the first holder, as the editor takes them.
    d.AbrirConsulta(d.qmyAUX,
                    QStringLiteral("SELECT CPxArchivoID FROM CPxArchivo JOIN ArchivosCP ON ArchivoCPID = CPxArchivoArchivoCPID "
                                   "WHERE ArchivoCPTitularID = 1 AND CPxArchivoProcesada = FALSE AND CPxArchivoEstado = -1 "
                                   "ORDER BY CPxArchivoID LIMIT ?"),
                    {cuantas});
    // The list can hold fewer than cuantas blanks if the first holder has fewer available ones,
    // and the loop below emits only as many as it holds.
    QVector<qint64> blancos;
    for (int i = 0; i < d.qmyAUX.filas(); ++i)
        blancos << d.qmyAUX.valor(i, QStringLiteral("CPxArchivoID")).toLongLong();
    PromptsBanco prompts;
    QTemporaryDir salida;
    QVector<double> tiempos;
    qint64 tamanio = 0;
    for (int i = 0; i < blancos.size(); ++i) {
        EmisionCP::Pedido pedido;
        pedido.datos = cartaLlena(i);
        pedido.blancoID = blancos.at(i);
        pedido.titularID = 1;
        pedido.ruta = salida.filePath(QStringLiteral("CP%1.pdf").arg(i));
        // Odd emissions are optimized and even ones are not. The size reported comes from emission
        // 0, which is not optimized.
        pedido.opciones.optimizar = i % 2 == 1;
        // The clock restarts just before emitir, so it times nothing but the emission.
        reloj.restart();
        // A refused emission stops the bench with status 1 before any figure is printed.
        if (!EmisionCP::emitir(d, prompts, pedido)) {
            out << "La emisión " << i << " fue rechazada." << Qt::endl;
            return 1;
        }
        tiempos << reloj.nsecsElapsed() / 1e6;
        if (i == 0)
            tamanio = QFileInfo(pedido.ruta).size();
    }
    // A sorted copy gives the median and the maximum. With 100 emissions the median is the 51st
    // smallest, at index 50.
    std::vector<double> orden(tiempos.begin(), tiempos.end());
    std::sort(orden.begin(), orden.end());
    double suma = 0;
    for (double t : orden)
        suma += t;
    out << "Emisiones: " << orden.size() << " (la primera incluye cargar las letras y el formulario)\n";
    out << QStringLiteral("Por emisión: media %1 ms, mediana %2 ms, máximo %3 ms (objetivo < 150 ms)\n")
               .arg(suma / orden.size(), 0, 'f', 1)
               .arg(orden[orden.size() / 2], 0, 'f', 1)
               .arg(orden.back(), 0, 'f', 1);
    // KB here is bytes divided by 1024, with one decimal.
    out << QStringLiteral("Archivo de cuatro hojas: %1 KB (objetivo < 250 KB)\n").arg(tamanio / 1024.0, 0, 'f', 1);
    return 0;
}
