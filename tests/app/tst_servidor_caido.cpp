#include "data/Motor.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "editor/EmisionCP.h"
#include "editor/MaestrosPrueba.h"
#include "support/EntornoPrueba.h"
#include "support/OrdenTolva.h"
#include "support/PromptsGuion.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// How long the planted pause holds the connection; the cut comes long before.
const int kPausaSegundos = 15;

// Makes every `operacion` on `tabla` stop in the server for a while, after naming its
// connection after the test's schema, so that another connection can find it and end it
// right in the middle of the write.
void demorar(Td& d, const QString& operacion, const QString& tabla)
{
    d.ejecutar(QStringLiteral("CREATE FUNCTION demorar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "PERFORM set_config('application_name', current_schema(), true); "
                              "PERFORM pg_sleep(%1); RETURN NEW; END $$")
                   .arg(kPausaSegundos));
    d.ejecutar(QStringLiteral("CREATE TRIGGER demorar BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION demorar()")
                   .arg(operacion, tabla));
}

// The server going away for one connection: from a connection of its own, on a thread of
// its own, the connection that demorar() holds is ended as soon as it waits there.
class Corte {
public:
    // `d` is the test's connection; the one to end is found by the test's schema.
    explicit Corte(Td& d)
        : esquema_(d.valorUnico(QStringLiteral("SELECT current_schema()")).toString()), hilo_([this] { cortado_ = cortar(); })
    {
    }
    ~Corte()
    {
        if (hilo_.joinable())
            hilo_.join();
    }
    // Whether a connection was ended; waits until the cut is done or given up.
    bool cortado()
    {
        hilo_.join();
        return cortado_;
    }

private:
    bool cortar() const
    {
        const QString conexion = QStringLiteral("corte");
        bool hecho = false;
        {
            QSqlDatabase base = Motor::servidor().abrir(conexion, qEnvironmentVariable("TOLVA_BASE"));
            QSqlQuery consulta(base);
            consulta.prepare(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                            "WHERE application_name = ? AND wait_event = 'PgSleep'"));
            for (int intento = 0; intento < 500 && !hecho; ++intento) {
                consulta.addBindValue(esquema_);
                hecho = consulta.exec() && consulta.next() && consulta.value(0).toBool();
                if (!hecho)
                    QThread::msleep(20);
            }
            consulta = QSqlQuery();
            base.close();
        }
        QSqlDatabase::removeDatabase(conexion);
        return hecho;
    }

    const QString esquema_;
    std::atomic<bool> cortado_{false};
    std::thread hilo_;
};

using Salida = SalidaTolva;

Salida tolva(const QStringList& argumentos)
{
    return ejecutarTolva(argumentos);
}

// How many rows a table has, read through a new connection.
int filas(EntornoPrueba& e, const QString& tabla, const QString& condicion = {}, const QVariantList& valores = {})
{
    Td d;
    d.conectar(e.carpetaDatos());
    return d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM ") + tabla
                            + (condicion.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicion),
                        valores)
        .toInt();
}

} // namespace

// The server going away while a waybill is emitted or a file imported: nothing of that
// work is kept, the user is told why, and the program goes on.
class TstServidorCaido : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!EntornoPrueba::enServidor())
            QSKIP("Estas pruebas necesitan el servidor PostgreSQL de pruebas (TOLVA_PRUEBA_PG, lo pone test.sh)");
    }

    void emision_data()
    {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("tabla");
        QTest::newRow("al guardar la carta") << "INSERT" << "CP";
        QTest::newRow("al marcar el blanco") << "UPDATE" << "CPxArchivo";
    }
    // No file at the chosen name, no row, the blank still available; the same data module
    // reads again at once.
    void emision()
    {
        QFETCH(QString, operacion);
        QFETCH(QString, tabla);
        EntornoPrueba e;
        MaestrosPrueba m(e);
        QTemporaryDir salida;
        PromptsGuion prompts;
        EmisionCP::Pedido pedido;
        pedido.datos = m.completa();
        pedido.blancoID = m.blancoLibre;
        pedido.titularID = m.titularID;
        pedido.ruta = salida.filePath(QStringLiteral("Carta.pdf"));
        e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoImgCP = ?, CPxArchivoImgCEE = ?"),
                       {imagen(), imagen()});
        demorar(e.d(), operacion, tabla);

        Corte corte(e.d());
        QString mensaje;
        try {
            EmisionCP::emitir(e.d(), prompts, pedido);
        } catch (const TolvaError& error) {
            mensaje = error.texto();
        }
        QVERIFY(corte.cortado());
        QVERIFY2(mensaje.startsWith(kMensajeConexionPerdidaSinCambios.arg(e.d().descripcionBase())), qPrintable(mensaje));
        QCOMPARE(prompts.registros.size(), 0);
        QCOMPARE(QDir(salida.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(filas(e, QStringLiteral("CP")), 0);
        QCOMPARE(filas(e, QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoID = ? AND CPxArchivoProcesada = FALSE"),
                       {m.blancoLibre}),
                 1);
        QVERIFY(e.d().conectado());
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT COUNT(*) FROM CPxArchivo")).toInt(), 3);
    }

    // The order ends with status 1 and the reason; neither the batch nor any of its blanks
    // is stored.
    void importacion()
    {
        EntornoPrueba e;
        e.agregarTitular(QStringLiteral("AGROPECUARIA DE PRUEBA S.A."), QStringLiteral("30-71234567-1"));
        demorar(e.d(), QStringLiteral("INSERT"), QStringLiteral("CPxArchivo"));

        Corte corte(e.d());
        const Salida s = tolva({QStringLiteral("importar"), QStringLiteral("--titular"),
                                QStringLiteral("AGROPECUARIA DE PRUEBA S.A."),
                                carpetaFixtures() + QStringLiteral("/lote_2_cp.pdf")});
        QVERIFY(corte.cortado());
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(QStringLiteral("No se pudo importar el archivo ")), qPrintable(s.err));
        QVERIFY2(s.err.contains(kMensajeConexionPerdidaSinCambios.arg(e.d().descripcionBase())), qPrintable(s.err));
        QCOMPARE(filas(e, QStringLiteral("ArchivosCP")), 0);
        QCOMPARE(filas(e, QStringLiteral("CPxArchivo")), 0);
    }

    // A connection ended while the program waited: the next statement says so, and the one
    // after it runs on a new connection.
    void conexionOciosa()
    {
        EntornoPrueba e;
        const QVariant pid = e.d().valorUnico(QStringLiteral("SELECT pg_backend_pid()"));
        {
            Td otra;
            otra.conectar(e.carpetaDatos());
            QVERIFY(otra.valorUnico(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid}).toBool());
        }
        try {
            e.d().valorUnico(QStringLiteral("SELECT COUNT(*) FROM Titulares"));
            QFAIL("la consulta no falló");
        } catch (const TolvaError& error) {
            QVERIFY2(error.texto().startsWith(kMensajeConexionPerdida.arg(e.d().descripcionBase()) + QLatin1Char('\n')),
                     qPrintable(error.texto()));
        }
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT COUNT(*) FROM Provincias")).toInt(), 24);
        QVERIFY(e.d().valorUnico(QStringLiteral("SELECT pg_backend_pid()")) != pid);
    }

private:
    static QByteArray imagen()
    {
        QImage dibujo(120, 30, QImage::Format_Grayscale8);
        dibujo.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        dibujo.save(&buffer, "PNG");
        return bytes;
    }
};

QTEST_MAIN(TstServidorCaido)
#include "tst_servidor_caido.moc"
