#include "app/Servidor.h"
#include "data/Motor.h"
#include "data/UbicacionBase.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

struct Salida {
    int codigo = -1;
    QString out;
    QString err;
};

// The program as a workstation runs it: without TOLVA_BASE unless the test gives one.
Salida tolva(const QStringList& argumentos, const QString& base = {})
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("TOLVA_BASE"));
    if (!base.isEmpty())
        entorno.insert(QStringLiteral("TOLVA_BASE"), base);
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva"), argumentos);
    const bool termino = proceso.waitForFinished(60000) && proceso.exitStatus() == QProcess::NormalExit;
    return {termino ? proceso.exitCode() : -1, QString::fromUtf8(proceso.readAllStandardOutput()),
            QString::fromUtf8(proceso.readAllStandardError())};
}

QString registro(EntornoPrueba& e)
{
    QFile archivo(e.carpetaDatos() + QStringLiteral("servidor.txt"));
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()).trimmed() : QString();
}

// How many rows a table has on the database at that address.
int filasEn(EntornoPrueba& e, const QString& direccion, const QString& tabla)
{
    Td d;
    d.conectarA(e.carpetaDatos(), direccion);
    return d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt();
}

// A statement on the server outside the program, as another program would run it.
QVariant ejecutarEn(const QString& direccion, const QString& sql)
{
    QVariant valor;
    {
        QSqlDatabase base = Motor::servidor().abrir(QStringLiteral("otra"), direccion);
        QSqlQuery consulta(base);
        if (consulta.exec(sql) && consulta.next())
            valor = consulta.value(0);
        else if (consulta.lastError().isValid())
            valor = consulta.lastError().text();
        consulta = QSqlQuery();
        base.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("otra"));
    return valor;
}

} // namespace

class TstServidor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!EntornoPrueba::enServidor())
            QSKIP("Estas pruebas necesitan el servidor PostgreSQL de pruebas (TOLVA_PRUEBA_PG, lo pone test.sh)");
    }

    void elegir_baseVacia_laCreaYLaUsanLasOrdenes()
    {
        EntornoPrueba e;
        const QString uri = e.baseVaciaEnServidor();
        Salida s = tolva({QStringLiteral("servidor"), uri});
        QCOMPARE(s.codigo, 0);
        QVERIFY2(s.out.startsWith(QStringLiteral("Base de datos: servidor postgresql:")), qPrintable(s.out + s.err));
        QCOMPARE(registro(e), uri);
        QCOMPARE(filasEn(e, uri, QStringLiteral("Provincias")), 24);

        s = tolva({QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social"), QStringLiteral("Acopio Sur SA"),
                   QStringLiteral("--cuit"), QStringLiteral("30712345671")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(filasEn(e, uri, QStringLiteral("Titulares")), 1);
        QVERIFY(!QFile::exists(e.archivoBase()));

        s = tolva({QStringLiteral("servidor"), QStringLiteral("--local")});
        QCOMPARE(s.codigo, 0);
        QVERIFY(registro(e).isEmpty());
        s = tolva({QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social"), QStringLiteral("Local SA"),
                   QStringLiteral("--cuit"), QStringLiteral("30712345671")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(filasEn(e, e.archivoBase(), QStringLiteral("Titulares")), 1);
        QCOMPARE(filasEn(e, uri, QStringLiteral("Titulares")), 1);
    }

    void elegir_baseDeTolva_laConservaYTOLVA_BASEManda()
    {
        EntornoPrueba e;
        const QString uri = qEnvironmentVariable("TOLVA_BASE");
        e.agregarTitular(QStringLiteral("Ya Estaba SA"));
        QCOMPARE(tolva({QStringLiteral("servidor"), uri}).codigo, 0);
        QCOMPARE(filasEn(e, uri, QStringLiteral("Titulares")), 1);

        // For one run, the local file instead of the recorded server.
        const Salida s = tolva({QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social"), QStringLiteral("Otra SA"),
                                QStringLiteral("--cuit"), QStringLiteral("30712345671")},
                               QStringLiteral("local"));
        QCOMPARE(s.codigo, 0);
        QCOMPARE(filasEn(e, uri, QStringLiteral("Titulares")), 1);
        QCOMPARE(filasEn(e, e.archivoBase(), QStringLiteral("Titulares")), 1);
        QCOMPARE(registro(e), uri);
    }

    void elegir_rechaza_sinRegistrar_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("contraseña") << "clave" << "no debe llevar la contraseña";
        QTest::newRow("esquema mal escrito") << "esquema" << "postgresql://usuario@servidor:5432/tolva";
        QTest::newRow("servidor que no responde") << "sin servidor" << "No se pudo conectar con el servidor de base de datos postgresql:///tolva?host=/nada/tolva";
        QTest::newRow("base de otro programa") << "otro programa" << "La base de datos no tiene las tablas de Tolva.";
    }

    void elegir_rechaza_sinRegistrar()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        EntornoPrueba e;
        QString uri = e.baseVaciaEnServidor();
        if (caso == QLatin1String("clave"))
            uri.replace(QStringLiteral("postgresql:///"), QStringLiteral("postgresql://tolva:secreta@localhost/"));
        else if (caso == QLatin1String("esquema"))
            uri.replace(QStringLiteral("postgresql:"), QStringLiteral("postgresq:"));
        else if (caso == QLatin1String("sin servidor"))
            uri = QStringLiteral("postgresql:///tolva?host=/nada/tolva");
        else
            ejecutarEn(uri, QStringLiteral("CREATE TABLE Clientes (ClienteID INTEGER, Nombre TEXT)"));
        const Salida s = tolva({QStringLiteral("servidor"), uri});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(motivo), qPrintable(uri + QLatin1Char('\n') + s.err));
        QVERIFY(!QFile::exists(e.carpetaDatos() + QStringLiteral("servidor.txt")));
        if (caso == QLatin1String("otro programa"))
            QCOMPARE(ejecutarEn(uri, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()")).toInt(), 1);
    }

    void sinServidor_alArrancar_unMensajeQueLoNombra()
    {
        EntornoPrueba e;
        UbicacionBase::registrarServidor(e.carpetaDatos(), QStringLiteral("postgresql://tolva@servidor-que-no-existe.invalid/tolva"));
        const Salida s = tolva({QStringLiteral("lotes")});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.startsWith(kMensajeErrorServidor.arg(QStringLiteral("postgresql://tolva@servidor-que-no-existe.invalid/tolva"),
                                                            QStringLiteral("No se pudo conectar"))),
                 qPrintable(s.err));
        QVERIFY(!QFile::exists(e.archivoBase()));
    }
};

QTEST_GUILESS_MAIN(TstServidor)
#include "tst_servidor.moc"
