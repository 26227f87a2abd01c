#include "app/Servidor.h"
#include "support/PromptsGuion.h"
#include "system/CopiaSeguridad.h"
#include "data/Esquema.h"
#include "data/Motor.h"
#include "data/UbicacionBase.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"
#include "support/OrdenTolva.h"

#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

using Salida = SalidaTolva;

// The program as a workstation runs it: without TOLVA_BASE unless the test gives one.
Salida tolva(const QStringList& argumentos, const QString& base = {})
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("TOLVA_BASE"));
    if (!base.isEmpty())
        entorno.insert(QStringLiteral("TOLVA_BASE"), base);
    return ejecutarTolva(argumentos, entorno);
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

    // A backup of an older single PC restored onto the server: upgraded on the way, keys
    // kept, the next key past the highest; the server's backup gives the same rows back as
    // a file, images byte for byte. A bad archive leaves the server as it was.
    void copia_deUnaPCAlServidorYDeVuelta()
    {
        EntornoPrueba e;
        QTemporaryDir otraPC;
        const QString archivo = otraPC.filePath(QStringLiteral("cp.mdb"));
        const QByteArray imagen("\x89PNG\r\n\x1a\n\x00\xff imagen", 19);
        {
            Td local;
            local.conectarA(otraPC.path(), archivo);
            for (const char* grano : {"SOJA", "MAÍZ", "TRIGO"})
                local.Insertar(QStringLiteral("Granos"), {{QStringLiteral("GranoNombre"), QString::fromUtf8(grano)}});
            local.ejecutar(QStringLiteral("DELETE FROM Granos WHERE GranoID = 1"));
            local.Insertar(QStringLiteral("CPxArchivo"), {{QStringLiteral("CPxArchivoCP"), QStringLiteral("553000000001")},
                                                          {QStringLiteral("CPxArchivoProcesada"), true},
                                                          {QStringLiteral("CPxArchivoImgCP"), imagen}});
            local.ejecutar(QStringLiteral("ALTER TABLE CP DROP COLUMN CPTarifaReferencia"));
        }
        const QString copia = otraPC.filePath(QStringLiteral("pc.tolva"));
        CopiaSeguridad::comprimirBase(archivo, copia);

        PromptsGuion prompts;
        prompts.respuestas = {true, true};
        CopiaSeguridad enServidor(e.d(), prompts, e.carpetaDatos(), [&] { e.conectar(); return true; });
        QVERIFY(enServidor.Recuperar(copia));
        QCOMPARE(prompts.textos().last(), kCopiaRecuperada);
        QCOMPARE(e.contar(QStringLiteral("Granos"), QStringLiteral("GranoID = 2 AND GranoNombre = ?"), {QStringLiteral("maíz")}), 1);
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoProcesada = TRUE")), 1);
        QVERIFY(Esquema::tieneColumna(e.d().adoCP(), QStringLiteral("CP"), QStringLiteral("CPTarifaReferencia")));
        QCOMPARE(e.d().Insertar(QStringLiteral("Granos"), {{QStringLiteral("GranoNombre"), QStringLiteral("GIRASOL")}}), 4);
        const QByteArray antes = e.contenidoBase();

        // A bad archive: refused, the server untouched.
        const QString mala = otraPC.filePath(QStringLiteral("mala.tolva"));
        QFile f(mala);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("no es una copia") > 0);
        f.close();
        prompts.respuestas = {true, true};
        QVERIFY(!enServidor.Recuperar(mala));
        QCOMPARE(prompts.textos().last(), kCopiaNoValida);
        QVERIFY(e.contenidoBase() == antes);

        const QString deVuelta = otraPC.filePath(QStringLiteral("servidor.tolva"));
        QVERIFY(enServidor.Guardar(deVuelta));
        const QString extraida = otraPC.filePath(QStringLiteral("extraida.mdb"));
        QVERIFY(CopiaSeguridad::extraerBase(deVuelta, extraida));
        Td leida;
        leida.conectarA(otraPC.path(), extraida);
        QCOMPARE(leida.valorUnico(QStringLiteral("SELECT GROUP_CONCAT(GranoID || '=' || GranoNombre, ',') FROM "
                                                 "(SELECT * FROM Granos ORDER BY GranoID)")).toString(),
                 QStringLiteral("2=MAÍZ,3=TRIGO,4=GIRASOL"));
        QCOMPARE(leida.valorUnico(QStringLiteral("SELECT CPxArchivoImgCP FROM CPxArchivo")).toByteArray(), imagen);
        QCOMPARE(leida.valorUnico(QStringLiteral("SELECT CPxArchivoProcesada FROM CPxArchivo")).toInt(), 1);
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
