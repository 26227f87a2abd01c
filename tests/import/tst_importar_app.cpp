/*
 * Covers importing a consignment-note PDF in two ways: from the main window's import button and
 * through the `tolva importar` command. Each test starts from a fresh EntornoPrueba that holds two
 * registered holders. The button test drives TFMain with scripted PromptsGuion answers. The
 * command test runs the built binary and reads its exit status, stdout and stderr. Every test ends
 * by checking the prompts or stderr, the rows in ArchivosCP, which holder owns the newest batch,
 * and that the working folder is left empty.
 */
#include "app/ListaArchivos.h"
#include "app/UMain.h"
#include "data/Estado.h"
#include "data/datamodule.h"
#include "import/ImportarCP.h"
#include "import/zbar.h"
#include "support/EntornoPrueba.h"
#include "support/OrdenTolva.h"
#include "support/PromptsGuion.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace {

// Holder selected by default once the main window shows; the command rows pass this name to
// `--titular`.
const QString kNombreA = QStringLiteral("AGROPECUARIA DE PRUEBA S.A.");
// The button test ends up on this holder after importing lote_3_cp.pdf, and the "otro titular, Sí"
// row expects it as the batch owner, so that fixture belongs to this holder rather than to the
// selected one.
const QString kNombreB = QStringLiteral("PEREZ JUAN CARLOS");

// The expected messages contain these paths verbatim, so a fixture has to be named exactly as the
// import reports it.
QString fixture(const QString& nombre)
{
    return carpetaFixtures() + QLatin1Char('/') + nombre;
}

using Salida = SalidaTolva;

// ordenImportar reads the returned value's `codigo`, `out` and `err` fields.
Salida tolva(const QStringList& argumentos)
{
    return ejecutarTolva(argumentos);
}

} // namespace

// The import from the main window's button and from the command line.
class TstImportarApp : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test in this class.
    void initTestCase()
    {
        zbar::cargar();
        // Fails straight away when the binary is missing under TOLVA_BUILD, instead of every
        // command row failing on its own.
        QVERIFY(QFile::exists(qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva")));
    }

    // The button: dialog, confirmation, other-holder question; the holder filter switches
    // to the file's holder and the list shows its batch.
    void boton()
    {
        EntornoPrueba e;
        e.agregarTitular(kNombreA, QStringLiteral("30-71234567-1"));
        // Holder B's id is kept because the imported batch must end up with it.
        const qint64 b = e.agregarTitular(kNombreB, QStringLiteral("20-28456788-9"));
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        QCOMPARE(v.cmbTitulares->currentText(), kNombreA);
        QVERIFY(v.butImportar->isEnabled());
        // The first scripted file dialog returns lote_3_cp.pdf. The two `true` answers go to the
        // confirmation and to the other-holder question. The closing "finalizada" message takes no
        // answer.
        prompts.archivosAbrir = {{fixture("lote_3_cp.pdf")}};
        prompts.respuestas = {true, true};
        v.butImportar->click();
        QCOMPARE(prompts.textos(),
                 (QStringList{QStringLiteral("¿Confirma la importación de la carta de porte ") + fixture("lote_3_cp.pdf") + "?",
                              kImportarOtroTitular,
                              QStringLiteral("Importación del archivo ") + fixture("lote_3_cp.pdf") + " finalizada."}));
        // After the import the filter, the current holder id and the saved state all switch to the
        // file's holder.
        QCOMPARE(v.cmbTitulares->currentText(), kNombreB);
        QCOMPARE(v.TitularActual, b);
        QCOMPARE(Estado::leer(e.d()).titular, kNombreB);
        QCOMPARE(e.d().qmyArchivosCP.filas(), 1);
        // A single batch row that records the three consignment notes in the fixture.
        QCOMPARE(e.d().qmyArchivosCP.valor(0, QStringLiteral("CantidadCP")).toInt(), 3);
        QCOMPARE(e.d().qmyArchivosCP.valor(0, QStringLiteral("ArchivoCPTitularID")).toLongLong(), b);
        QVERIFY(v.butEliminar->isEnabled());
        // Once the import finishes, nothing is left behind: the status text is cleared, no
        // progress bar remains in the status bar, and no override cursor is active.
        QCOMPARE(v.textoEstado(), QString());
        QVERIFY(v.stStatus->findChildren<QProgressBar*>().isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(QDir(e.carpetaTrabajo()).isEmpty());
    }

    // "Todos" in the holder filter: the message and nothing else.
    void botonSinTitular()
    {
        EntornoPrueba e;
        e.agregarTitular(kNombreA, QStringLiteral("30-71234567-1"));
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        v.cmbTitulares->setCurrentIndex(0);
        QCOMPARE(v.TitularActual, -1);
        v.butImportarClick();
        QCOMPARE(prompts.textos(), QStringList{kImportarSinTitular});
        // No file dialog was requested, so the handler stops at the message.
        QVERIFY(prompts.dialogos.isEmpty());
    }

    // An empty `titular` skips the newest-batch holder check. The "rechazado" row passes two
    // files: lote_2 is imported, so `lotes` is 1, while the modified file is refused, so the
    // status is still 1. With no `--titular` and no saved state there is no holder. When the
    // question is not confirmed by a flag, it is answered No, and stderr shows the question
    // followed by " No".
    void ordenImportar_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("antes");      // lote_2_cp imported before
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("lotes");
        QTest::addColumn<QString>("titular"); // holder of the last batch
        const QString l2 = fixture("lote_2_cp.pdf");
        const QString l3 = fixture("lote_3_cp.pdf");
        QTest::newRow("importa") << QStringList{"--titular", kNombreA, l2} << false << 0
                                 << QStringLiteral("Importación del archivo ") + l2 + " finalizada." << 1 << kNombreA;
        QTest::newRow("titular en minúsculas")
            << QStringList{"--titular", kNombreA.toLower(), l2} << false << 0
            << QStringLiteral("Importación del archivo ") + l2 + " finalizada." << 1 << kNombreA;
        QTest::newRow("Todos") << QStringList{"--titular", "Todos", l2} << false << 1 << kImportarSinTitular << 0 << "";
        QTest::newRow("sin titular guardado") << QStringList{l2} << false << 1 << kImportarSinTitular << 0 << "";
        QTest::newRow("otro titular, No") << QStringList{"--titular", kNombreA, l3} << false << 1
                                          << kImportarOtroTitular + " No" << 0 << "";
        QTest::newRow("otro titular, Sí") << QStringList{"--titular", kNombreA, "--si-otro-titular", l3} << false << 0
                                          << kImportarOtroTitular + " Sí" << 1 << kNombreB;
        QTest::newRow("duplicado, No") << QStringList{"--titular", kNombreA, l2} << true << 1
                                       << kImportarDuplicado + " No" << 1 << kNombreA;
        QTest::newRow("duplicado, Sí") << QStringList{"--titular", kNombreA, "--si-duplicado", l2} << true << 0
                                       << kImportarDuplicado + " Sí" << 2 << kNombreA;
        QTest::newRow("rechazado") << QStringList{"--titular", kNombreA, l2, fixture("modificado.pdf")} << false << 1
                                   << kImportarModificado << 1 << kNombreA;
        QTest::newRow("titular desconocido") << QStringList{"--titular", "NADIE", l2} << false << 1
                                             << QStringLiteral("No hay un titular registrado con el nombre \"NADIE\".")
                                             << 0 << "";
    }
    // `tolva importar`: messages on stderr, progress on stdout, status 0 only when every
    // file was imported.
    void ordenImportar()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, antes);
        QFETCH(int, codigo);
        QFETCH(QString, err);
        QFETCH(int, lotes);
        QFETCH(QString, titular);
        EntornoPrueba e;
        e.agregarTitular(kNombreA, QStringLiteral("30-71234567-1"));
        e.agregarTitular(kNombreB, QStringLiteral("20-28456788-9"));
        // The duplicate rows need lote_2_cp already imported under holder A. That first run must
        // succeed, or the row would test the wrong thing.
        if (antes) {
            const Salida s = tolva({"importar", "--titular", kNombreA, fixture("lote_2_cp.pdf")});
            QCOMPARE(s.codigo, 0);
        }
        const Salida s = tolva(QStringList{QStringLiteral("importar")} + argumentos);
        // Checks by substring. On failure the whole stderr is printed.
        QVERIFY2(s.err.contains(err), qPrintable(s.err));
        QCOMPARE(s.codigo, codigo);
        QCOMPARE(e.contar(QStringLiteral("ArchivosCP")), lotes);
        if (!titular.isEmpty()) {
            // The batch with the highest ArchivoCPID is the newest, so its holder is the one the
            // command just used.
            QCOMPARE(e.d()
                         .valorUnico(QStringLiteral("SELECT TitularNombre FROM ArchivosCP JOIN Titulares ON"
                                                    " ArchivoCPTitularID = TitularID ORDER BY ArchivoCPID DESC"))
                         .toString(),
                     titular);
        }
        // The progress line appears on stdout only when the import actually ran.
        if (codigo == 0)
            QVERIFY2(s.out.contains(QStringLiteral(" - Extrayendo códigos de barra CP 1...")), qPrintable(s.out));
        // The working folder must be emptied even when the command fails or is refused.
        QVERIFY(QDir(e.carpetaTrabajo()).isEmpty());
    }
};

// Creates the application object the widgets need and runs every slot of TstImportarApp.
QTEST_MAIN(TstImportarApp)
#include "tst_importar_app.moc"
