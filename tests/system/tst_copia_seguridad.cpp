#include "app/Arranque.h"
#include "app/Cli.h"
#include "data/Esquema.h"
#include "data/Estado.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "support/LimiteArchivos.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"
#include "system/CopiaSeguridad.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QUuid>

#include <zip.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A zip archive with the given entries, written with libzip.
void escribirZip(const QString& ruta, const QVector<std::pair<QByteArray, QByteArray>>& entradas)
{
    QFile::remove(ruta);
    int error = 0;
    zip_t* archivo = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archivo);
    for (const auto& [nombre, datos] : entradas) {
        zip_source_t* fuente = zip_source_buffer(archivo, datos.constData(), zip_uint64_t(datos.size()), 0);
        QVERIFY(fuente);
        QVERIFY(zip_file_add(archivo, nombre.constData(), fuente, 0) >= 0);
    }
    QCOMPARE(zip_close(archivo), 0);
}

QStringList nombresEnZip(const QString& ruta)
{
    int error = 0;
    zip_t* archivo = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
    if (!archivo)
        return {QStringLiteral("<no es zip>")};
    QStringList nombres;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archivo, 0); ++i)
        nombres << QString::fromUtf8(zip_get_name(archivo, zip_uint64_t(i), 0));
    zip_discard(archivo);
    return nombres;
}


QByteArray imagenPng(int semilla)
{
    // Not a real picture: any bytes do, the database stores them as they are.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 300; ++i)
        bytes.append(char((i * 31 + semilla * 7) & 0xFF));
    return bytes;
}

// Rows of every kind, with the names that break spliced statements.
void llenarBase(EntornoPrueba& e)
{
    Td& d = e.d();
    const qint64 t1 = e.agregarTitular(QStringLiteral("  Agro \"La Ñata\"; O'Higgins  "), QStringLiteral("30-71234567-1"),
                                       QStringLiteral("2"));
    const qint64 t2 = e.agregarTitular(QStringLiteral("Cereales Güemes S.A."), QStringLiteral("20-12345678-6"));
    const qint64 a1 = e.agregarArchivo(t1, QStringLiteral("lote uno.pdf"));
    const qint64 a2 = e.agregarArchivo(t2, QStringLiteral("lote;dos'.pdf"));
    for (int i = 0; i < 4; ++i) {
        const qint64 b = e.agregarBlanco(i < 2 ? a1 : a2, QStringLiteral("55300000000%1").arg(i), i == 1, i == 3 ? 0 : -1);
        d.ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoImgCP = ?, CPxArchivoImgCEE = ?, CPxArchivoCEE = ?"
                                  " WHERE CPxArchivoID = ?"),
                   {imagenPng(i), imagenPng(100 + i), QStringLiteral("7123456789%1").arg(i), b});
        if (i == 1)
            e.agregarCarta(b, t1, QStringLiteral("553000000001"));
    }
    d.Insertar(QStringLiteral("Usuarios"), {{QStringLiteral("UsuarioNombre"), QStringLiteral("José")},
                                            {QStringLiteral("UsuarioApellido"), QStringLiteral("D'Amico")},
                                            {QStringLiteral("UsuarioLogin"), QStringLiteral("jdamico")},
                                            {QStringLiteral("UsuarioClave"), QStringLiteral("\"clave; 1\" ")}});
    d.Insertar(QStringLiteral("Localidades"), {{QStringLiteral("LocalidadNombre"), QStringLiteral("Río Cuarto")},
                                               {QStringLiteral("LocalidadProvinciaID"), 6}});
    Estado::escribir(d, {{QStringLiteral("EstadoTitular"), QStringLiteral("Cereales Güemes S.A.")},
                         {QStringLiteral("EstadoVer"), QStringLiteral("Con CP disponibles")},
                         {QStringLiteral("EstadoDPI"), 1},
                         {QStringLiteral("EstadoOptimizarImpresion"), 1}});
}

struct Salida {
    int codigo = -1;
    QString err;
    // The last line of stderr: the questions answered by --si come before it.
    QString ultimaLinea() const { return err.trimmed().split(QLatin1Char('\n')).last(); }
};

// Runs an order of the program with the size of the files it writes limited to `kb` KiB,
// as on a disk that fills up: a write past the limit fails (the signal is ignored).
Salida ejecutarConLimite(const QStringList& argumentos, int kb)
{
    const QString programa = qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva");
    if (!QFile::exists(programa))
        return {-1, QStringLiteral("no está el programa ") + programa};
    QProcess proceso;
    proceso.start(QStringLiteral("bash"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(kb),
                              programa}
                      + argumentos);
    const bool termino = proceso.waitForFinished(60000) && proceso.exitStatus() == QProcess::NormalExit;
    return {termino ? proceso.exitCode() : -1, QString::fromUtf8(proceso.readAllStandardError())};
}

// Pictures of random bytes (they do not compress): the backup grows past `kb` KiB.
void agregarImagenesGrandes(EntornoPrueba& e, int kb)
{
    const qint64 titular = e.agregarTitular(QStringLiteral("Imágenes"));
    const qint64 archivo = e.agregarArchivo(titular, QStringLiteral("grande.pdf"));
    for (int i = 0; i * 100 < kb; ++i) {
        QByteArray imagen(100 * 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(imagen.data()), imagen.size() / 4);
        const qint64 blanco = e.agregarBlanco(archivo, QStringLiteral("55400000000%1").arg(i));
        e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoImgCP = ? WHERE CPxArchivoID = ?"),
                       {imagen, blanco});
    }
}

void agregarU16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void agregarU32(QByteArray& b, quint32 v)
{
    agregarU16(b, quint16(v & 0xFFFF));
    agregarU16(b, quint16(v >> 16));
}
void agregarU64(QByteArray& b, quint64 v)
{
    agregarU32(b, quint32(v & 0xFFFFFFFFu));
    agregarU32(b, quint32(v >> 32));
}

// An archive with one entry "cp.mdb" holding `datos` deflated, whose uncompressed size says
// `declarado` instead of the real one. The sizes go in ZIP64 fields, as for an entry of more
// than 4 GB, so any size can be declared.
QByteArray zipConTamanioDeclarado(const QByteArray& datos, quint64 declarado)
{
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("real.zip"));
    escribirZip(ruta, {{"cp.mdb", datos}});
    const QByteArray real = leer(ruta);
    const auto u16 = [&](int en) { return quint16(uchar(real[en]) | uchar(real[en + 1]) << 8); };
    const auto u32 = [&](int en) { return quint32(u16(en)) | quint32(u16(en + 2)) << 16; };
    const quint32 crc = u32(14);
    const quint32 comprimido = u32(18);
    const QByteArray deflate = real.mid(30 + u16(26) + u16(28), int(comprimido));
    const QByteArray nombre("cp.mdb");

    QByteArray zip64;   // ZIP64 extra field: uncompressed size, then compressed size
    agregarU16(zip64, 0x0001);
    agregarU16(zip64, 16);
    agregarU64(zip64, declarado);
    agregarU64(zip64, comprimido);
    const auto cabecera = [&](QByteArray& b) {
        agregarU16(b, 45);   // version needed: ZIP64
        agregarU16(b, 0);
        agregarU16(b, 8);    // deflate
        agregarU16(b, 0);
        agregarU16(b, 0x21);
        agregarU32(b, crc);
        agregarU32(b, 0xFFFFFFFFu);
        agregarU32(b, 0xFFFFFFFFu);
        agregarU16(b, quint16(nombre.size()));
        agregarU16(b, quint16(zip64.size()));
    };
    QByteArray zip;
    agregarU32(zip, 0x04034b50);
    cabecera(zip);
    zip += nombre + zip64 + deflate;
    const quint32 inicioDirectorio = quint32(zip.size());
    agregarU32(zip, 0x02014b50);
    agregarU16(zip, 45);
    cabecera(zip);
    agregarU16(zip, 0);   // comment
    agregarU16(zip, 0);   // disk
    agregarU16(zip, 0);   // internal attributes
    agregarU32(zip, 0);   // external attributes
    agregarU32(zip, 0);   // offset of the local header
    zip += nombre + zip64;
    const quint32 largoDirectorio = quint32(zip.size()) - inicioDirectorio;
    agregarU32(zip, 0x06054b50);
    agregarU16(zip, 0);
    agregarU16(zip, 0);
    agregarU16(zip, 1);
    agregarU16(zip, 1);
    agregarU32(zip, largoDirectorio);
    agregarU32(zip, inicioDirectorio);
    agregarU16(zip, 0);
    return zip;
}

} // namespace

class TstCopiaSeguridad : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> e;
    std::unique_ptr<PromptsGuion> prompts;
    std::unique_ptr<CopiaSeguridad> copia;
    std::unique_ptr<QTemporaryDir> afuera;   // where the user keeps the backups
    int reconexiones = 0;

    CopiaSeguridad* nuevaCopia()
    {
        copia = std::make_unique<CopiaSeguridad>(e->d(), *prompts, e->carpetaDatos(), [this] {
            ++reconexiones;
            e->conectar();
            return true;
        });
        return copia.get();
    }

    // The database file as it is on disk (nothing is pending: every write was committed).
    // The database as it stands: the file's bytes, or on a server every row.
    QByteArray bytesBase()
    {
        return e->contenidoBase();
    }

    QString guardarCopia(const QString& nombre)
    {
        const QString ruta = afuera->filePath(nombre);
        prompts->archivosGuardar << ruta;
        [&] { QVERIFY(nuevaCopia()->Guardar()); }();
        prompts->registros.clear();
        return ruta;
    }

    // Nothing of the operation is left in the work folder or beside the database.
    void sinRestos()
    {
        const auto entradas = [](const QString& carpeta) {
            return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        QCOMPARE(entradas(e->carpetaTrabajo()), QStringList());
        QCOMPARE(entradas(QFileInfo(e->archivoBase()).absolutePath()), EntornoPrueba::archivosDeBase());
    }

private slots:
    void init()
    {
        e = std::make_unique<EntornoPrueba>();
        prompts = std::make_unique<PromptsGuion>();
        afuera = std::make_unique<QTemporaryDir>();
        reconexiones = 0;
        llenarBase(*e);
    }
    void cleanup()
    {
        copia.reset();
        e.reset();
    }

    // A backup holds one entry "cp.mdb" without folder; restoring it gives back every row.
    void guardarYRecuperar()
    {
        const QStringList antes = volcado(e->d());
        QVERIFY(antes.filter(QStringLiteral("CPxArchivo:")).size() == 4);

        const QString ruta = afuera->filePath(QStringLiteral("copia.tolva"));
        prompts->archivosGuardar << ruta;
        QVERIFY(nuevaCopia()->Guardar());
        QCOMPARE(prompts->dialogos.size(), 1);
        QCOMPARE(prompts->dialogos.at(0).titulo, QStringLiteral("Guardar copia de seguridad"));
        QCOMPARE(prompts->dialogos.at(0).filtro, QStringLiteral("Copia de seguridad Tolva (*.tolva)"));
        QCOMPARE(prompts->dialogos.at(0).extension, QStringLiteral("tolva"));
        QCOMPARE(prompts->dialogos.at(0).nombreInicial, QStringLiteral("Copia de seguridad Tolva"));
        QCOMPARE(prompts->textos(), QStringList{QStringLiteral("Copia de seguridad finalizada.")});
        QCOMPARE(prompts->registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(prompts->registros.at(0).icono, Prompts::Icono::Informacion);
        QCOMPARE(nombresEnZip(ruta), QStringList{QStringLiteral("cp.mdb")});
        sinRestos();
        QVERIFY(e->d().conectado());
        QCOMPARE(reconexiones, 1);

        // Everything changes after the backup.
        e->d().ejecutar(QStringLiteral("DELETE FROM CPxArchivo WHERE CPxArchivoID = 1"));
        e->d().ejecutar(QStringLiteral("DELETE FROM Titulares"));
        e->agregarTitular(QStringLiteral("Otro"));
        Estado::escribir(e->d(), {{QStringLiteral("EstadoDPI"), 0}});
        QVERIFY(volcado(e->d()) != antes);

        prompts->registros.clear();
        prompts->respuestas = {true, true};
        prompts->archivosAbrir = {{ruta}};
        QVERIFY(nuevaCopia()->Recuperar());
        QCOMPARE(prompts->textos(), (QStringList{kPreguntaRecuperar, kPreguntaConfirmaRecuperar,
                                                 QStringLiteral("Copia de seguridad recuperada.")}));
        QCOMPARE(prompts->registros.at(0).icono, Prompts::Icono::Advertencia);
        QCOMPARE(prompts->registros.at(1).icono, Prompts::Icono::Pregunta);
        QCOMPARE(prompts->registros.at(2).icono, Prompts::Icono::Informacion);
        QCOMPARE(prompts->dialogos.last().titulo, QStringLiteral("Recuperar copia de seguridad"));
        QCOMPARE(prompts->dialogos.last().filtro, QStringLiteral("Copia de seguridad Tolva (*.tolva)"));
        QVERIFY(e->d().conectado());
        QCOMPARE(volcado(e->d()), antes);
        QCOMPARE(Estado::leer(e->d()).dpi, 1);
        sinRestos();
    }

    // Each bad archive is refused with one message, and the database stays byte for byte
    // as it was; nothing is written outside the database folder.
    void archivoInvalido_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("no es un zip") << 0;
        QTest::newRow("zip sin base de datos") << 1;
        QTest::newRow("cp.mdb de texto") << 2;
        QTest::newRow("entrada ../../x.mdb") << 3;
        QTest::newRow("entrada ../cp.mdb") << 4;
        QTest::newRow("zip vacío") << 5;
        QTest::newRow("base de datos ajena") << 6;
        QTest::newRow("zip cortado") << 7;
        QTest::newRow("cp.mdb vacío") << 8;
        QTest::newRow("cp.mdb cortado") << 9;
    }
    void archivoInvalido()
    {
        QFETCH(int, caso);
        const QString valida = guardarCopia(QStringLiteral("buena.tolva"));
        const QByteArray base = bytesBase();
        const QString ruta = afuera->filePath(QStringLiteral("mala.tolva"));
        switch (caso) {
        case 0: escribir(ruta, "Esto no es una copia de seguridad.\n"); break;
        case 1: escribirZip(ruta, {{"notas.txt", "hola"}}); break;
        case 2: escribirZip(ruta, {{"cp.mdb", "SQLite format 3? no, solo texto\n"}}); break;
        case 3: escribirZip(ruta, {{"../../x.mdb", base}}); break;
        case 4: escribirZip(ruta, {{"../cp.mdb", base}, {"ADODB/../../cp.mdb", base}}); break;
        case 5: escribir(ruta, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')); break;
        case 6: {
            const QString ajena = afuera->filePath(QStringLiteral("ajena.db"));
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ajena"));
                db.setDatabaseName(ajena);
                QVERIFY(db.open());
                QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Titulares (x INTEGER)"));
                QSqlQuery(db).exec(QStringLiteral("INSERT INTO Titulares VALUES (1)"));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("ajena"));
            escribirZip(ruta, {{"cp.mdb", leer(ajena)}});
            break;
        }
        case 7: escribir(ruta, leer(valida).left(leer(valida).size() / 2)); break;
        case 8: escribirZip(ruta, {{"cp.mdb", QByteArray()}}); break;
        case 9: escribirZip(ruta, {{"cp.mdb", base.left(base.size() - 4096)}}); break;
        }
        QVERIFY(!QTest::currentTestFailed());

        prompts->respuestas = {true, true};
        prompts->archivosAbrir = {{ruta}};
        QVERIFY(!nuevaCopia()->Recuperar());
        QCOMPARE(prompts->textos(), (QStringList{kPreguntaRecuperar, kPreguntaConfirmaRecuperar,
                                                 QStringLiteral("El archivo seleccionado no es una copia de "
                                                                "seguridad válida de Tolva.")}));
        QCOMPARE(prompts->registros.last().titulo, QStringLiteral("Atención"));
        QCOMPARE(prompts->registros.last().icono, Prompts::Icono::Advertencia);
        QVERIFY(e->d().conectado());
        QCOMPARE(reconexiones, 2);   // once after the backup, once after the refused restore
        QVERIFY(bytesBase() == base);
        sinRestos();
        QVERIFY(!QFileInfo::exists(e->carpetaDatos() + QStringLiteral("../x.mdb")));
        QVERIFY(!QFileInfo::exists(e->carpetaDatos() + QStringLiteral("x.mdb")));
        QVERIFY(!QFileInfo::exists(e->carpetaDatos() + QStringLiteral("cp.mdb")));
        QVERIFY(!QFileInfo::exists(e->carpetaDatos() + QStringLiteral("../cp.mdb")));
        QCOMPARE(QDir(e->carpetaDatos() + QStringLiteral("ADODB")).entryList(QDir::Files),
                 EntornoPrueba::archivosDeBase());
    }

    // Declining a question or cancelling a dialog changes nothing and reconnects nothing.
    void cancelar_data()
    {
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<bool>("eligeArchivo");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("primera pregunta") << QList<bool>{false} << true << QStringList{kPreguntaRecuperar};
        QTest::newRow("diálogo cancelado") << QList<bool>{true} << false << QStringList{kPreguntaRecuperar};
        QTest::newRow("segunda pregunta") << QList<bool>{true, false} << true
                                          << QStringList{kPreguntaRecuperar, kPreguntaConfirmaRecuperar};
    }
    void cancelar()
    {
        QFETCH(QList<bool>, respuestas);
        QFETCH(bool, eligeArchivo);
        QFETCH(QStringList, textos);
        const QString ruta = guardarCopia(QStringLiteral("copia.tolva"));
        e->d().ejecutar(QStringLiteral("DELETE FROM Titulares"));
        const QByteArray base = bytesBase();
        prompts->respuestas = respuestas;
        if (eligeArchivo)
            prompts->archivosAbrir = {{ruta}};
        QVERIFY(!nuevaCopia()->Recuperar());
        QCOMPARE(prompts->textos(), textos);
        QCOMPARE(reconexiones, 1);
        QVERIFY(e->d().conectado());
        QVERIFY(bytesBase() == base);

        // The save dialog cancelled.
        prompts->registros.clear();
        QVERIFY(!nuevaCopia()->Guardar());
        QVERIFY(prompts->registros.isEmpty());
        QCOMPARE(reconexiones, 1);
        QVERIFY(e->d().conectado());
    }

    // A target that cannot be written: the error says why, no success is reported, the
    // database is reconnected and untouched, no temporary archive is left.
    void destinoNoEscribible_data()
    {
        QTest::addColumn<QString>("relativo");
        QTest::addColumn<bool>("sinPermiso");
        QTest::newRow("carpeta inexistente") << "no/existe/copia.tolva" << false;
        QTest::newRow("carpeta que es un archivo") << "archivo.txt/copia.tolva" << false;
        if (geteuid() != 0)
            QTest::newRow("carpeta sin permiso de escritura") << "solo-lectura/copia.tolva" << true;
    }
    void destinoNoEscribible()
    {
        QFETCH(QString, relativo);
        QFETCH(bool, sinPermiso);
        escribir(afuera->filePath(QStringLiteral("archivo.txt")), "x");
        const QString soloLectura = afuera->filePath(QStringLiteral("solo-lectura"));
        QDir().mkpath(soloLectura);
        if (sinPermiso)
            QFile::setPermissions(soloLectura, QFile::ReadOwner | QFile::ExeOwner);
        const QByteArray base = bytesBase();
        const QString destino = afuera->filePath(relativo);
        prompts->archivosGuardar << destino;
        QString error;
        try {
            nuevaCopia()->Guardar();
        } catch (const TolvaError& falla) {
            error = falla.texto();
        }
        QFile::setPermissions(soloLectura, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(error.startsWith(QStringLiteral("No se pudo guardar la copia de seguridad en ") + destino), qPrintable(error));
        QVERIFY(prompts->registros.isEmpty());   // no "Copia de seguridad finalizada."
        QCOMPARE(reconexiones, 1);
        QVERIFY(e->d().conectado());
        QVERIFY(bytesBase() == base);
        QVERIFY(!QFileInfo::exists(destino));
        sinRestos();
    }

    // Another program in the middle of a write (its journal beside the file): the backup
    // holds the database as it was before that write, complete and readable.
    void escrituraAjenaPendiente()
    {
        SOLO_ARCHIVO();
        const int titulares = e->contar(QStringLiteral("Titulares"));
        const QString conexion = QStringLiteral("otro-programa");
        QString ruta;
        {
            QSqlDatabase otra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion);
            otra.setDatabaseName(e->archivoBase());
            QVERIFY(otra.open());
            QSqlQuery q(otra);
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Titulares (TitularNombre) VALUES ('sin confirmar')")));
            QVERIFY(QFileInfo::exists(e->archivoBase() + QStringLiteral("-journal")));
            ruta = guardarCopia(QStringLiteral("durante.tolva"));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            otra.close();
        }
        QSqlDatabase::removeDatabase(conexion);
        const QString extraida = afuera->filePath(QStringLiteral("extraida.mdb"));
        QVERIFY(CopiaSeguridad::extraerBase(ruta, extraida));
        {
            QSqlDatabase copiaLeida = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion);
            copiaLeida.setDatabaseName(extraida);
            QVERIFY(copiaLeida.open());
            QSqlQuery q(copiaLeida);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Titulares")) && q.next());
            QCOMPARE(q.value(0).toInt(), titulares);
            copiaLeida.close();
        }
        QSqlDatabase::removeDatabase(conexion);
    }

    // Replacing an existing backup: the dialog asks; the file is then replaced whole.
    void reemplazaCopiaExistente()
    {
        const QString ruta = afuera->filePath(QStringLiteral("copia.tolva"));
        escribir(ruta, QByteArray(1 << 20, 'x'));
        prompts->archivosGuardar << ruta;
        QVERIFY(nuevaCopia()->Guardar());
        QCOMPARE(nombresEnZip(ruta), QStringList{QStringLiteral("cp.mdb")});
    }

    // A copy made by an older version (without the columns added later) is restored and
    // brought up to date by the reconnection.
    void copiaAntigua()
    {
        SOLO_ARCHIVO();
        const QString vieja = afuera->filePath(QStringLiteral("vieja.mdb"));
        QVERIFY(QFile::copy(e->archivoBase(), vieja));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vieja"));
            db.setDatabaseName(vieja);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("DROP INDEX IF EXISTS CPxArchivoResumen")));
            QVERIFY(q.exec(QStringLiteral("DROP INDEX IF EXISTS CPxArchivoPorCEE")));
            QVERIFY(q.exec(QStringLiteral("DROP INDEX IF EXISTS CPxArchivoPorNumero")));
            for (const char* columna : {"CPxArchivoCP", "CPxArchivoCEE", "CPxArchivoVENC", "CPxArchivoObservaciones",
                                        "CPxArchivoImgCP", "CPxArchivoImgCEE"})
                QVERIFY2(q.exec(QStringLiteral("ALTER TABLE CPxArchivo DROP COLUMN %1").arg(QLatin1String(columna))),
                         columna);
            QVERIFY(q.exec(QStringLiteral("ALTER TABLE CP DROP COLUMN CPTarifaReferencia")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("vieja"));
        const QString ruta = afuera->filePath(QStringLiteral("vieja.tolva"));
        escribirZip(ruta, {{"cp.mdb", leer(vieja)}});

        prompts->respuestas = {true, true};
        prompts->archivosAbrir = {{ruta}};
        QVERIFY(nuevaCopia()->Recuperar());
        QCOMPARE(prompts->ultimoTexto(), QStringLiteral("Copia de seguridad recuperada."));
        QVERIFY(Esquema::tieneColumna(e->d().adoCP(), QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoImgCEE")));
        QVERIFY(Esquema::tieneColumna(e->d().adoCP(), QStringLiteral("CP"), QStringLiteral("CPTarifaReferencia")));
        QCOMPARE(e->contar(QStringLiteral("CPxArchivo")), 4);
    }

    // A disk that fills up while the backup is written (the order run with a file-size
    // limit): status 1 and the reason, never "finalizada"; the earlier backup of that name
    // stays byte for byte and no temporary file is left beside it or in the work folder.
    void discoLleno()
    {
        SOLO_ARCHIVO();
        const QString ruta = guardarCopia(QStringLiteral("copia.tolva"));
        const QByteArray anterior = leer(ruta);
        agregarImagenesGrandes(*e, 400);
        e->d().desconectar();
        const Salida s = ejecutarConLimite({QStringLiteral("copia-seguridad"), QStringLiteral("--si"), ruta}, 64);
        e->conectar();
        QVERIFY2(s.codigo == 1, qPrintable(s.err));
        QVERIFY(!s.err.contains(kCopiaFinalizada));
        // The temporary archive has a name of its own: "tmp.zip." and six letters or digits.
        QString ultima = s.ultimaLinea();
        ultima.replace(QRegularExpression(QStringLiteral("/CPAUX/tmp\\.zip\\.[a-z0-9]{6}\\)$")), QStringLiteral("/CPAUX/tmp.zip.XXXXXX)"));
        QCOMPARE(ultima,
                 QStringLiteral("No se pudo guardar la copia de seguridad en %1: El archivo supera el tamaño máximo "
                                "permitido (archivo temporal %2)")
                     .arg(ruta, e->carpetaTrabajo() + QStringLiteral("tmp.zip.XXXXXX")));
        QVERIFY(leer(ruta) == anterior);
        QCOMPARE(QDir(afuera->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("copia.tolva")});
        sinRestos();
    }

    // The copy to the chosen file fails part way (its disk fills up): the reason is told,
    // the old file stays byte for byte, nothing is left beside it.
    void destinoLleno()
    {
        SOLO_ARCHIVO();
        const QString ruta = guardarCopia(QStringLiteral("copia.tolva"));
        const QByteArray anterior = leer(ruta);
        agregarImagenesGrandes(*e, 400);
        const QString nueva = afuera->filePath(QStringLiteral("nueva.zip"));
        e->d().desconectar();
        CopiaSeguridad::comprimirBase(e->archivoBase(), nueva);
        e->conectar();
        QVERIFY(QFileInfo(nueva).size() > 256 * 1024);
        QString error;
        {
            const LimiteArchivos limite(256 * 1024);
            try {
                CopiaSeguridad::copiarArchivo(nueva, ruta);
            } catch (const TolvaError& falla) {
                error = falla.texto();
            }
        }
        QCOMPARE(error, QStringLiteral("No se pudo guardar la copia de seguridad en %1: El archivo supera el tamaño "
                                       "máximo permitido").arg(ruta));
        QVERIFY(leer(ruta) == anterior);
        QCOMPARE(QDir(afuera->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("copia.tolva"), QStringLiteral("nueva.zip")}));

        // Without the limit the same copy replaces the old file with the new archive.
        CopiaSeguridad::copiarArchivo(nueva, ruta);
        QVERIFY(leer(ruta) == leer(nueva));
    }

    // An archive that declares more than the free space of the data folder's disk is refused
    // before anything is extracted; the database stays byte for byte.
    void recuperarMasQueElDisco()
    {
        const QByteArray base = bytesBase();
        const QString ruta = afuera->filePath(QStringLiteral("enorme.tolva"));
        escribir(ruta, zipConTamanioDeclarado(QByteArray(64 * 1024, '\0'), quint64(1) << 50));
        prompts->respuestas = {true, true};
        QString error;
        try {
            nuevaCopia()->Recuperar(ruta);
        } catch (const TolvaError& falla) {
            error = falla.texto();
        }
        QVERIFY2(QRegularExpression(QStringLiteral("^No hay espacio suficiente en el disco para recuperar la copia de "
                                                   "seguridad: necesita 1,0 PB y hay [0-9.,]+ [KMGT]?B libres\\.$"))
                     .match(error)
                     .hasMatch(),
                 qPrintable(error));
        QCOMPARE(prompts->textos(), (QStringList{kPreguntaRecuperar, kPreguntaConfirmaRecuperar}));
        QVERIFY(e->d().conectado());
        QVERIFY(bytesBase() == base);
        sinRestos();
    }

    // An entry whose data runs past its declared size: extraction stops there (the order
    // runs with a file-size limit of the declared size and one read block, 16 MB would not
    // fit), the archive is not a valid backup, the database stays byte for byte.
    void recuperarMasQueLoDeclarado()
    {
        e->d().desconectar();
        const QByteArray base = bytesBase();
        const QString ruta = afuera->filePath(QStringLiteral("bomba.tolva"));
        escribir(ruta, zipConTamanioDeclarado(QByteArray(16 << 20, '\0'), 256 * 1024));
        const Salida s = ejecutarConLimite({QStringLiteral("recuperar"), QStringLiteral("--si"), ruta}, 256 + 1024 + 512);
        QVERIFY2(s.codigo == 1, qPrintable(s.err));
        QCOMPARE(s.ultimaLinea(), kCopiaNoValida);
        QVERIFY(bytesBase() == base);
        QCOMPARE(QDir(e->carpetaDatos() + QStringLiteral("ADODB")).entryList(QDir::Files | QDir::Hidden),
                 EntornoPrueba::archivosDeBase());
        QCOMPARE(QDir(e->carpetaTrabajo()).entryList(QDir::Files | QDir::Hidden), QStringList());
        e->conectar();
    }

    // The command line: "copia-seguridad" writes the backup; "recuperar" without --si answers
    // No to the questions and changes nothing; with --si it restores.
    void lineaDeComandos()
    {
        const QStringList antes = volcado(e->d());
        const QString ruta = afuera->filePath(QStringLiteral("orden"));
        QCOMPARE(Cli::ejecutar({QStringLiteral("tolva"), QStringLiteral("copia-seguridad"), ruta}), 0);
        QCOMPARE(nombresEnZip(ruta + QStringLiteral(".tolva")), QStringList{QStringLiteral("cp.mdb")});
        // An existing file is replaced only with --si.
        const QByteArray hecha = leer(ruta + QStringLiteral(".tolva"));
        QCOMPARE(Cli::ejecutar({QStringLiteral("tolva"), QStringLiteral("copia-seguridad"), ruta + QStringLiteral(".tolva")}), 1);
        QVERIFY(leer(ruta + QStringLiteral(".tolva")) == hecha);

        e->d().ejecutar(QStringLiteral("DELETE FROM CP"));
        e->d().ejecutar(QStringLiteral("DELETE FROM Titulares"));
        const QStringList cambiado = volcado(e->d());
        e->d().desconectar();

        QCOMPARE(Cli::ejecutar({QStringLiteral("tolva"), QStringLiteral("recuperar"), ruta + QStringLiteral(".tolva")}), 1);
        e->conectar();
        QCOMPARE(volcado(e->d()), cambiado);
        e->d().desconectar();

        QCOMPARE(Cli::ejecutar({QStringLiteral("tolva"), QStringLiteral("recuperar"), QStringLiteral("--si"),
                                ruta + QStringLiteral(".tolva")}),
                 0);
        e->conectar();
        QCOMPARE(volcado(e->d()), antes);
        sinRestos();

        // A bad archive on the command line: refused, nothing changes.
        const QString mala = afuera->filePath(QStringLiteral("mala.tolva"));
        escribir(mala, "texto");
        const QByteArray base = bytesBase();
        e->d().desconectar();
        QCOMPARE(Cli::ejecutar({QStringLiteral("tolva"), QStringLiteral("recuperar"), QStringLiteral("--si"), mala}), 1);
        e->conectar();
        QVERIFY(bytesBase() == base);
    }
    void restosAlArrancar_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QStringList>("hechos");   // what the operation made under its name
        QTest::newRow("importación") << "CPAUX" << "importar-" << QStringList{"/sub/datos.txt"};
        QTest::newRow("archivo temporal de la copia") << "CPAUX" << "tmp.zip." << QStringList{""};
        QTest::newRow("base extraída de una copia") << "ADODB" << "cp.mdb.recuperada." << QStringList{""};
        QTest::newRow("base nueva a medio crear") << "ADODB" << "cp.mdb.nueva." << QStringList{"", "-journal"};
    }
    // What an operation of a program that ended without cleaning up left in the data folder
    // goes at the next start; what a running program holds, and every other file, stays.
    void restosAlArrancar()
    {
        SOLO_ARCHIVO();
        QFETCH(QString, carpeta);
        QFETCH(QString, prefijo);
        QFETCH(QStringList, hechos);
        const QString raiz = e->carpetaDatos() + carpeta + QLatin1Char('/');
        QProcess terminado;
        terminado.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
        QVERIFY(terminado.waitForStarted());
        const qint64 pid = terminado.processId();
        QVERIFY(terminado.waitForFinished());
        const QByteArray muerto = QByteArray::number(pid) + "\ntolva\n"
                                  + QSysInfo::machineHostName().toUtf8() + "\n";
        const QString caido = raiz + prefijo + QStringLiteral("caido1");
        const QString sinCerrojo = raiz + prefijo + QStringLiteral("suelto");
        const QString vivo = raiz + prefijo + QStringLiteral("vivo12");
        escribir(caido + QStringLiteral(".lock"), muerto);
        QLockFile cerrojoVivo(vivo + QStringLiteral(".lock"));
        QVERIFY(cerrojoVivo.tryLock(0));
        for (const QString& nombre : {caido, sinCerrojo, vivo})
            for (const QString& hecho : hechos) {
                QVERIFY(QDir().mkpath(QFileInfo(nombre + hecho).absolutePath()));
                escribir(nombre + hecho, "restos");
            }
        escribir(raiz + QStringLiteral("otro.txt"), "de otro programa");
        e->d().desconectar();
        PromptsGuion sinPreguntas;
        QCOMPARE(Arranque::conectar(e->d(), sinPreguntas, e->carpetaDatos()), Arranque::Resultado::Listo);

        QStringList quedan = QDir(raiz).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        quedan.removeAll(QStringLiteral("cp.mdb"));
        QStringList esperados{QStringLiteral("otro.txt"), QFileInfo(vivo).fileName() + QStringLiteral(".lock")};
        for (const QString& hecho : hechos)
            esperados << QFileInfo(vivo + (hecho.startsWith(QLatin1Char('/')) ? QString() : hecho)).fileName();
        esperados.removeDuplicates();
        esperados.sort();
        QCOMPARE(quedan, esperados);
        for (const QString& hecho : hechos)
            QCOMPARE(leer(vivo + hecho), QByteArray("restos"));
    }

    // An import started while a large backup is written, by two programs on one data
    // folder: the import removes only its own files and the backup ends whole.
    void importarDuranteCopia()
    {
        SOLO_ARCHIVO();
        const QString programa = qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva");
        e->agregarTitular(QStringLiteral("X"));
        agregarImagenesGrandes(*e, 40000);
        const QStringList antes = volcado(e->d());
        e->d().desconectar();
        const QString ruta = afuera->filePath(QStringLiteral("grande.tolva"));
        QProcess copiaEnCurso;
        copiaEnCurso.start(programa, {QStringLiteral("copia-seguridad"), ruta});
        QDeadlineTimer plazo(60000);
        while (QDir(e->carpetaTrabajo()).entryList({QStringLiteral("tmp.zip.*")}).isEmpty()
               && copiaEnCurso.state() != QProcess::NotRunning && !plazo.hasExpired())
            QThread::msleep(2);
        QVERIFY2(copiaEnCurso.state() != QProcess::NotRunning, "la copia terminó antes de poder importar a la par");
        QProcess importacion;
        importacion.start(programa, {QStringLiteral("importar"), QStringLiteral("--titular"), QStringLiteral("X"),
                                     carpetaFixtures() + QStringLiteral("/lote_2_cp.pdf")});
        for (QProcess* p : {&copiaEnCurso, &importacion}) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     qPrintable(QString::fromUtf8(p->readAllStandardError())));
        }
        const QString extraida = afuera->filePath(QStringLiteral("extraida.mdb"));
        QVERIFY(CopiaSeguridad::extraerBase(ruta, extraida));
        e->conectar();
        QCOMPARE(e->contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoCP = '553000012340'")), 1);
        const QStringList despues = volcado(e->d());
        sinRestos();
        // The backup holds the database either before or after the import, never a mix.
        e->d().desconectar();
        QVERIFY(QFile::remove(e->archivoBase()));
        QVERIFY(QFile::rename(extraida, e->archivoBase()));
        e->conectar();
        const QStringList copiado = volcado(e->d());
        QVERIFY(copiado == antes || copiado == despues);
    }
    void baseSoloLectura_data()
    {
        QTest::addColumn<QStringList>("orden");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensaje");   // said on stderr; %1 the database
        QTest::newRow("lotes") << QStringList{"lotes"} << 0 << QString();
        QTest::newRow("copia de seguridad") << QStringList{"copia-seguridad", "--si", "@copia"} << 0
                                            << kCopiaFinalizada;
        QTest::newRow("titular nuevo") << QStringList{"titular-nuevo", "--razon-social", "Otro", "--cuit", "20111111112"}
                                       << 1 << kBaseSoloLectura;
        QTest::newRow("importar") << QStringList{"importar", "--titular", "Cereales Güemes S.A.", "--si-otro-titular", "@pdf"}
                                  << 1 << kBaseSoloLectura;
        QTest::newRow("recuperar") << QStringList{"recuperar", "--si", "@copia"} << 1 << kRecuperarSoloLectura;
    }
    // A database file the user marked read-only: the orders that read, the backup included,
    // work; every write is refused saying why, and the file stays byte for byte, still read-only.
    void baseSoloLectura()
    {
        SOLO_ARCHIVO();
        QFETCH(QStringList, orden);
        QFETCH(int, codigo);
        QFETCH(QString, mensaje);
        const QString copiaPrevia = guardarCopia(QStringLiteral("previa.tolva"));
        const QString nuevaCopia = afuera->filePath(QStringLiteral("nueva.tolva"));
        orden.replaceInStrings(QStringLiteral("@copia"), orden.first() == QStringLiteral("recuperar") ? copiaPrevia : nuevaCopia);
        orden.replaceInStrings(QStringLiteral("@pdf"), carpetaFixtures() + QStringLiteral("/lote_2_negativo.pdf"));
        e->d().desconectar();
        const QFile::Permissions lectura = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(e->archivoBase(), lectura));
        const QByteArray base = bytesBase();

        const Salida s = ejecutarConLimite(orden, 1 << 20);
        QVERIFY2(s.codigo == codigo, qPrintable(s.err));
        if (!mensaje.isEmpty()) {
            const QString esperado = mensaje.contains(QStringLiteral("%1")) ? mensaje.arg(e->archivoBase()) : mensaje;
            QVERIFY2(s.err.contains(esperado), qPrintable(s.err));
        }
        QVERIFY(bytesBase() == base);
        QCOMPARE(QFileInfo(e->archivoBase()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), lectura);
        if (orden.first() == QStringLiteral("copia-seguridad")) {
            const QString extraida = afuera->filePath(QStringLiteral("extraida.mdb"));
            QVERIFY(CopiaSeguridad::extraerBase(nuevaCopia, extraida));
            QVERIFY(leer(extraida) == base);
        }
        QVERIFY(QFile::setPermissions(e->archivoBase(), lectura | QFile::WriteOwner));
        sinRestos();
    }

    // A read-only database of an older version cannot be brought up to date: the start says
    // so instead of the general connection message, and the file stays as it was.
    void baseSoloLecturaAntigua()
    {
        SOLO_ARCHIVO();
        e->d().ejecutar(QStringLiteral("ALTER TABLE CP DROP COLUMN CPTarifaReferencia"));
        e->d().desconectar();
        QVERIFY(QFile::setPermissions(e->archivoBase(), QFile::ReadOwner | QFile::ReadGroup));
        const QByteArray base = bytesBase();
        PromptsGuion guion;
        QCOMPARE(Arranque::conectar(e->d(), guion, e->carpetaDatos()), Arranque::Resultado::SinConexion);
        QCOMPARE(guion.textos(), QStringList{kBaseSoloLecturaAntigua.arg(e->archivoBase())});
        QVERIFY(bytesBase() == base);
        QVERIFY(QFile::setPermissions(e->archivoBase(), QFile::ReadOwner | QFile::WriteOwner));
    }
};

QTEST_GUILESS_MAIN(TstCopiaSeguridad)
#include "tst_copia_seguridad.moc"
