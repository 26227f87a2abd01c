// Times the report browser on a synthetic database (50 holders, 2,000 batches, 100,000
// blanks, 60,000 waybills, each naming a grain, parties and places): opening it in normal
// mode (the six lists, the query and the grid's model) and sorting the fetched rows by a
// text column and by a number column, as a title click does; and a filter of the
// correction mode's filter line.
//
//   bench_reportes [--vueltas N]
#include "generar/BaseSintetica.h"
#include "generar/PromptsBanco.h"

#include "browse/ConsultaReportes.h"
#include "browse/UReportes.h"
#include "data/Carpetas.h"
#include "data/Prompts.h"
#include "data/UGrilla.h"
#include "data/datamodule.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

// Returns milliseconds with their fraction; 1 250 000 ns gives 1.25.
double medir(const std::function<void()>& paso)
{
    QElapsedTimer reloj;
    reloj.start();
    paso();
    return reloj.nsecsElapsed() / 1e6;
}

// Rows of a name table; returns their keys.
QVector<qint64> nombres(Td& d, const QString& tabla, const QString& columna, const QString& patron, int cantidad,
                        const Td::Valores& extra = {})
{
    // Names are numbered from 1, so "Grano %1" with 12 gives Grano 1 … Grano 12. Each row also
    // gets the extra values, and the keys come back in insertion order.
    QVector<qint64> claves;
    for (int i = 0; i < cantidad; ++i) {
        Td::Valores valores{{columna, patron.arg(i + 1)}};
        claves << d.Insertar(tabla, valores + extra);
    }
    return claves;
}

// The synthetic waybills name only their holder: give them a grain, a harvest, parties and
// places, spread over realistic lists, so that every join finds a row.
void completarReferencias(Td& d)
{
    // All the inserts and the UPDATE belong to one transaction, which is committed only when
    // confirmar runs at the end.
    Transaccion transaccion(d);
    // Every locality is in province 6. Only the 8th and 12th localities are used, for all origins
    // and all destinations respectively.
    const QVector<qint64> localidades = nombres(d, QStringLiteral("Localidades"), QStringLiteral("LocalidadNombre"),
                                                QStringLiteral("Localidad %1"), 300,
                                                {{QStringLiteral("LocalidadProvinciaID"), 6}});
    nombres(d, QStringLiteral("Granos"), QStringLiteral("GranoNombre"), QStringLiteral("Grano %1"), 12);
    nombres(d, QStringLiteral("Tipos"), QStringLiteral("TipoNombre"), QStringLiteral("Grado %1"), 3);
    nombres(d, QStringLiteral("Pagadores"), QStringLiteral("PagadorNombre"), QStringLiteral("Pagador %1"), 200);
    nombres(d, QStringLiteral("Procedencias"), QStringLiteral("ProcedenciaDireccion"), QStringLiteral("Ruta %1 km 20"), 800,
            {{QStringLiteral("ProcedenciaLocalidadID"), localidades.at(7)}});
    nombres(d, QStringLiteral("LugaresDestino"), QStringLiteral("LugarDestinoNombre"), QStringLiteral("Terminal %1"), 150,
            {{QStringLiteral("LugarDestinoLocalidadID"), localidades.at(11)}});
    // The eight party tables get 600 rows each, all from the same long pattern with non-ASCII
    // characters, so sorting and filtering work on accented text.
    const char* const partes[][2] = {{"Intermediarios", "IntermediarioNombre"}, {"RemitentesComerciales", "RemitenteNombre"},
                                     {"Corredores", "CorredorNombre"}, {"Representantes", "RepresentanteNombre"},
                                     {"Destinatarios", "DestinatarioNombre"}, {"Destinos", "DestinoNombre"},
                                     {"Transportistas", "TransportistaNombre"}, {"Choferes", "ChoferNombre"}};
    for (const auto& parte : partes)
        nombres(d, QString::fromLatin1(parte[0]), QString::fromLatin1(parte[1]),
                QStringLiteral("Cooperativa Agrícola «Güemes» N° %1"), 600);
    // Each reference is 1 + CPID % n, where n is the row count given above, so it lands in 1..n
    // when the fresh tables' keys start at 1. For example, CPID 25 gets grain 2, remitter 1 + 175
    // % 600 = 176, and harvest 2025/2026, since 25 % 3 ≠ 0. The rate is (CPID % 5000) / 4, so CPID
    // 10 gets 2.5.
    d.ejecutar(QStringLiteral(
        "UPDATE CP SET CPGranoID = 1 + CPID % 12, CPTipoID = 1 + CPID % 3, CPPagadorFleteID = 1 + CPID % 200,"
        " CPProcedenciaID = 1 + CPID % 800, CPLugarDestinoID = 1 + CPID % 150, CPIntermediarioID = 1 + CPID % 600,"
        " CPRemitenteID = 1 + (CPID * 7) % 600, CPCorredorID = 1 + CPID % 600, CPRepresentanteID = 1 + CPID % 600,"
        " CPDestinatarioID = 1 + CPID % 600, CPDestinoID = 1 + CPID % 600, CPTransportistaID = 1 + CPID % 600,"
        " CPChoferID = 1 + CPID % 600, CPCosecha = CASE WHEN CPID % 3 = 0 THEN '2024/2025' ELSE '2025/2026' END,"
        " CPCTG = CAST(10000000 + CPID AS TEXT), CPCalidad = 1, CPKm = CPID % 900, CPTarifa = (CPID % 5000) / 4.0,"
        " CPCamionID = 'AB123C', CPAcopladoID = 'EF456G'"));
    transaccion.confirmar();
}

// Returns -1 when no column of the grid has that field.
int columnaDe(const Grilla& grilla, const QString& campo)
{
    const QVector<ColumnaGrilla>& columnas = grilla.modelo()->columnas();
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).campo == campo)
            return i;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    // An existing QT_QPA_PLATFORM is kept; otherwise the bench runs offscreen without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList argumentos = app.arguments();
    const int iVueltas = argumentos.indexOf(QStringLiteral("--vueltas"));
    // Index 0 is the program itself, so a flag is only found at 1 or later. A missing or
    // non-numeric value gives 0, raised to 1; without the flag, 5 laps are run.
    const int vueltas = iVueltas > 0 ? std::max(1, argumentos.value(iVueltas + 1).toInt()) : 5;
    QTextStream out(stdout);
    QTemporaryDir temporal;
    qputenv("APPDATA", temporal.path().toLocal8Bit());
    Td d;
    {
        QElapsedTimer reloj;
        reloj.start();
        d.conectar(Carpetas::carpetaDatos());
        // The printed time includes both the synthetic base and the references added to it.
        out << "Base: " << generarBaseSintetica(d, TamanoBase{});
        completarReferencias(d);
        out << " (" << reloj.elapsed() / 1000.0 << " s)" << Qt::endl;
    }
    PromptsBanco prompts;

    QVector<double> consulta, apertura;
    int filas = 0;
    // Each lap times the report query alone, then a whole window: building it, showing it, one
    // round of events and its destruction at the end of the lambda. The row count kept is the last
    // lap's.
    for (int v = 0; v < vueltas; ++v) {
        consulta << medir([&] { ConsultaReportes::abrir(d, {}); });
        apertura << medir([&] {
            TFReportes ventana(d, prompts);
            ventana.show();
            QApplication::processEvents();
            filas = ventana.grilla()->proxy()->rowCount();
        });
    }
    QVector<double> todasLasListas;
    // The lists are timed apart from the window, all kCantidadListas of them in one measure.
    for (int v = 0; v < vueltas; ++v)
        todasLasListas << medir([&] {
            for (int i = 0; i < ConsultaReportes::kCantidadListas; ++i)
                ConsultaReportes::entradas(d, ConsultaReportes::Lista(i));
        });
    // Medians of the laps are reported, so one slow lap does not move the figure.
    out << QStringLiteral("Apertura en modo normal (listas, consulta, grilla y primer dibujo): %1 ms, %2 cartas de porte\n")
               .arg(mediana(apertura), 0, 'f', 1)
               .arg(filas);
    out << QStringLiteral("  de ella: consulta de reportes %1 ms; las seis listas %2 ms (Número CP: %3 números)\n")
               .arg(mediana(consulta), 0, 'f', 1)
               .arg(mediana(todasLasListas), 0, 'f', 1)
               .arg(d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM CPxArchivo")).toLongLong());

    // One window stays open for all the sorts. Each lap clicks the same title again and drains the
    // events, so the redraw counts in the time.
    TFReportes normal(d, prompts);
    normal.show();
    QApplication::processEvents();
    Grilla& grilla = *normal.grilla();
    // Two text columns, one number and one date.
    for (const char* campo : {"Remitente Comercial", "Titular", "Peso Bruto kg", "Fecha de carga"}) {
        const int columna = columnaDe(grilla, QString::fromUtf8(campo));
        QVector<double> tiempos;
        for (int v = 0; v < vueltas; ++v) {
            tiempos << medir([&] {
                normal.dbgReportesTitleClick(columna);
                QApplication::processEvents();
            });
        }
        out << QStringLiteral("Orden por \"%1\" (clic en el título): %2 ms\n").arg(QString::fromUtf8(campo))
                   .arg(mediana(tiempos), 0, 'f', 1);
    }
    // The filter line on the whole list, and on the holder's list of a correction (the
    // windows share the data module's report query, as one window works at a time).
    const auto medirFiltro = [&](Grilla* filtrada) {
        // Each timed lap sets the filter, and the untimed line after it clears the filter, so
        // every lap starts from the full list.
        const int columna = columnaDe(*filtrada, QStringLiteral("Remitente Comercial"));
        QVector<double> tiempos;
        for (int v = 0; v < vueltas; ++v) {
            tiempos << medir([&] {
                filtrada->proxy()->setFiltroColumna(columna, QStringLiteral("n° 12"));
                QApplication::processEvents();
            });
            filtrada->proxy()->setFiltroColumna(columna, QString());
        }
        // The model's row count is the number of rows the filter ran over, not the number it kept.
        out << QStringLiteral("Línea de filtro sobre %1 cartas de porte: %2 ms\n")
                   .arg(filtrada->modelo()->rowCount())
                   .arg(mediana(tiempos), 0, 'f', 1);
    };
    medirFiltro(normal.grilla());
    // The normal window is closed before the correction window opens its query.
    normal.close();
    TFReportes correccion(d, prompts);
    // The correction mode is limited to this holder's waybills before the window is shown.
    correccion.ModoSeleccion(TFReportes::Seleccion::Correccion, QStringLiteral("TITULAR 001 S.A."));
    correccion.show();
    QApplication::processEvents();
    medirFiltro(correccion.grilla());
    return 0;
}
