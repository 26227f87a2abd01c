#include "app/ListaArchivos.h"
#include "browse/VerCP.h"
#include "data/datamodule.h"
#include "masterdata/TablasMaestras.h"
#include "support/EntornoPrueba.h"
#include "support/ImagenesPrueba.h"
#include "support/PromptsGuion.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

// Programs working on one database at the same moment: an emission racing a status change of
// its blank, and an import and emissions racing the deletes of a batch and of a holder. Every
// round is checked on the rows left: each side did all or nothing, and nothing points at a
// deleted row.
namespace {

const QString kCuit = QStringLiteral("30-71234567-1");   // the holder of lote_2_cp.pdf

// A blank that a waybill can be emitted on: available, with both pictures.
qint64 blancoEmitible(EntornoPrueba& e, qint64 archivo, const QString& numero)
{
    const qint64 blanco = e.agregarBlanco(archivo, numero);
    ponerImagenes(e.d(), blanco, pngBarras(335, 40), pngBarras(380, 40));
    return blanco;
}

enum class Momento { ALaPar, Durante, Despues };

// Waits until a file matching `filtros` is somewhere under `carpeta`.
bool esperarArchivo(const QString& carpeta, const QStringList& filtros)
{
    QDeadlineTimer plazo(30000);
    while (!plazo.hasExpired()) {
        if (QDirIterator(carpeta, filtros, QDir::Files, QDirIterator::Subdirectories).hasNext())
            return true;
        QThread::msleep(1);
    }
    return false;
}

class Programa {
public:
    explicit Programa(const QStringList& argumentos)
    {
        proceso_.start(qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva"), argumentos);
    }
    // Waits for the end; false when it did not end normally.
    bool terminar()
    {
        if (!terminado_) {
            terminado_ = proceso_.waitForFinished(60000) && proceso_.exitStatus() == QProcess::NormalExit;
            out += QString::fromUtf8(proceso_.readAllStandardOutput());
            err += QString::fromUtf8(proceso_.readAllStandardError());
        }
        return terminado_;
    }
    bool bien() const { return proceso_.exitCode() == 0; }
    QString out;
    QString err;

private:
    QProcess proceso_;
    bool terminado_ = false;
};

} // namespace

class TestConcurrencia : public QObject {
    Q_OBJECT

    QTemporaryDir salida;
    QString datos;

    QStringList emitir(const QString& numero, const QString& pdf)
    {
        return {QStringLiteral("emitir"), QStringLiteral("--cp"), numero, QStringLiteral("--datos"), datos,
                QStringLiteral("--aunque-falten"), QStringLiteral("--salida"), pdf};
    }
    // Rows that name a row no longer there.
    static int huerfanas(EntornoPrueba& e)
    {
        return e.contar(QStringLiteral("CP"), QStringLiteral("CPArchivoID NOT IN (SELECT CPxArchivoID FROM CPxArchivo)"))
               + e.contar(QStringLiteral("CP"), QStringLiteral("CPTitularID NOT IN (SELECT TitularID FROM Titulares)"))
               + e.contar(QStringLiteral("CPxArchivo"),
                          QStringLiteral("CPxArchivoArchivoCPID NOT IN (SELECT ArchivoCPID FROM ArchivosCP)"))
               + e.contar(QStringLiteral("ArchivosCP"),
                          QStringLiteral("ArchivoCPTitularID NOT IN (SELECT TitularID FROM Titulares)"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(salida.isValid());
        datos = salida.filePath(QStringLiteral("datos.json"));
        QFile f(datos);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("{\"ctg\": \"12345678\"}") > 0);
        QVERIFY(f.flush());
    }

    void estadoContraEmision_data()
    {
        QTest::addColumn<int>("momento");
        QTest::newRow("a la par") << int(Momento::ALaPar);
        QTest::newRow("durante el dibujo") << int(Momento::Durante);
        QTest::newRow("después") << int(Momento::Despues);
    }
    // "tolva emitir" on a blank while its status changes: from "tolva estado-cp" started at
    // the same time, from this program's own connection while the emission draws its file, or
    // from "tolva estado-cp" once the emission ended. Never both win: either the status is
    // set and the emission is refused, storing and writing nothing; or the waybill is emitted
    // and the status change is refused, or, having read the blank already emitted, annuls the
    // emitted waybill and says so.
    void estadoContraEmision()
    {
        QFETCH(int, momento);
        for (int ronda = 0; ronda < 3; ++ronda) {
            EntornoPrueba e;
            const qint64 titular = e.agregarTitular(QStringLiteral("AGRO"), kCuit);
            const qint64 blanco =
                blancoEmitible(e, e.agregarArchivo(titular, QStringLiteral("a.pdf")), QStringLiteral("553000000001"));
            const QString pdf = salida.filePath(QStringLiteral("estado%1-%2.pdf").arg(momento).arg(ronda));
            Programa emision(emitir(QStringLiteral("553000000001"), pdf));
            const QStringList orden{QStringLiteral("estado-cp"), QStringLiteral("--cp"), QStringLiteral("553000000001"),
                                    QStringLiteral("--estado"), QStringLiteral("Anulada")};
            bool cambio = false;
            QString mensaje;    // why the status change was refused
            QString aviso;      // what it said when it was made
            if (momento == int(Momento::Durante)) {
                QVERIFY(esperarArchivo(salida.path(), {QFileInfo(pdf).fileName() + QStringLiteral(".*")}));
                PromptsGuion prompts;
                prompts.respuestas = {true};
                cambio = VerCP::cambiarEstado(e.d(), prompts, blanco, false, 0, QString()) == VerCP::Cambio::Hecho;
                mensaje = prompts.textos().join(QLatin1Char('\n'));
                QVERIFY(emision.terminar());
            } else {
                if (momento == int(Momento::Despues))
                    QVERIFY(emision.terminar());
                Programa estado(orden);
                QVERIFY(emision.terminar());
                QVERIFY(estado.terminar());
                cambio = estado.bien();
                mensaje = estado.err;
                aviso = estado.out;
            }

            const bool emitio = emision.bien();
            QVERIFY2(emitio || cambio, qPrintable(emision.err + mensaje));
            QCOMPARE(e.contar(QStringLiteral("CP"), QStringLiteral("CPArchivoID = ?"), {blanco}), emitio ? 1 : 0);
            QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoProcesada = TRUE")), emitio ? 1 : 0);
            QCOMPARE(QFile::exists(pdf), emitio);
            QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoEstado = 0")), cambio ? 1 : 0);
            if (!emitio)
                QVERIFY2(emision.err.contains(QStringLiteral("553000000001 ya no está disponible"))
                             || emision.err.contains(QStringLiteral("553000000001 no está disponible")),
                         qPrintable(emision.err));
            if (!cambio)
                QVERIFY2(mensaje.contains(VerCP::kMensajeEmitidaMientrasTanto), qPrintable(mensaje));
            if (emitio && cambio)
                QVERIFY2(aviso.contains(QStringLiteral("ya estaba emitida")), qPrintable(aviso));
            if (momento == int(Momento::Despues))
                QVERIFY(emitio && cambio);
        }
    }

    void importarBorrarEmitir_data()
    {
        QTest::addColumn<bool>("importaParaBorrado");   // the import is for the holder being deleted
        QTest::addColumn<int>("momento");   // of the deletes
        const char* const nombres[] = {"a la par", "durante la importación", "después"};
        for (const int momento : {int(Momento::ALaPar), int(Momento::Durante), int(Momento::Despues)}) {
            QTest::addRow("titular borrado, %s", nombres[momento]) << true << momento;
            QTest::addRow("otro titular, %s", nombres[momento]) << false << momento;
        }
    }
    // An import, three emissions, a batch delete and a holder delete at once: the deletes run
    // here on this program's own connection, as the programs start, while the import reads
    // its pages, or after all of them. Afterwards nothing
    // of the deleted holder is left, nothing points at a deleted row, and what the other
    // holder got is whole.
    void importarBorrarEmitir()
    {
        QFETCH(bool, importaParaBorrado);
        QFETCH(int, momento);
        EntornoPrueba e;
        const qint64 borrado = e.agregarTitular(QStringLiteral("Borrado"), kCuit);
        const qint64 queda = e.agregarTitular(QStringLiteral("Queda"), kCuit);
        const qint64 archivo = e.agregarArchivo(borrado, QStringLiteral("a.pdf"));
        blancoEmitible(e, archivo, QStringLiteral("553000000001"));
        e.agregarCarta(e.agregarBlanco(archivo, QStringLiteral("553000000002"), true), borrado, QStringLiteral("553000000002"));
        blancoEmitible(e, e.agregarArchivo(borrado, QStringLiteral("b.pdf")), QStringLiteral("553000000003"));
        const qint64 otro = e.agregarArchivo(queda, QStringLiteral("c.pdf"));
        const qint64 sobreviviente = blancoEmitible(e, otro, QStringLiteral("553000000004"));

        const QString etiqueta = QStringLiteral("%1-%2").arg(importaParaBorrado).arg(momento);
        Programa importacion({QStringLiteral("importar"), QStringLiteral("--titular"),
                              importaParaBorrado ? QStringLiteral("Borrado") : QStringLiteral("Queda"),
                              carpetaFixtures() + QStringLiteral("/lote_2_cp.pdf")});
        std::unique_ptr<Programa> emisiones[3];
        for (int i = 0; i < 3; ++i)
            emisiones[i] = std::make_unique<Programa>(
                emitir(QStringLiteral("55300000000%1").arg(i == 2 ? 4 : 2 * i + 1),
                       salida.filePath(QStringLiteral("%1-%2.pdf").arg(etiqueta).arg(i))));
        if (momento == int(Momento::Durante))
            QVERIFY(esperarArchivo(e.carpetaTrabajo(), {QStringLiteral("*.pbm")}));
        if (momento == int(Momento::Despues)) {
            QVERIFY(importacion.terminar());
            for (auto& p : emisiones)
                QVERIFY(p->terminar());
        }
        ListaArchivos::eliminarArchivo(e.d(), archivo, e.carpetaTrabajo());
        QCOMPARE(TablasMaestras::eliminarTitular(e.d(), borrado, e.carpetaTrabajo()), 1);
        QVERIFY(importacion.terminar());
        for (auto& p : emisiones)
            QVERIFY(p->terminar());

        QCOMPARE(huerfanas(e), 0);
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 1);
        QCOMPARE(e.contar(QStringLiteral("CP"), QStringLiteral("CPTitularID = ?"), {borrado}), 0);
        // The other holder's emission is untouched by the deletes.
        QVERIFY2(emisiones[2]->bien(), qPrintable(emisiones[2]->err));
        QCOMPARE(e.contar(QStringLiteral("CP"), QStringLiteral("CPArchivoID = ?"), {sobreviviente}), 1);
        // An emission on a deleted blank either ended before the delete (and went with it) or
        // was refused, writing no file.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QFile::exists(salida.filePath(QStringLiteral("%1-%2.pdf").arg(etiqueta).arg(i))), emisiones[i]->bien());
        if (importaParaBorrado) {
            QCOMPARE(e.contar(QStringLiteral("ArchivosCP")), 1);
            if (!importacion.bien())
                QVERIFY2(importacion.err.contains(QStringLiteral("titular")), qPrintable(importacion.err));
        } else {
            // The other holder's batch is whole: both blanks of the file.
            QVERIFY2(importacion.bien(), qPrintable(importacion.err));
            QCOMPARE(e.contar(QStringLiteral("ArchivosCP")), 2);
            QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoArchivoCPID <> ?"), {otro}), 2);
            QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoCP IN ('553000012340', '553000012341')")), 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestConcurrencia)
#include "tst_concurrencia.moc"
