/*
 * Tests the database schema and the connection layer on a fresh EntornoPrueba each time. It covers
 * the tables a new database gets and the upgrade that adds missing columns and indexes at connect.
 * It also covers the refusal of files that are not a Tolva database, and how transactions and
 * concurrent programs behave. Several tests first take the database back to an older shape with
 * quitarColumnas, then disconnect and connect again so the upgrade runs. Tests that start with
 * SOLO_ARCHIVO handle the database file directly through QFile or their own QSqlDatabase
 * connections.
 */
#include "browse/ConsultaReportes.h"
#include "data/Esquema.h"
#include "data/Estado.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "system/CopiaSeguridad.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <unistd.h>

namespace {

// The six CPxArchivo columns the upgrade adds; removing them gives the older CPxArchivo that the
// upgrade must complete.
const QStringList kColumnasNuevas = {"CPxArchivoCP", "CPxArchivoCEE", "CPxArchivoVENC", "CPxArchivoObservaciones",
                                     "CPxArchivoImgCP", "CPxArchivoImgCEE"};

// Takes columns out of the database of the environment, as an older version had it.
void quitarColumnas(EntornoPrueba& e, const QString& tabla, const QStringList& columnas)
{
    // SQLite refuses to drop a column that an index still uses, so the indexes go before any
    // column.
    e.d().ejecutar(QStringLiteral("DROP INDEX IF EXISTS CPxArchivoResumen"));
    e.d().ejecutar(QStringLiteral("DROP INDEX IF EXISTS CPxArchivoPorCEE"));
    e.d().ejecutar(QStringLiteral("DROP INDEX IF EXISTS CPxArchivoPorNumero"));
    for (const QString& columna : columnas)
        e.d().ejecutar(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(tabla, columna));
}

} // namespace

class TstEsquema : public QObject {
    Q_OBJECT
private slots:
    // Each row lists a table's columns in order, as Esquema::columnas returns them; CPxArchivo is
    // its eight base columns plus kColumnasNuevas.
    void baseNueva_tieneTodasLasTablas_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QStringList>("columnas");
        QTest::newRow("Titulares") << "Titulares" << QStringList{"TitularID", "TitularNombre", "TitularCUIT", "CPdata",
            "TitularDomicilioReal", "TitularDomicilioRealLocalidadID", "TitularDomicilioLegal",
            "TitularDomicilioLegalLocalidadID", "TitularTelefono"};
        QTest::newRow("ArchivosCP") << "ArchivosCP" << QStringList{"ArchivoCPID", "ArchivoCPNombre", "ArchivoCPFecha",
            "ArchivoCPTitularID", "ArchivoCPNotas"};
        QTest::newRow("CPxArchivo") << "CPxArchivo" << (QStringList{"CPxArchivoID", "CPxArchivoArchivoCPID",
            "CPxArchivoNombre1", "CPxArchivoNombre2", "CPxArchivoNombre3", "CPxArchivoNombre4", "CPxArchivoProcesada",
            "CPxArchivoEstado"} + kColumnasNuevas);
        QTest::newRow("CP") << "CP" << QStringList{"CPID", "CPArchivoID", "CPNumero", "CPTitularID", "CPFechaCarga",
            "CPCTG", "CPIntermediarioID", "CPRemitenteID", "CPCorredorID", "CPRepresentanteID", "CPDestinatarioID",
            "CPDestinoID", "CPTransportistaID", "CPChoferID", "CPGranoID", "CPTipoID", "CPCosecha", "CPContrato",
            "CPPesadaDestino", "CPKgEstimado", "CPCalidad", "CPBruto", "CPTara", "CPNeto", "CPObservaciones",
            "CPProcedenciaID", "CPLugarDestinoID", "CPPagadorFleteID", "CPEstablecimiento", "CPCamionID",
            "CPAcopladoID", "CPKm", "CPFletePagado", "CPFletePagar", "CPTarifa", "CPTarifaReferencia"};
        QTest::newRow("Estado") << "Estado" << QStringList{"EstadoTitular", "EstadoVer", "EstadoDPI",
            "EstadoOptimizarImpresion"};
        QTest::newRow("Intermediarios") << "Intermediarios" << QStringList{"IntermediarioID", "IntermediarioNombre", "IntermediarioCUIT"};
        QTest::newRow("RemitentesComerciales") << "RemitentesComerciales" << QStringList{"RemitenteID", "RemitenteNombre", "RemitenteCUIT"};
        QTest::newRow("Corredores") << "Corredores" << QStringList{"CorredorID", "CorredorNombre", "CorredorCUIT"};
        QTest::newRow("Representantes") << "Representantes" << QStringList{"RepresentanteID", "RepresentanteNombre", "RepresentanteCUIT"};
        QTest::newRow("Destinos") << "Destinos" << QStringList{"DestinoID", "DestinoNombre", "DestinoCUIT"};
        QTest::newRow("Destinatarios") << "Destinatarios" << QStringList{"DestinatarioID", "DestinatarioNombre",
            "DestinatarioCUIT", "DestinatarioDomicilio", "DestinatarioDomicilioLocalidadID"};
        QTest::newRow("Transportistas") << "Transportistas" << QStringList{"TransportistaID", "TransportistaNombre",
            "TransportistaCUIT", "TransportistaDomicilio", "TransportistaDomicilioLocalidadID"};
        QTest::newRow("Choferes") << "Choferes" << QStringList{"ChoferID", "ChoferNombre", "ChoferCUIT", "ChoferCamion", "ChoferAcoplado"};
        QTest::newRow("Granos") << "Granos" << QStringList{"GranoID", "GranoNombre"};
        QTest::newRow("Tipos") << "Tipos" << QStringList{"TipoID", "TipoNombre"};
        QTest::newRow("Pagadores") << "Pagadores" << QStringList{"PagadorID", "PagadorNombre"};
        QTest::newRow("Procedencias") << "Procedencias" << QStringList{"ProcedenciaID", "ProcedenciaDireccion",
            "ProcedenciaLocalidadID", "ProcedenciaEstablecimiento"};
        QTest::newRow("LugaresDestino") << "LugaresDestino" << QStringList{"LugarDestinoID", "LugarDestinoNombre", "LugarDestinoLocalidadID"};
        QTest::newRow("Localidades") << "Localidades" << QStringList{"LocalidadID", "LocalidadNombre", "LocalidadProvinciaID"};
        QTest::newRow("Provincias") << "Provincias" << QStringList{"ProvinciaID", "ProvinciaNombre"};
        QTest::newRow("Usuarios") << "Usuarios" << QStringList{"UsuarioID", "UsuarioNombre", "UsuarioApellido", "UsuarioLogin", "UsuarioClave"};
        QTest::newRow("tBitacora") << "tBitacora" << QStringList{"cTipo", "cTabla", "cIDTabla", "cDescripcion", "cFecha", "cOperador"};
    }
    void baseNueva_tieneTodasLasTablas()
    {
        QFETCH(QString, tabla);
        QFETCH(QStringList, columnas);
        EntornoPrueba e;
        QCOMPARE(Esquema::columnas(e.d().adoCP(), tabla), columnas);
    }

    void baseNueva_provinciasYEstadoVacio()
    {
        EntornoPrueba e;
        // The file check is made only when enServidor() is false.
        QVERIFY(EntornoPrueba::enServidor() || QFile::exists(e.archivoBase()));
        e.d().AbrirConsulta(e.d().qmyAUX, QStringLiteral("SELECT ProvinciaNombre FROM Provincias ORDER BY ProvinciaID"));
        QStringList nombres;
        for (int i = 0; i < e.d().qmyAUX.filas(); ++i)
            nombres << e.d().qmyAUX.valor(i, 0).toString();
        QCOMPARE(nombres, Esquema::provincias());
        QCOMPARE(nombres.first(), QStringLiteral("BUENOS AIRES"));
        // The 24 names, starting with BUENOS AIRES, must equal Esquema::provincias in ProvinciaID
        // order.
        QCOMPARE(nombres.size(), 24);
        // Estado starts with no row at all.
        QCOMPARE(e.contar(QStringLiteral("Estado")), 0);
        QVERIFY(e.d().motor().indices(e.d().adoCP()).contains(QStringLiteral("CPxArchivoArchivoCPID"), Qt::CaseInsensitive));
    }

    void blancoNuevo_sinProcesarYSinEstado()
    {
        EntornoPrueba e;
        // Only the batch key is given, so the two checks below see the column defaults.
        const qint64 id = e.d().Insertar(QStringLiteral("CPxArchivo"), {{QStringLiteral("CPxArchivoArchivoCPID"), 1}});
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT CPxArchivoProcesada FROM CPxArchivo WHERE CPxArchivoID = ?"), {id}).toInt(), 0);
        // -1 is the no-status value that the browse window tests also expect for a new blank.
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT CPxArchivoEstado FROM CPxArchivo WHERE CPxArchivoID = ?"), {id}).toInt(), -1);
    }

    void claves_noSeReusan()
    {
        EntornoPrueba e;
        const qint64 primero = e.agregarTitular(QStringLiteral("A"));
        const qint64 segundo = e.agregarTitular(QStringLiteral("B"));
        // The highest key is deleted, so reusing it would make tercero equal segundo.
        e.d().ejecutar(QStringLiteral("DELETE FROM Titulares WHERE TitularID = ?"), {segundo});
        const qint64 tercero = e.agregarTitular(QStringLiteral("C"));
        QVERIFY(segundo > primero);
        QVERIFY(tercero > segundo);
    }

    // Names compare without regard to case, accented capitals included; accents count.
    void igualdadDeNombres_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<bool>("iguales");
        QTest::newRow("mayúsculas") << "Agro S.A." << "AGRO S.A." << true;
        QTest::newRow("ñ y Ñ") << "Ñandú" << "ñANDÚ" << true;
        QTest::newRow("á y Á") << "Álamo" << "álamo" << true;
        QTest::newRow("acento cuenta") << "Alamo" << "Álamo" << false;
        // Quotes and semicolons go in as bound values, so they are compared as plain text.
        QTest::newRow("comillas y punto y coma") << "O'Brien \"El\"; S.A." << "o'brien \"el\"; s.a." << true;
    }
    void igualdadDeNombres()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, buscado);
        QFETCH(bool, iguales);
        EntornoPrueba e;
        e.agregarTitular(guardado);
        QCOMPARE(e.contar(QStringLiteral("Titulares"), QStringLiteral("TitularNombre = ?"), {buscado}), iguales ? 1 : 0);
        // The name is kept as typed: only the comparison ignores case.
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT TitularNombre FROM Titulares")).toString(), guardado);
    }

    void actualizar_agregaLasSeisColumnasYLaTarifa()
    {
        EntornoPrueba e;
        // Removing the six columns and CPTarifaReferencia gives an older schema; the disconnect
        // and ConectarBase below run the upgrade.
        quitarColumnas(e, QStringLiteral("CPxArchivo"), kColumnasNuevas);
        quitarColumnas(e, QStringLiteral("CP"), {QStringLiteral("CPTarifaReferencia")});
        QVERIFY(!Esquema::tieneColumna(e.d().adoCP(), QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoCP")));
        e.d().desconectar();
        PromptsGuion prompts;
        QVERIFY(e.d().ConectarBase(e.carpetaDatos(), prompts));
        // The upgrade asks the user nothing.
        QVERIFY(prompts.registros.isEmpty());
        for (const QString& columna : kColumnasNuevas)
            QVERIFY2(Esquema::tieneColumna(e.d().adoCP(), QStringLiteral("CPxArchivo"), columna), qPrintable(columna));
        QVERIFY(Esquema::tieneColumna(e.d().adoCP(), QStringLiteral("CP"), QStringLiteral("CPTarifaReferencia")));
        // Works as a current database: a blank with its number and image.
        e.d().Insertar(QStringLiteral("CPxArchivo"), {{QStringLiteral("CPxArchivoCP"), QStringLiteral("553000012340")},
                                                      {QStringLiteral("CPxArchivoImgCP"), QByteArray("\x89PNG")}});
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoCP = ?"), {QStringLiteral("553000012340")}), 1);
        // A second connect finds its columns and changes nothing.
        QVERIFY(e.d().ConectarBase(e.carpetaDatos(), prompts));
        // 8 base columns plus the 6 added give 14, so the second connect added nothing again.
        QCOMPARE(Esquema::columnas(e.d().adoCP(), QStringLiteral("CPxArchivo")).size(), 14);
    }

    // The first new column alone decides: with it present nothing is added.
    void actualizar_conCPxArchivoCPNoTocaLasOtras()
    {
        EntornoPrueba e;
        // Only CPxArchivoObservaciones is removed while CPxArchivoCP stays, and the upgrade is
        // expected to leave the gap alone.
        quitarColumnas(e, QStringLiteral("CPxArchivo"), {QStringLiteral("CPxArchivoObservaciones")});
        e.d().desconectar();
        e.conectar();
        QVERIFY(!Esquema::tieneColumna(e.d().adoCP(), QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoObservaciones")));
        QVERIFY(Esquema::tieneColumna(e.d().adoCP(), QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoCEE")));
    }

    void conectar_archivoQueNoEsBase()
    {
        SOLO_ARCHIVO();
        EntornoPrueba e;
        e.d().desconectar();
        QFile archivo(e.archivoBase());
        QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 bytes of 'x' carry no SQLite header, so opening fails with SQLite's "not a
        // database" error, which motivoFalla must contain.
        archivo.write(QByteArray(4096, 'x'));
        archivo.close();
        PromptsGuion prompts;
        QVERIFY(!e.d().ConectarBase(e.carpetaDatos(), prompts));
        QCOMPARE(prompts.registros.size(), 1);
        QCOMPARE(prompts.registros.at(0).titulo, QStringLiteral("Error"));
        QCOMPARE(prompts.registros.at(0).texto, kMensajeErrorConexion);
        QVERIFY(!e.d().conectado());
        QVERIFY2(e.d().motivoFalla().contains(QStringLiteral("not a database")), qPrintable(e.d().motivoFalla()));
        // The file is left as it was.
        QCOMPARE(QFileInfo(e.archivoBase()).size(), qint64(4096));
    }

    // Another program's database with tables named like Tolva's is not changed: the
    // connection message, and the file byte for byte as it was.
    void conectar_baseAjenaNoSeModifica()
    {
        SOLO_ARCHIVO();
        EntornoPrueba e;
        e.d().desconectar();
        QFile::remove(e.archivoBase());
        {
            // A separate named connection inside its own block, so the QSqlDatabase and QSqlQuery
            // are gone before removeDatabase, as Qt needs for a clean removal.
            QSqlDatabase ajena = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ajena"));
            ajena.setDatabaseName(e.archivoBase());
            QVERIFY(ajena.open());
            QSqlQuery q(ajena);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE CP (Codigo TEXT, Precio REAL)")));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE CPxArchivo (Codigo TEXT, Cantidad INTEGER)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO CP VALUES ('A1', 2.5)")));
            ajena.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ajena"));
        QFile archivo(e.archivoBase());
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        // The bytes before the connect attempt; equality afterwards shows nothing was written, not
        // even an upgrade.
        const QByteArray antes = archivo.readAll();
        archivo.close();

        PromptsGuion prompts;
        QVERIFY(!e.d().ConectarBase(e.carpetaDatos(), prompts));
        QCOMPARE(prompts.textos(), QStringList{kMensajeErrorConexion});
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QVERIFY(archivo.readAll() == antes);
    }

    // A restore checks the whole schema: every table with its columns. All of Tolva's table
    // names with other columns are not a Tolva database; an older Tolva schema (without
    // the columns the upgrade adds) is.
    void esBaseTolva_mideTablasYColumnas()
    {
        SOLO_ARCHIVO();
        EntornoPrueba e;
        const QString solaNombres = e.carpetaDatos() + QStringLiteral("nombres.mdb");
        {
            QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nombres"));
            base.setDatabaseName(solaNombres);
            QVERIFY(base.open());
            for (const TablaEsquema& t : Esquema::tablas())
                QVERIFY(QSqlQuery(base).exec(QStringLiteral("CREATE TABLE %1 (Otra INTEGER)").arg(t.nombre)));
            base.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("nombres"));
        QVERIFY(!CopiaSeguridad::esBaseTolva(solaNombres));

        quitarColumnas(e, QStringLiteral("CPxArchivo"), kColumnasNuevas);
        quitarColumnas(e, QStringLiteral("CP"), {QStringLiteral("CPTarifaReferencia")});
        e.d().desconectar();
        // An older Tolva schema, lacking only the upgrade columns, still counts as Tolva.
        QVERIFY(CopiaSeguridad::esBaseTolva(e.archivoBase()));
        // Connecting completes the schema again, so the only gap left is TitularTelefono, whose
        // absence must make the file fail.
        e.conectar();
        e.d().ejecutar(QStringLiteral("ALTER TABLE Titulares DROP COLUMN TitularTelefono"));
        e.d().desconectar();
        QVERIFY(!CopiaSeguridad::esBaseTolva(e.archivoBase()));
    }

    // Two programs that start together on a new data folder both end up on one database,
    // with both holders in it: the database is made complete under a name of its own and put
    // in place only where none is yet, and a program never deletes a database it did not make.
    void dosPrimerosArranques_compartenUnaBase()
    {
        SOLO_ARCHIVO();
        // Needs the built program under TOLVA_BUILD; QVERIFY2 names the path when it is missing.
        const QString tolva = qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva");
        QVERIFY2(QFile::exists(tolva), qPrintable(tolva));
        // Eight rounds, since two starts race only when they happen to overlap.
        for (int vuelta = 0; vuelta < 8; ++vuelta) {
            QTemporaryDir carpeta;
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            // Both processes get the same fresh APPDATA, so both find no database and both try to
            // make one.
            entorno.insert(QStringLiteral("APPDATA"), carpeta.path());
            QProcess uno;
            QProcess dos;
            // Both are started before either is waited for, so their first runs overlap.
            for (auto [proceso, nombre, cuit] : {std::tuple{&uno, "UNO S.A.", "30712345671"},
                                                 std::tuple{&dos, "DOS S.A.", "20123456786"}}) {
                proceso->setProcessEnvironment(entorno);
                proceso->start(tolva, {QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social"),
                                       QString::fromLatin1(nombre), QStringLiteral("--cuit"), QString::fromLatin1(cuit)});
            }
            for (QProcess* proceso : {&uno, &dos}) {
                QVERIFY(proceso->waitForFinished(60000));
                // The program's error output becomes the failure message.
                QVERIFY2(proceso->exitCode() == 0, proceso->readAllStandardError().constData());
            }
            const QString base = carpeta.path() + QStringLiteral("/Tolva/ADODB/cp.mdb");
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("carrera"));
            db.setDatabaseName(base);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Titulares")));
            QVERIFY(q.next());
            // Both holders are present, so neither program's database replaced the other's.
            QCOMPARE(q.value(0).toInt(), 2);
            // The query and the handle are released before removeDatabase, because Qt warns and
            // keeps the connection while either still uses it.
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("carrera"));
            // Nothing of the other program's attempt is left beside the database.
            QCOMPARE(QDir(carpeta.path() + QStringLiteral("/Tolva/ADODB")).entryList(QDir::Files),
                     QStringList{QStringLiteral("cp.mdb")});
        }
    }

    void conectar_baseDeSoloLectura()
    {
        SOLO_ARCHIVO();
        // Root ignores file permissions, so the read-only case cannot occur.
        if (geteuid() == 0)
            QSKIP("root writes read-only files; run as a user to check this case");
        EntornoPrueba e;
        e.d().desconectar();
        // Owner read only: the connect must fail with the general connection message rather than
        // work on a file it cannot write.
        QFile::setPermissions(e.archivoBase(), QFile::ReadOwner);
        PromptsGuion prompts;
        QVERIFY(!e.d().ConectarBase(e.carpetaDatos(), prompts));
        QCOMPARE(prompts.textos(), QStringList{kMensajeErrorConexion});
    }

    void conectar_carpetaQueNoSePuedeCrear()
    {
        SOLO_ARCHIVO();
        QTemporaryDir temporal;
        // A plain file named Tolva takes the data folder's place, so creating the folder fails.
        QFile bloqueo(temporal.filePath(QStringLiteral("Tolva")));
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));  // a file where the folder should be
        bloqueo.close();
        // A bare Td without EntornoPrueba, connecting to a path whose folder cannot be made.
        Td d;
        PromptsGuion prompts;
        QVERIFY(!d.ConectarBase(temporal.path() + QStringLiteral("/Tolva/"), prompts));
        QCOMPARE(prompts.textos(), QStringList{kMensajeErrorConexion});
    }

    // A second program that writes while another one holds the database waits for it.
    void dosProgramas_elSegundoEspera()
    {
        EntornoPrueba e;
        const QString archivo = e.d().archivoBase();
        const Motor& motor = e.d().motor();
        // bloqueada tells the main thread that the other connection holds its write; confirmada is
        // set just before that connection commits.
        std::atomic<bool> bloqueada{false};
        std::atomic<bool> confirmada{false};
        QThread* otroPrograma = QThread::create([&] {
            {
                // The inner block ends the connection's objects before removeDatabase for the same
                // name.
                QSqlDatabase otra = motor.abrir(QStringLiteral("otra"), archivo);
                QSqlQuery(otra).exec(motor.empezarEscritura());
                // bloquearEscritura may be empty for an engine, and only a non-empty statement is
                // run.
                if (!motor.bloquearEscritura().isEmpty())
                    QSqlQuery(otra).exec(motor.bloquearEscritura());
                QSqlQuery(otra).exec(QStringLiteral("INSERT INTO Granos (GranoNombre) VALUES ('SOJA')"));
                bloqueada = true;
                // Holds the write for half a second, long enough for the main thread to start its
                // own.
                QThread::msleep(500);
                confirmada = true;
                QSqlQuery(otra).exec(QStringLiteral("COMMIT"));
                otra.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("otra"));
        });
        otroPrograma->start();
        // Polls in short steps until the other write is held, so the transaction below starts
        // while it is.
        while (!bloqueada)
            QThread::msleep(5);
        Transaccion escritura(e.d());
        e.agregarTitular(QStringLiteral("ESPERÓ"));
        escritura.confirmar();
        // confirmada becomes true only just before the other commit, so true here means this write
        // could not finish before then.
        QVERIFY(confirmada);
        otroPrograma->wait();
        delete otroPrograma;
        // Both writes are kept: one grain and one holder.
        QCOMPARE(e.contar(QStringLiteral("Granos")), 1);
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 1);
    }

    void transaccion_deshaceTodoAnteUnError()
    {
        EntornoPrueba e;
        try {
            Transaccion t(e.d());
            e.agregarTitular(QStringLiteral("A"));
            // The statement throws TolvaError, so confirmar is never reached and the Transaccion
            // leaves the block unconfirmed.
            e.d().ejecutar(QStringLiteral("INSERT INTO TablaQueNoExiste VALUES (1)"));
            t.confirmar();
            QFAIL("the statement should have failed");
        } catch (const TolvaError& error) {
            QVERIFY(error.texto().startsWith(QStringLiteral("Error de base de datos")));
        }
        // The holder inserted before the failure was undone as well.
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 0);
    }

    // A part that fails inside a nested transaction dooms the whole, even when a caller
    // in between catches its failure and goes on: the outer commit fails and keeps nothing.
    void transaccionAnidada_unaParteFallidaDeshaceElTodo()
    {
        EntornoPrueba e;
        {
            Transaccion externa(e.d());
            e.agregarTitular(QStringLiteral("ANTES"));
            try {
                Transaccion interna(e.d());
                e.agregarTitular(QStringLiteral("DENTRO"));
                e.d().ejecutar(QStringLiteral("INSERT INTO TablaQueNoExiste VALUES (1)"));
                interna.confirmar();
            } catch (const TolvaError&) {
                // The caller swallows the failure and goes on.
            }
            // Further work after the failure, still inside externa.
            e.agregarTitular(QStringLiteral("DESPUES"));
            bool fallo = false;
            try {
                // The inner failure makes this commit throw kMensajeTransaccionFallida, even
                // though the code in between went on normally.
                externa.confirmar();
            } catch (const TolvaError& error) {
                fallo = true;
                QCOMPARE(error.texto(), kMensajeTransaccionFallida);
            }
            QVERIFY(fallo);
        }
        // Nothing of ANTES, DENTRO or DESPUES was kept.
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 0);
        // The connection is usable and the next transaction commits.
        {
            Transaccion otra(e.d());
            e.agregarTitular(QStringLiteral("OTRA"));
            otra.confirmar();
        }
        // The failure left no transaction open, and a new one commits.
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 1);
        // A nested transaction that is confirmed commits with the outer one.
        {
            Transaccion externa(e.d());
            {
                Transaccion interna(e.d());
                e.agregarTitular(QStringLiteral("INTERNA"));
                interna.confirmar();
            }
            externa.confirmar();
        }
        // OTRA and INTERNA: two holders.
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 2);
    }

    // The key of a new row comes from the insert itself; a table without key gives 0.
    void insertar_devuelveLaClaveDeLaFilaNueva()
    {
        EntornoPrueba e;
        const qint64 primero = e.d().Insertar(QStringLiteral("Granos"), {{QStringLiteral("GranoNombre"), QStringLiteral("TRIGO")}});
        const qint64 segundo = e.d().Insertar(QStringLiteral("Granos"), {{QStringLiteral("GranoNombre"), QStringLiteral("SOJA")}});
        QVERIFY(primero > 0);
        // Consecutive inserts here get keys one apart.
        QCOMPARE(segundo, primero + 1);
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT GranoNombre FROM Granos WHERE GranoID = ?"), {segundo}).toString(),
                 QStringLiteral("SOJA"));
        // An empty column list still inserts a row, and the key returned is the largest UsuarioID.
        const qint64 vacio = e.d().Insertar(QStringLiteral("Usuarios"), {});
        QCOMPARE(vacio, e.d().valorUnico(QStringLiteral("SELECT MAX(UsuarioID) FROM Usuarios")).toLongLong());
        // Estado has no key column, so Insertar returns 0 while the row is still written.
        QCOMPARE(e.d().Insertar(QStringLiteral("Estado"), {{QStringLiteral("EstadoVer"), QStringLiteral("Todos")}}), 0);
        QCOMPARE(e.contar(QStringLiteral("Estado")), 1);
    }

    // The settings are one row, addressed without any engine's row number: extra rows
    // that an older file may hold go at the upgrade, the first one stays.
    void estado_unaSolaFila()
    {
        EntornoPrueba e;
        Estado::escribir(e.d(), {{QStringLiteral("EstadoTitular"), QStringLiteral("PRIMERO")}});
        // A second row written past Estado::escribir, as an older file may hold.
        e.d().ejecutar(QStringLiteral("INSERT INTO Estado (EstadoTitular) VALUES ('SEGUNDO')"));
        e.d().desconectar();
        // Reconnecting runs the upgrade, which keeps only the first row.
        e.conectar();
        QCOMPARE(e.contar(QStringLiteral("Estado")), 1);
        QCOMPARE(Estado::leer(e.d()).titular, QStringLiteral("PRIMERO"));
        // Writing another field keeps the single row and its holder.
        Estado::escribir(e.d(), {{QStringLiteral("EstadoVer"), QStringLiteral("Sin CP disponibles")}});
        QCOMPARE(e.contar(QStringLiteral("Estado")), 1);
        QCOMPARE(Estado::leer(e.d()).titular, QStringLiteral("PRIMERO"));
        QCOMPARE(Estado::leer(e.d()).ver, QStringLiteral("Sin CP disponibles"));
    }

    // The duplicate check of the import finds a CEE through an index, also on an upgraded database.
    void actualizar_creaElIndiceDelCEE()
    {
        SOLO_ARCHIVO();
        EntornoPrueba e;
        quitarColumnas(e, QStringLiteral("CPxArchivo"), kColumnasNuevas);
        e.d().desconectar();
        e.conectar();
        // sqlite_master lists the index by name once the upgrade has restored the columns.
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                  {QStringLiteral("CPxArchivoPorCEE")}).toInt(), 1);
        QSqlQuery q(e.d().adoCP());
        // In each EXPLAIN QUERY PLAN row, column 3 is SQLite's detail text, which names the index
        // when a lookup uses it.
        QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT COUNT(*) FROM CPxArchivo WHERE CPxArchivoCEE = ?")));
        q.addBindValue(QStringLiteral("30000000000001"));
        QVERIFY(q.exec());
        QStringList detalle;
        while (q.next())
            detalle << q.value(3).toString();
        QVERIFY2(detalle.join(' ').contains(QStringLiteral("CPxArchivoPorCEE")), qPrintable(detalle.join(' ')));
    }

    // The report list and its harvest and number lists are read in the order of an index,
    // which a database without them gets at the next connect; the engine then sorts nothing.
    void actualizar_creaLosIndicesDeReportes()
    {
        const QStringList indices{"CPPorFechaCarga", "CPPorCosecha", "CPxArchivoPorNumero"};
        EntornoPrueba e;
        // The three indexes are dropped so that the next connect must create them.
        for (const QString& indice : indices)
            e.d().ejecutar(QStringLiteral("DROP INDEX IF EXISTS %1").arg(indice));
        e.d().desconectar();
        e.conectar();
        for (const QString& indice : indices)
            QVERIFY2(e.d().motor().indices(e.d().adoCP()).contains(indice, Qt::CaseInsensitive), qPrintable(indice));
        // EXPLAIN QUERY PLAN is SQLite syntax, so the rest runs only when enServidor() is false.
        if (EntornoPrueba::enServidor())
            return;
        using ConsultaReportes::Lista;
        // The report list statement with no filter and the statements of two of its lists.
        for (const QString& sql : {ConsultaReportes::sentencia({}).sql, ConsultaReportes::descripcion(Lista::Campana).sql,
                                   ConsultaReportes::descripcion(Lista::NumeroCP).sql}) {
            QSqlQuery q(e.d().adoCP());
            QVERIFY(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
            QStringList detalle;
            while (q.next())
                detalle << q.value(3).toString();
            // USING shows a read through an index, while TEMP B-TREE would mean SQLite sorts the
            // rows itself.
            QVERIFY2(detalle.join(' ').contains(QStringLiteral("USING")), qPrintable(detalle.join(' ')));
            QVERIFY2(!detalle.join(' ').contains(QStringLiteral("TEMP B-TREE")), qPrintable(detalle.join(' ')));
        }
    }

    // A file that is not a database, or a damaged one, is not a Tolva database; a Tolva
    // database is.
    void esBaseTolva_reconoceLasBases()
    {
        SOLO_ARCHIVO();
        EntornoPrueba e;
        // The environment's own database passes.
        QVERIFY(Esquema::esBaseTolva(e.d().adoCP(), e.d().motor()));
        const QString texto = e.carpetaDatos() + QStringLiteral("texto.mdb");
        QFile archivo(texto);
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        // The same 4096 bytes of 'x' as above, opened read-only through the engine this time.
        archivo.write(QByteArray(4096, 'x'));
        archivo.close();
        {
            QSqlDatabase base = e.d().motor().abrirSoloLectura(QStringLiteral("texto"), texto);
            QVERIFY(!Esquema::esBaseTolva(base, e.d().motor()));
            // Closed inside the block so that removeDatabase finds no handle in use.
            base.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("texto"));
    }
};

QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
