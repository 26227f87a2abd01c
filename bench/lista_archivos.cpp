// Times the batch list of the main window on a synthetic database (50 holders, 2,000
// batches, 100,000 blanks, 60,000 waybills) for every filter combination, and the time
// from start to a shown main window on that database.
#include "generar/BaseSintetica.h"
#include "generar/PromptsBanco.h"

#include "app/ListaArchivos.h"
#include "app/UMain.h"
#include "data/Carpetas.h"
#include "data/Estado.h"
#include "data/Prompts.h"
#include "data/datamodule.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

int main(int argc, char** argv)
{
    // Uses the offscreen platform only when the caller has not chosen one, so the windows below
    // can be built without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temporal;
    // APPDATA is set to the temporary directory before Carpetas::carpetaDatos() is called;
    // QTemporaryDir deletes that directory when main returns.
    qputenv("APPDATA", temporal.path().toLocal8Bit());
    const QString carpeta = Carpetas::carpetaDatos();
    {
        QElapsedTimer reloj;
        reloj.start();
        // The block ends this Td's lifetime before any timed window creates its own.
        Td d;
        d.conectar(carpeta);
        // elapsed() counts milliseconds, so 4,250 prints as 4.25 s.
        out << "Base: " << generarBaseSintetica(d, TamanoBase{}) << " (" << reloj.elapsed() / 1000.0 << " s)\n";
    }

    // Each filter combination is refreshed this many times, and only the median is printed.
    constexpr int kVueltas = 15;
    PromptsBanco prompts;
    // From nothing to a shown main window, with the holder filter the last run left.
    auto medirInicio = [&](const QString& titular) {
        {
            Td d;
            d.conectar(carpeta);
            Estado::escribir(d, {{QStringLiteral("EstadoTitular"), titular}, {QStringLiteral("EstadoVer"), ListaArchivos::kTodos}});
        }
        QVector<double> inicios;
        // Five cold starts, each timing construction, FormShow, show and one event pass.
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer reloj;
            reloj.start();
            Td d;
            TFMain ventana(d, prompts);
            // When FormShow returns false, the lambda returns without printing a line for this
            // holder.
            if (!ventana.FormShow())
                return;
            ventana.show();
            QApplication::processEvents();
            // nsecsElapsed() divided by 1e6 gives fractional milliseconds, e.g. 12,345,678 ns
            // becomes 12.345678 ms.
            inicios << reloj.nsecsElapsed() / 1e6;
        }
        out << QStringLiteral("Inicio hasta la ventana principal mostrada, Titular \"%1\": %2 ms (mediana de %3)\n")
                   .arg(titular)
                   .arg(mediana(inicios), 0, 'f', 1)
                   .arg(inicios.size());
    };
    medirInicio(ListaArchivos::kTodos);
    medirInicio(QStringLiteral("TITULAR 001 S.A."));

    Td d;
    TFMain ventana(d, prompts);
    ventana.FormShow();
    ventana.show();
    // The holder for the filtered runs is the combo's second item, index 1.
    const QString titular = ventana.cmbTitulares->itemText(1);
    out << "ActualizarArchivos (mediana de " << kVueltas << " vueltas):\n";
    for (const QString& filtroTitular : {ListaArchivos::kTodos, titular}) {
        for (int v = 0; v < ListaArchivos::opcionesVer().size(); ++v) {
            // Signals are blocked while both combos change, so handlers connected to them do not
            // run; only the timed ActualizarArchivos() calls refresh the list.
            ventana.cmbTitulares->blockSignals(true);
            ventana.cmbVer->blockSignals(true);
            ventana.cmbTitulares->setCurrentText(filtroTitular);
            ventana.cmbVer->setCurrentIndex(v);
            ventana.cmbTitulares->blockSignals(false);
            ventana.cmbVer->blockSignals(false);
            QVector<double> tiempos;
            for (int i = 0; i < kVueltas; ++i) {
                QElapsedTimer reloj;
                reloj.start();
                ventana.ActualizarArchivos();
                tiempos << reloj.nsecsElapsed() / 1e6;
            }
            out << QStringLiteral("  Titular \"%1\", Ver \"%2\": %3 ms, %4 archivos\n")
                       .arg(filtroTitular, ListaArchivos::opcionesVer().at(v))
                       .arg(mediana(tiempos), 0, 'f', 1)
                       .arg(d.qmyArchivosCP.filas());
        }
    }
    return 0;
}
