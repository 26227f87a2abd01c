/*
 * Tests ImportarCP, which reads waybill-blank PDFs through pdfinfo, pdftotext, pdfimages and
 * convert, decodes barcodes and stores one ArchivosCP batch row plus one CPxArchivo row per blank.
 * Each test builds a Caso: a private data folder with two registered holders, a scripted
 * PromptsGuion and a VistaPrueba recording what the import tells the main window. Tools are
 * swapped through HerramientasImportar for shell scripts from escribirGuion, which log calls,
 * filter output or fail on a given page. Tests check stored rows, shown messages, status texts and
 * that the work folder is left empty. The last test runs the built program twice at once on one
 * data folder.
 */
#include "app/ListaArchivos.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "import/ImportarCP.h"
#include "import/rutinas.h"
#include "import/zbar.h"
#include "support/LimiteArchivos.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

// Holder A is selected by default. The fixtures lote_2 belong to A and lote_3 to B, as
// importa_data pairs them.
const QString kNombreA = QStringLiteral("AGROPECUARIA DE PRUEBA S.A.");
const QString kNombreB = QStringLiteral("PEREZ JUAN CARLOS");

// The main window as the import sees it: a holder filter, a status bar, a batch list.
struct VistaPrueba : VistaImportar {
    // Keeps the database so that a holder switch can look up the new id and count batches at that
    // moment.
    explicit VistaPrueba(Td& d) : d(d) {}
    qint64 titularActual() override { return titular; }
    QString filtroTitular() override { return filtro; }
    void seleccionarTitular(const QString& nombre) override
    {
        // Records the switch, updates filter and id, and counts batches. otroTitular expects 0
        // here, which proves the switch happens before the batch is written.
        cambios << nombre;
        filtro = nombre;
        titular = ListaArchivos::titularPorNombre(d, nombre);
        lotesAlCambiar = d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM ArchivosCP")).toInt();
    }
    void faltaTitular() override { ++faltas; }
    void estado(const QString& texto) override
    {
        estados << texto;
        ultimoEstado = texto;
        // Only the clearing call (empty text) throws, and only when falloLimpiarEstado is set;
        // this makes the clean-up step fail.
        if (texto.isEmpty() && !falloLimpiarEstado.isEmpty())
            throw TolvaError(falloLimpiarEstado);
    }
    void refrescarArchivos() override
    {
        ++refrescos;
        // When falloLista is set, every refresh of the batch list throws.
        if (!falloLista.isEmpty())
            throw TolvaError(falloLista);
    }
    void terminar() override
    {
        ++terminados;
        // The call is counted before it may throw, so limpiezaFalla can see that terminar ran
        // once.
        if (!falloTerminar.isEmpty())
            throw TolvaError(falloTerminar);
    }

    Td& d;
    // Stays -1 until Caso::elegir or a switch sets it.
    qint64 titular = -1;
    QString filtro;
    QStringList cambios;
    // -1 means no switch happened.
    int lotesAlCambiar = -1;
    int faltas = 0;
    QStringList estados;
    // Starts as "(nada)", so a final empty value proves the status bar was cleared.
    QString ultimoEstado = QStringLiteral("(nada)");
    int refrescos = 0;
    QString falloLista;
    QString falloLimpiarEstado;
    QString falloTerminar;
    int terminados = 0;
};

// One import run in a private data folder with holders A and B registered.
struct Caso {
    // The view is bound to env.d() in the initialiser list. This works because env is declared
    // before vista and members are built in declaration order. Holders A and B are registered,
    // then A is selected.
    Caso() : vista(env.d())
    {
        titularA = env.agregarTitular(kNombreA, QStringLiteral("30-71234567-1"));
        titularB = env.agregarTitular(kNombreB, QStringLiteral("20-28456788-9"));
        elegir(kNombreA);
    }
    // Sets filter and id as the user's choice in the main window would.
    void elegir(const QString& nombre)
    {
        vista.filtro = nombre;
        vista.titular = ListaArchivos::titularPorNombre(env.d(), nombre);
    }
    // Each call builds a fresh ImportarCP. Tool paths are overridden only when a test set
    // herramientas; otherwise the import finds its own.
    bool importar(const QStringList& archivos)
    {
        ImportarCP importacion(env.d(), prompts, vista, env.carpetaDatos());
        if (herramientas)
            importacion.setHerramientas(*herramientas);
        return importacion.importar(archivos);
    }
    int lotes() { return env.contar(QStringLiteral("ArchivosCP")); }
    int blancos() { return env.contar(QStringLiteral("CPxArchivo")); }
    // Lists only files directly in the work folder, hidden and system ones included. Subfolders
    // are not listed.
    QStringList trabajo() const
    {
        return QDir(env.carpetaTrabajo()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    EntornoPrueba env;
    PromptsGuion prompts;
    VistaPrueba vista;
    qint64 titularA = 0;
    qint64 titularB = 0;
    // Empty leaves the import's own tool search in place.
    std::optional<HerramientasImportar> herramientas;
};

QString fixture(const QString& nombre)
{
    return carpetaFixtures() + QLatin1Char('/') + nombre;
}

// A waybill PDF made by the fixtures' generator.
QString generar(const QTemporaryDir& carpeta, const QString& nombre, const QStringList& opciones)
{
    // Runs python3 with the generator and its options, and waits with no time limit. A failure or
    // a non-zero exit stops the whole test program through qFatal.
    const QString salida = carpeta.filePath(nombre);
    QProcess proceso;
    proceso.start(QStringLiteral("python3"), QStringList{fixture(QStringLiteral("make_blanks.py")), salida} + opciones);
    if (!proceso.waitForFinished(-1) || proceso.exitCode() != 0)
        qFatal("make_blanks.py falló: %s", proceso.readAllStandardError().constData());
    return salida;
}

// Writes a script with owner read, write and run permission, so it can replace a tool; returns its
// path.
QString escribirGuion(const QTemporaryDir& carpeta, const QString& nombre, const QByteArray& texto)
{
    QFile f(carpeta.filePath(nombre));
    f.open(QIODevice::WriteOnly);
    f.write(texto);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return f.fileName();
}

// A one-page PDF that asks for a password to be opened.
QByteArray pdfConClave()
{
    // Builds a minimal PDF by hand: catalog, page tree, one page, and a Standard security
    // dictionary that the trailer names in /Encrypt. A PDF reader therefore treats the file as
    // encrypted and asks for a password.
    const QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + QByteArray(32, 'A').toHex() + "> /U <" + QByteArray(32, 'B').toHex()
            + "> /P -4 >>"};
    QByteArray pdf = "%PDF-1.3\n";
    QList<qsizetype> posiciones;
    // Each object's byte offset is recorded before it is appended, for the cross-reference table.
    for (int i = 0; i < objetos.size(); ++i) {
        posiciones << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has a free entry 0, then one entry per object: a ten-digit offset, generation
    // 00000 and "n". Example: the first object starts after "%PDF-1.3\n", at offset 9, written
    // 0000000009.
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts the objects plus the free entry 0. startxref gives the table's byte offset,
    // where readers start.
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1)
        + " /Root 1 0 R /Encrypt 4 0 R /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]"
          " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// An import's own work folder, as its name shows in a text: "CPAUX/importar-XXXXXX/".
QString carpetaPropia(const Caso& c)
{
    // The work folder with the six random characters replaced by XXXXXX, in the same form that
    // enCarpetaPropia produces.
    return c.env.carpetaTrabajo() + QStringLiteral("importar-XXXXXX/");
}

QString enCarpetaPropia(QString texto)
{
    // Hides the random six lowercase letters or digits of every import folder in a text, so
    // messages and logs can be compared exactly.
    static const QRegularExpression propia(QStringLiteral("/CPAUX/importar-[a-z0-9]{6}/"));
    return texto.replace(propia, QStringLiteral("/CPAUX/importar-XXXXXX/"));
}

// The built program, run as another program on the same data folder.
QString programaTolva()
{
    // The built program's path, taken from the TOLVA_BUILD environment variable.
    return qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva");
}

// The blanks stored in a data folder: file name, number and CEE, in order of storing.
QList<QStringList> blancosGuardados(const QString& carpetaDatos)
{
    // Reads through a read-only connection of its own. The block destroys the database handle and
    // query before removeDatabase, which Qt requires for the connection to be released. Rows come
    // in CPxArchivoID order, which is the order of storing; an unopenable file gives an empty
    // list.
    QList<QStringList> filas;
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lectura"));
        base.setDatabaseName(carpetaDatos + QStringLiteral("ADODB/cp.mdb"));
        base.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (base.open()) {
            QSqlQuery q(base);
            q.exec(QStringLiteral("SELECT ArchivoCPNombre, CPxArchivoCP, CPxArchivoCEE FROM CPxArchivo JOIN ArchivosCP"
                                  " ON CPxArchivoArchivoCPID = ArchivoCPID ORDER BY CPxArchivoID"));
            while (q.next())
                filas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lectura"));
    return filas;
}

// One stored blank, with its two barcode pictures decoded from PNG.
struct Blanco {
    QString cp, cee, venc;
    int estado;
    bool procesada;
    QImage imgCP, imgCEE;
};

// Blanks of one batch in storing order. A picture that fails to decode is left as a null QImage.
QList<Blanco> blancosDe(Td& d, qint64 lote)
{
    QSqlQuery q(d.adoCP());
    q.prepare(QStringLiteral("SELECT CPxArchivoCP, CPxArchivoCEE, CPxArchivoVENC, CPxArchivoEstado, CPxArchivoProcesada,"
                             " CPxArchivoImgCP, CPxArchivoImgCEE FROM CPxArchivo WHERE CPxArchivoArchivoCPID = ?"
                             " ORDER BY CPxArchivoID"));
    q.addBindValue(lote);
    q.exec();
    QList<Blanco> lista;
    while (q.next()) {
        Blanco b{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                 q.value(4).toBool(), {}, {}};
        b.imgCP.loadFromData(q.value(5).toByteArray(), "PNG");
        b.imgCEE.loadFromData(q.value(6).toByteArray(), "PNG");
        lista << b;
    }
    return lista;
}

} // namespace

class TstImportar : public QObject {
    Q_OBJECT
private slots:
    // The barcode library is loaded once for every test, because each import decodes barcodes.
    void initTestCase() { zbar::cargar(); }

    void importa_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("titular");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QStringList>("cees");
        QTest::addColumn<QString>("vencimiento");
        // Each row gives the file, the holder to select, its blanks' numbers and CEEs in page
        // order, and their shared expiry date.
        QTest::newRow("2 blancos") << "lote_2_cp.pdf" << kNombreA
                                   << QStringList{"553000012340", "553000012341"}
                                   << QStringList{"71234567890123", "71234567890124"} << "31/12/2012";
        QTest::newRow("3 blancos") << "lote_3_cp.pdf" << kNombreB
                                   << QStringList{"553000020150", "553000020151", "553000020152"}
                                   << QStringList{"71234567900450", "71234567900451", "71234567900452"}
                                   << "30/06/2013";
        QTest::newRow("claro sobre oscuro") << "lote_2_negativo.pdf" << kNombreA
                                            << QStringList{"553000012390", "553000012391"}
                                            << QStringList{"71234567890173", "71234567890174"} << "31/12/2012";
    }
    // One batch for the file's holder, its blanks in page order with the numbers read
    // from the barcodes and both pictures stored dark on light.
    void importa()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, titular);
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, cees);
        QFETCH(QString, vencimiento);
        Caso c;
        // Selecting the file's own holder avoids the other-holder question.
        c.elegir(titular);
        const QString ruta = fixture(archivo);
        QVERIFY(c.importar({ruta}));

        QCOMPARE(c.lotes(), 1);
        QSqlQuery q(c.env.d().adoCP());
        QVERIFY(q.exec(QStringLiteral("SELECT ArchivoCPID, ArchivoCPNombre, ArchivoCPFecha, ArchivoCPTitularID FROM ArchivosCP")));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), archivo);
        // The batch is dated on the day of import.
        QCOMPARE(q.value(2).toDate(), QDate::currentDate());
        QCOMPARE(q.value(3).toLongLong(), titular == kNombreA ? c.titularA : c.titularB);

        const QList<Blanco> blancos = blancosDe(c.env.d(), q.value(0).toLongLong());
        QCOMPARE(blancos.size(), numeros.size());
        for (int k = 0; k < blancos.size(); ++k) {
            const Blanco& b = blancos.at(k);
            QCOMPARE(b.cp, numeros.at(k));
            QCOMPARE(b.cee, cees.at(k));
            QCOMPARE(b.venc, vencimiento);
            // A new blank is stored with state -1 and not yet processed.
            QCOMPARE(b.estado, -1);
            QCOMPARE(b.procesada, false);
            // The same sizes as convert's crops in ordenDeHerramientas: 335×40 for the number and
            // 380×40 for the CEE.
            QCOMPARE(b.imgCP.size(), QSize(335, 40));
            QCOMPARE(b.imgCEE.size(), QSize(380, 40));
            for (QImage img : {b.imgCP, b.imgCEE}) {
                // normalizarCodigo returns false when a picture is already dark on light; the loop
                // works on copies, so the stored ones are untouched.
                QVERIFY2(!normalizarCodigo(img), "la imagen guardada no tiene barras oscuras sobre fondo claro");
                // The left edge of the middle row must be light, the ground outside the bars.
                QVERIFY(qGray(img.pixel(0, 20)) > 128);
            }
            QStringList leido;
            // The stored number picture must still decode to the stored number.
            LeerCodigosDeBarra(leido, b.imgCP, false, 1, true);
            QCOMPARE(leido, QStringList{numeros.at(k)});
        }

        // Status texts: the file, the extraction, then each blank's first page.
        const QString base = QStringLiteral("Importando ") + ruta;
        QStringList esperados{base, base + QStringLiteral(" - Extrayendo datos...")};
        for (int k = 0; k < numeros.size(); ++k)
            esperados << base + QStringLiteral(" - Extrayendo códigos de barra CP %1...").arg(4 * k + 1);
        // The last status clears the bar.
        esperados << QString();
        QCOMPARE(c.vista.estados, esperados);
        QCOMPARE(c.vista.terminados, 1);
        QVERIFY(c.vista.refrescos >= 1);
        QVERIFY(c.vista.cambios.isEmpty());
        // A single file's final message names the file.
        QCOMPARE(c.prompts.textos(), QStringList{QStringLiteral("Importación del archivo ") + ruta + QStringLiteral(" finalizada.")});
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(c.prompts.registros.at(0).icono, Prompts::Icono::Informacion);
        // The import's own folder is gone once it ends.
        QCOMPARE(c.trabajo(), QStringList());
    }

    // Decoy CUIT and expiry lines: the last qualifying line among the first 26 wins;
    // lines whose first 11 characters are not a valid CUIT are skipped.
    void lineasDeTitular()
    {
        QTemporaryDir tmp;
        const QString pdf = generar(tmp, QStringLiteral("señuelos.pdf"),
                                    {"--cuit", "30712345671", "--name", kNombreA, "--expiry", "31/12/2012",
                                     "--blanks", "1", "--first-number", "553000012400", "--first-cee",
                                     "71234567890200", "--extra-cuit-lines"});
        Caso c;
        QVERIFY(c.importar({pdf}));
        // The CUIT the import chose is holder A's, so no holder switch is offered.
        QCOMPARE(c.env.d().valorUnico(QStringLiteral("SELECT ArchivoCPTitularID FROM ArchivosCP")).toLongLong(), c.titularA);
        QCOMPARE(c.env.d().valorUnico(QStringLiteral("SELECT CPxArchivoVENC FROM CPxArchivo")).toString(),
                 QStringLiteral("31/12/2012"));
        QVERIFY(c.vista.cambios.isEmpty());
    }

    void textoDelPDF_data()
    {
        QTest::addColumn<QByteArray>("filtro");
        QTest::addColumn<QString>("error");
        QTest::newRow("cinco líneas") << QByteArray("5q") << QString();
        QTest::newRow("sin vencimiento") << QByteArray("s/Vencimiento:.*//")
                                         << QStringLiteral("no se encontró la fecha de vencimiento en el texto del PDF.");
        QTest::newRow("CUIT en la línea 26") << QByteArray("4{h;d};26G") << QString();
        QTest::newRow("CUIT en la línea 27") << QByteArray("4{h;d};27G")
                                             << QStringLiteral("@") + kImportarSinTitularCUIT;
    }
    // The text of the PDF as pdftotext leaves it, cut short or changed: a shorter text is
    // read as far as it goes; a CUIT beyond line 26 is not seen; a missing expiry refuses.
    void textoDelPDF()
    {
        QFETCH(QByteArray, filtro);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        Caso c;
        HerramientasImportar h = HerramientasImportar::buscar();
        // The text goes to standard output ("-"), as the import asks for it.
        const QByteArray texto = tmp.filePath(QStringLiteral("texto.txt")).toUtf8();
        // The script exits 9 unless the second argument is "-". It runs the real pdftotext into a
        // file, passing on its exit code, and then prints that file through the row's sed filter.
        h.pdftotext = escribirGuion(tmp, QStringLiteral("pdftotext"),
                                    "#!/bin/sh\n[ \"$2\" = - ] || exit 9\n" + HerramientasImportar::buscar().pdftotext.toUtf8()
                                        + " \"$1\" '" + texto + "' || exit $?\nsed '" + filtro + "' '" + texto + "'\n");
        c.herramientas = h;
        const bool ok = c.importar({fixture("lote_2_cp.pdf")});
        // Success is expected exactly when the row gives no error.
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(c.lotes(), ok ? 1 : 0);
        if (ok) {
            QCOMPARE(c.env.d().valorUnico(QStringLiteral("SELECT CPxArchivoVENC FROM CPxArchivo")).toString(),
                     QStringLiteral("31/12/2012"));
        } else if (error.startsWith(QLatin1Char('@'))) {
            QCOMPARE(c.prompts.textos(), QStringList{error.mid(1)});
        } else {
            QCOMPARE(c.prompts.registros.size(), 1);
            QVERIFY2(c.prompts.registros.at(0).texto.contains(error), qPrintable(c.prompts.registros.at(0).texto));
        }
    }

    void rechazos_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("mensaje");
        // Each fixture is refused before anything is stored, with its own fixed message and a
        // warning icon.
        QTest::newRow("modificado") << "modificado.pdf" << kImportarModificado;
        QTest::newRow("10 páginas") << "paginas_10.pdf" << kImportarPaginas;
        QTest::newRow("viejo modelo") << "modelo_viejo.pdf" << kImportarViejoModelo;
        QTest::newRow("CUIT desconocido") << "cuit_desconocido.pdf" << kImportarSinTitularCUIT;
    }
    // A refused file writes nothing, shows its message only, and leaves the work folder empty.
    void rechazos()
    {
        QFETCH(QString, archivo);
        QFETCH(QString, mensaje);
        Caso c;
        QVERIFY(!c.importar({fixture(archivo)}));
        QCOMPARE(c.lotes(), 0);
        QCOMPARE(c.blancos(), 0);
        QCOMPARE(c.prompts.registros.size(), 1);
        QCOMPARE(c.prompts.registros.at(0).texto, mensaje);
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(c.prompts.registros.at(0).icono, Prompts::Icono::Advertencia);
        QCOMPARE(c.trabajo(), QStringList());
        // The status bar is cleared even on refusal.
        QCOMPARE(c.vista.ultimoEstado, QString());
    }

    void listaFalla_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<int>("lotes");
        QTest::addColumn<QStringList>("mensajes");
        const QString fallo = QStringLiteral("Error de base de datos: la lista no se pudo leer");
        // The first row stores lote_2, then the refresh fails and lote_3 is never imported. In the
        // second row, modificado is refused and the refresh during clean-up fails, so both
        // messages show.
        QTest::newRow("tras guardar el archivo") << "lote_2_cp.pdf" << 1 << QStringList{fallo};
        QTest::newRow("en la limpieza") << "modificado.pdf" << 0 << QStringList{kImportarModificado, fallo};
    }
    // The batch list cannot be re-read: the user sees why, a stored file is not reported
    // as lost, the import stops with no final message and the work folder is emptied.
    void listaFalla()
    {
        QFETCH(QString, archivo);
        QFETCH(int, lotes);
        QFETCH(QStringList, mensajes);
        Caso c;
        // The failure text is the row's last expected message, so the shown error must be exactly
        // what the list refresh threw.
        c.vista.falloLista = mensajes.last();
        QVERIFY(!c.importar({fixture(archivo), fixture("lote_3_cp.pdf")}));
        QCOMPARE(c.prompts.textos(), mensajes);
        QCOMPARE(c.prompts.registros.last().titulo, QStringLiteral("Error"));
        QCOMPARE(c.lotes(), lotes);
        // Each stored batch of lote_2 has two blanks.
        QCOMPARE(c.blancos(), 2 * lotes);
        QCOMPARE(c.trabajo(), QStringList());
        QCOMPARE(c.vista.ultimoEstado, QString());
    }

    void limpiezaFalla_data()
    {
        QTest::addColumn<QString>("parte");
        QTest::newRow("barra de estado") << "estado";
        QTest::newRow("fin del progreso") << "terminar";
    }
    // A part of the clean-up that fails is reported, and the other parts still run.
    void limpiezaFalla()
    {
        QFETCH(QString, parte);
        Caso c;
        const QString fallo = QStringLiteral("La ventana principal ya no existe");
        (parte == "estado" ? c.vista.falloLimpiarEstado : c.vista.falloTerminar) = fallo;
        QVERIFY(!c.importar({fixture("modificado.pdf")}));
        QCOMPARE(c.prompts.textos(), (QStringList{kImportarModificado, fallo}));
        QCOMPARE(c.prompts.registros.last().titulo, QStringLiteral("Error"));
        // terminar still runs once after the status bar failed, and the list is still refreshed.
        QCOMPARE(c.vista.terminados, 1);
        QVERIFY(c.vista.refrescos >= 1);
        QCOMPARE(c.trabajo(), QStringList());
    }

    // The first file stays imported, the second is refused, no final message.
    void segundoRechazado()
    {
        Caso c;
        // lote_2 is stored and kept; the unknown CUIT of the second file stops the import without
        // the final message.
        QVERIFY(!c.importar({fixture("lote_2_cp.pdf"), fixture("cuit_desconocido.pdf")}));
        QCOMPARE(c.lotes(), 1);
        QCOMPARE(c.blancos(), 2);
        QCOMPARE(c.prompts.textos(), QStringList{kImportarSinTitularCUIT});
        QCOMPARE(c.trabajo(), QStringList());
        QCOMPARE(c.vista.ultimoEstado, QString());
    }

    void duplicado_data()
    {
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<int>("lotes");
        QTest::newRow("No") << false << 1;
        QTest::newRow("Sí") << true << 2;
    }
    // Importing the same file again asks; Yes makes a second batch with the same numbers.
    void duplicado()
    {
        QFETCH(bool, respuesta);
        QFETCH(int, lotes);
        Caso c;
        QVERIFY(c.importar({fixture("lote_2_cp.pdf")}));
        // Old records are cleared so the question is record 0, and one answer is scripted for it.
        c.prompts.registros.clear();
        c.prompts.respuestas = {respuesta};
        QCOMPARE(c.importar({fixture("lote_2_cp.pdf")}), respuesta);
        QCOMPARE(c.prompts.registros.at(0).texto, kImportarDuplicado);
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(c.prompts.registros.at(0).icono, Prompts::Icono::Pregunta);
        QVERIFY(c.prompts.registros.at(0).pregunta);
        // A Yes adds the final message, giving two records; a No ends with the question alone.
        QCOMPARE(c.prompts.registros.size(), respuesta ? 2 : 1);
        QCOMPARE(c.lotes(), lotes);
        QCOMPARE(c.blancos(), 2 * lotes);
        // The same number appears once per batch, so Yes stores the blanks a second time.
        QCOMPARE(c.env.contar("CPxArchivo", "CPxArchivoCP = ?", {"553000012340"}), lotes);
        QCOMPARE(c.trabajo(), QStringList());
    }

    // With several files, each file is tested with its own first CEE.
    void duplicadoPorArchivo()
    {
        Caso c;
        QVERIFY(c.importar({fixture("lote_2_cp.pdf")}));
        c.prompts.registros.clear();
        c.prompts.respuestas = {true};
        // The negative file is new and lote_2 is already stored, so only the second file asks. Its
        // Yes gives 1 + 2 = 3 batches and the several-files message.
        QVERIFY(c.importar({fixture("lote_2_negativo.pdf"), fixture("lote_2_cp.pdf")}));
        QCOMPARE(c.prompts.textos(), (QStringList{kImportarDuplicado, kImportarVariasFinalizada}));
        QCOMPARE(c.lotes(), 3);
    }

    void otroTitular_data()
    {
        QTest::addColumn<bool>("respuesta");
        QTest::newRow("No") << false;
        QTest::newRow("Sí") << true;
    }
    // A file of another holder asks; Yes switches the holder filter before the batch is written.
    void otroTitular()
    {
        QFETCH(bool, respuesta);
        Caso c;
        // Caso selects holder A, and lote_3 belongs to B.
        c.prompts.respuestas = {respuesta};
        QCOMPARE(c.importar({fixture("lote_3_cp.pdf")}), respuesta);
        QCOMPARE(c.prompts.registros.at(0).texto, kImportarOtroTitular);
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Aviso"));
        QCOMPARE(c.prompts.registros.at(0).icono, Prompts::Icono::Advertencia);
        if (!respuesta) {
            QCOMPARE(c.prompts.registros.size(), 1);
            QVERIFY(c.vista.cambios.isEmpty());
            QCOMPARE(c.lotes(), 0);
            return;
        }
        QCOMPARE(c.vista.cambios, QStringList{kNombreB});
        // No batch existed yet when the holder changed.
        QCOMPARE(c.vista.lotesAlCambiar, 0);
        QCOMPARE(c.env.d().valorUnico(QStringLiteral("SELECT ArchivoCPTitularID FROM ArchivosCP")).toLongLong(), c.titularB);
        QCOMPARE(c.blancos(), 3);
    }

    // No holder selected: the message, the user is sent to the holder filter, nothing opens.
    void sinTitular()
    {
        Caso c;
        // kTodos leaves no single holder selected, and ejecutar checks this before opening the
        // file dialog.
        c.elegir(ListaArchivos::kTodos);
        ImportarCP importacion(c.env.d(), c.prompts, c.vista, c.env.carpetaDatos());
        QVERIFY(!importacion.ejecutar());
        QCOMPARE(c.prompts.textos(), QStringList{kImportarSinTitular});
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(c.prompts.registros.at(0).icono, Prompts::Icono::Informacion);
        // faltaTitular is called once, to send the user to the holder filter.
        QCOMPARE(c.vista.faltas, 1);
        QVERIFY(c.prompts.dialogos.isEmpty());
    }

    void confirmacion_data()
    {
        QTest::addColumn<QStringList>("archivos");
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<QString>("final");
        const QString uno = fixture("lote_2_cp.pdf");
        QTest::newRow("uno, No") << QStringList{uno} << false
                                 << QStringLiteral("¿Confirma la importación de la carta de porte ") + uno + "?" << QString();
        QTest::newRow("uno, Sí") << QStringList{uno} << true
                                 << QStringLiteral("¿Confirma la importación de la carta de porte ") + uno + "?"
                                 << QStringLiteral("Importación del archivo ") + uno + QStringLiteral(" finalizada.");
        QTest::newRow("varios, Sí") << QStringList{uno, fixture("lote_2_negativo.pdf")} << true
                                    << kImportarVariasConfirma << kImportarVariasFinalizada;
        // An empty selection means the dialog was cancelled: no question, no message, no batch and
        // a false result.
        QTest::newRow("cancelado") << QStringList() << true << QString() << QString();
    }
    // The button's road: the dialog openCP, the confirmation, then the import.
    void confirmacion()
    {
        QFETCH(QStringList, archivos);
        QFETCH(bool, respuesta);
        QFETCH(QString, pregunta);
        QFETCH(QString, final);
        Caso c;
        // One scripted dialog answer, the list of files chosen.
        c.prompts.archivosAbrir = {archivos};
        c.prompts.respuestas = {respuesta};
        ImportarCP importacion(c.env.d(), c.prompts, c.vista, c.env.carpetaDatos());
        QCOMPARE(importacion.ejecutar(), !final.isEmpty());
        QCOMPARE(c.prompts.dialogos.size(), 1);
        QCOMPARE(c.prompts.dialogos.at(0).titulo, QStringLiteral("Seleccione el archivo de Cartas de Porte"));
        QCOMPARE(c.prompts.dialogos.at(0).filtro, QStringLiteral("Archivos de Cartas de Porte (*.pdf)"));
        QCOMPARE(c.prompts.dialogos.at(0).extension, QStringLiteral("pdf"));
        QStringList esperado;
        if (!pregunta.isEmpty())
            esperado << pregunta;
        if (!final.isEmpty())
            esperado << final;
        QCOMPARE(c.prompts.textos(), esperado);
        if (!pregunta.isEmpty())
            QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Confirme"));
        // An accepted import stores one batch per chosen file.
        QCOMPARE(c.lotes(), final.isEmpty() ? 0 : int(archivos.size()));
    }

    void falloEnMedio_data()
    {
        QTest::addColumn<QString>("como");
        // "herramienta" makes pdfimages fail on page 5, the second blank of the first file, so
        // nothing of lote_2 is kept. "base" blocks the insert of the negative file's second blank,
        // so lote_2's batch and two blanks stay.
        QTest::newRow("herramienta") << "herramienta";
        QTest::newRow("base de datos") << "base";
    }
    // A failure on the second blank leaves nothing of the file; the earlier file stays.
    void falloEnMedio()
    {
        QFETCH(QString, como);
        QTemporaryDir tmp;
        Caso c;
        if (como == QStringLiteral("herramienta")) {
            HerramientasImportar h = HerramientasImportar::buscar();
            h.pdfimages = escribirGuion(tmp, QStringLiteral("pdfimages"),
                                        "#!/bin/sh\nif [ \"$2\" = 5 ]; then echo 'Error: página dañada' >&2; exit 3; fi\n"
                                        "exec " + HerramientasImportar::buscar().pdfimages.toUtf8() + " \"$@\"\n");
            c.herramientas = h;
        } else {
            c.env.impedir(QStringLiteral("INSERT"), QStringLiteral("CPxArchivo"), QStringLiteral("disco lleno"),
                          QStringLiteral("NEW.CPxArchivoCP = '553000012391'"));
        }
        QVERIFY(!c.importar({fixture("lote_2_cp.pdf"), fixture("lote_2_negativo.pdf")}));
        QCOMPARE(c.lotes(), como == "base" ? 1 : 0);
        QCOMPARE(c.blancos(), como == "base" ? 2 : 0);
        QCOMPARE(c.prompts.registros.size(), 1);
        const Prompts::Icono icono = c.prompts.registros.at(0).icono;
        QCOMPARE(icono, Prompts::Icono::Error);
        const QString texto = c.prompts.registros.at(0).texto;
        const QString archivo = fixture(como == "base" ? "lote_2_negativo.pdf" : "lote_2_cp.pdf");
        // The message names the failing file and page 5, whichever way it failed.
        QVERIFY2(texto.startsWith(QStringLiteral("No se pudo importar el archivo ") + archivo + QStringLiteral(", página 5: ")),
                 qPrintable(texto));
        QVERIFY2(texto.contains(como == "base" ? QStringLiteral("disco lleno") : QStringLiteral("página dañada")),
                 qPrintable(texto));
        QCOMPARE(c.trabajo(), QStringList());
        QCOMPARE(c.vista.ultimoEstado, QString());
        if (como == "herramienta") {
            // The tool's console output is in the error log with its command line.
            QFile registro(c.env.carpetaDatos() + QStringLiteral("error.log"));
            QVERIFY(registro.open(QIODevice::ReadOnly));
            const QString log = QString::fromLocal8Bit(registro.readAll());
            // The log line has the command's page range, file and work folder, then "Resultado :"
            // with the tool's error output.
            QVERIFY2(enCarpetaPropia(log).contains(QStringLiteral(" -f 5 -l 5 ") + fixture("lote_2_cp.pdf") + QLatin1Char(' ')
                                                   + carpetaPropia(c) + QStringLiteral("\nResultado : Error: página dañada")),
                     qPrintable(log));
        }
    }

    // Every tool with its argument vector, in order. Page 1 is cut out once: its CEE is
    // read first (model, duplicate), then its number, from the same pictures; both
    // pictures are cut out before the number is read, so a number that cannot be read
    // still has both conversions run. convert is asked for its version once per program
    // run and path.
    void ordenDeHerramientas()
    {
        QTemporaryDir tmp;
        const QString registro = tmp.filePath(QStringLiteral("llamadas.txt"));
        const HerramientasImportar reales = HerramientasImportar::buscar();
        // Each wrapper appends its name and arguments to the log, runs any extra shell lines, then
        // hands over to the real tool with exec.
        const auto guion = [&](const QString& nombre, const QString& real, const QByteArray& antes = {}) {
            return escribirGuion(tmp, nombre,
                                 "#!/bin/sh\necho \"" + nombre.toUtf8() + " $*\" >> '" + registro.toUtf8() + "'\n"
                                     + antes + "exec " + real.toUtf8() + " \"$@\"\n");
        };
        Caso c;
        c.herramientas = HerramientasImportar{
            guion(QStringLiteral("pdfinfo"), reales.pdfinfo), guion(QStringLiteral("pdftotext"), reales.pdftotext),
            guion(QStringLiteral("pdfimages"), reales.pdfimages),
            // The waybill-number picture comes out blank: nothing to read.
            guion(QStringLiteral("convert"), reales.convert,
                  "case \"$4\" in *-000.pbm) exec " + reales.convert.toUtf8() + " -size 335x40 xc:white \"$5\";; esac\n")};
        const QString pdf = fixture("lote_2_cp.pdf");
        const QString w = carpetaPropia(c);
        // Each picture is negated and cut to its barcode strip, starting 9 pixels down.
        const QString cortar000 = QStringLiteral("convert -negate -crop 335x40+0+9 ") + w + "-000.pbm " + w + "000.png";
        const QString cortar001 = QStringLiteral("convert -negate -crop 380x40+0+9 ") + w + "-001.pbm " + w + "001.png";
        // Order of one import: pdfinfo, pdftotext to standard output, pdfimages of page 1 only,
        // then the CEE cut before the number cut.
        const QStringList importacion{QStringLiteral("pdfinfo ") + pdf, QStringLiteral("pdftotext %1 -").arg(pdf),
                                      QStringLiteral("pdfimages -f 1 -l 1 %1 %2").arg(pdf, w), cortar001, cortar000};
        // Both passes use the same Caso and tool paths. Only the first expects the version query.
        for (const QStringList& esperado : {QStringList{QStringLiteral("convert -version")} + importacion, importacion}) {
            QFile::remove(registro);
            c.prompts.registros.clear();
            // Each pass fails on the blank number picture, so nothing is stored and one error is
            // shown.
            QVERIFY(!c.importar({pdf}));
            QCOMPARE(c.lotes(), 0);
            QCOMPARE(c.prompts.registros.size(), 1);
            QCOMPARE(c.prompts.registros.at(0).texto,
                     QStringLiteral("No se pudo importar el archivo %1, página 1: no se pudo leer el código de barras del "
                                    "número de Carta de Porte.\nNo se guardó ningún dato de este archivo y la importación se "
                                    "detuvo.")
                         .arg(pdf));
            QFile f(registro);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(enCarpetaPropia(QString::fromUtf8(f.readAll())).split(QLatin1Char('\n'), Qt::SkipEmptyParts), esperado);
        }
    }

    // The tools run before the write transaction: while pdfimages and convert work, another
    // program can still write to the database.
    void herramientasSinBloquearLaBase()
    {
        SOLO_ARCHIVO();
        QTemporaryDir tmp;
        Caso c;
        // Opens the database with zero timeout and takes the write lock with BEGIN IMMEDIATE, then
        // releases it. If the import held the lock, this fails at once, exit 9 makes the tool
        // fail, and so does the import.
        const QByteArray escribe =
            "python3 -c 'import sqlite3,sys\n"
            "c = sqlite3.connect(sys.argv[1], timeout=0, isolation_level=None)\n"
            "c.execute(\"BEGIN IMMEDIATE\")\n"
            "c.execute(\"ROLLBACK\")' '" + c.env.archivoBase().toUtf8() + "' || exit 9\n";
        HerramientasImportar h = HerramientasImportar::buscar();
        h.pdfimages = escribirGuion(tmp, QStringLiteral("pdfimages"),
                                    "#!/bin/sh\n" + escribe + "exec " + HerramientasImportar::buscar().pdfimages.toUtf8()
                                        + " \"$@\"\n");
        h.convert = escribirGuion(tmp, QStringLiteral("convert"),
                                  "#!/bin/sh\n" + escribe + "exec " + HerramientasImportar::buscar().convert.toUtf8()
                                      + " \"$@\"\n");
        c.herramientas = h;
        // On failure, the shown messages are printed to explain it.
        QVERIFY2(c.importar({fixture("lote_2_cp.pdf")}), qPrintable(c.prompts.textos().join(QLatin1Char('\n'))));
        QCOMPARE(c.lotes(), 1);
        QCOMPARE(c.blancos(), 2);
    }

    // A picture that needs no turning is stored as convert wrote it, byte for byte (its
    // PNG carries the time it was written, so the copies are taken as the import runs).
    void pngComoLoEscribeConvert()
    {
        QTemporaryDir tmp;
        const QString copias = tmp.filePath(QStringLiteral("copias"));
        QVERIFY(QDir().mkpath(copias));
        Caso c;
        HerramientasImportar h = HerramientasImportar::buscar();
        // After the real convert, every output file ($5) is copied into copias under the next free
        // number. The version query has no $5 and is skipped.
        h.convert = escribirGuion(tmp, QStringLiteral("convert"),
                                  "#!/bin/sh\n" + h.convert.toUtf8() + " \"$@\" || exit $?\n"
                                      "[ -z \"$5\" ] || cp \"$5\" '" + copias.toUtf8() + "/'$(ls '" + copias.toUtf8()
                                      + "' | wc -l).png\n");
        c.herramientas = h;
        QVERIFY(c.importar({fixture("lote_2_negativo.pdf")}));
        QList<QByteArray> escritos;
        for (const QString& nombre : QDir(copias).entryList(QDir::Files)) {
            QFile f(copias + QLatin1Char('/') + nombre);
            QVERIFY(f.open(QIODevice::ReadOnly));
            escritos << f.readAll();
        }
        QList<QByteArray> guardados;
        QSqlQuery q(c.env.d().adoCP());
        QVERIFY(q.exec(QStringLiteral("SELECT CPxArchivoImgCP, CPxArchivoImgCEE FROM CPxArchivo")));
        while (q.next())
            guardados << q.value(0).toByteArray() << q.value(1).toByteArray();
        // Two blanks with two pictures each.
        QCOMPARE(guardados.size(), 4);
        // Both lists are sorted because copy order and row order need not match; equality then
        // means each stored PNG is one that convert wrote.
        std::sort(escritos.begin(), escritos.end());
        std::sort(guardados.begin(), guardados.end());
        QCOMPARE(guardados, escritos);
    }

    void malaEntrada_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("detalle");
        QTest::newRow("no es PDF") << "texto" << "no es un PDF que se pueda leer";
        QTest::newRow("vacío") << "vacio" << "no es un PDF que se pueda leer";
        QTest::newRow("truncado") << "truncado" << "no es un PDF que se pueda leer";
        QTest::newRow("con contraseña") << "clave" << "protegido con contraseña";
        QTest::newRow("sin barras") << "sinbarras" << "página 1: no se pudo leer el código de barras del C.E.E.";
        QTest::newRow("no existe") << "noexiste" << "el archivo no existe.";
    }
    // Bad files get a clear error naming the file; nothing is written.
    void malaEntrada()
    {
        QFETCH(QString, caso);
        QFETCH(QString, detalle);
        QTemporaryDir tmp;
        QString pdf = tmp.filePath(caso + QStringLiteral(".pdf"));
        QFile f(pdf);
        if (caso == "texto") {
            f.open(QIODevice::WriteOnly);
            // Text that looks like pdfinfo output but is not a PDF.
            f.write("Producer:       FPDF 1.53\nPages: 4\n");
        } else if (caso == "vacio") {
            f.open(QIODevice::WriteOnly);
        } else if (caso == "truncado") {
            QFile original(fixture("lote_2_cp.pdf"));
            original.open(QIODevice::ReadOnly);
            f.open(QIODevice::WriteOnly);
            // The first 2500 bytes of a real fixture.
            f.write(original.readAll().left(2500));
        } else if (caso == "clave") {
            f.open(QIODevice::WriteOnly);
            f.write(pdfConClave());
        } else if (caso == "sinbarras") {
            // A blank generated with no barcode, so the C.E.E. on page 1 cannot be read.
            pdf = generar(tmp, QStringLiteral("sinbarras.pdf"),
                          {"--cuit", "30712345671", "--expiry", "31/12/2012", "--blanks", "1", "--no-barcode"});
        }
        // For "noexiste" the file was never opened, so no file exists at the path.
        f.close();
        Caso c;
        QVERIFY(!c.importar({pdf}));
        QCOMPARE(c.lotes(), 0);
        QCOMPARE(c.blancos(), 0);
        QCOMPARE(c.prompts.registros.size(), 1);
        const QString texto = c.prompts.registros.at(0).texto;
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Error"));
        QVERIFY2(texto.startsWith(QStringLiteral("No se pudo importar el archivo ") + pdf), qPrintable(texto));
        QVERIFY2(texto.contains(detalle), qPrintable(texto));
        QCOMPARE(c.trabajo(), QStringList());
    }

    // Shell characters and accents in the file name are just data.
    void nombreRaro()
    {
        QTemporaryDir tmp;
        // Holds command substitution, backticks, a semicolon, both quote kinds and accented
        // letters. If any tool ran through a shell, a "hecho" or "hecho2" file would appear.
        const QString nombre = QStringLiteral("lote $(touch hecho) `touch hecho2`; 'a' \"b\" ñandú.pdf");
        const QString pdf = tmp.filePath(nombre);
        QVERIFY(QFile::copy(fixture("lote_2_cp.pdf"), pdf));
        Caso c;
        QVERIFY(c.importar({pdf}));
        QCOMPARE(c.env.d().valorUnico(QStringLiteral("SELECT ArchivoCPNombre FROM ArchivosCP")).toString(), nombre);
        QCOMPARE(c.blancos(), 2);
        // Looks in every folder a shell command could have run in.
        for (const QString& carpeta : {tmp.path(), c.env.carpetaDatos(), QDir::currentPath(), QCoreApplication::applicationDirPath()}) {
            QVERIFY(!QFile::exists(carpeta + QStringLiteral("/hecho")));
            QVERIFY(!QFile::exists(carpeta + QStringLiteral("/hecho2")));
        }
    }

    void herramientas_data()
    {
        QTest::addColumn<QString>("falta");
        QTest::addColumn<QString>("mensaje");
        // Missing tools are listed by name with the install hint; one gives the singular text,
        // more give the plural.
        QTest::newRow("pdfimages") << "pdfimages"
                                   << "No se puede importar: falta el programa pdfimages. Instale poppler-utils "
                                      "(pdfinfo, pdftotext, pdfimages) e ImageMagick (convert), o copie los programas "
                                      "en la carpeta de Tolva.";
        QTest::newRow("dos") << "pdfinfo+pdftotext"
                             << "No se puede importar: faltan los programas pdfinfo, pdftotext. Instale poppler-utils "
                                "(pdfinfo, pdftotext, pdfimages) e ImageMagick (convert), o copie los programas en la "
                                "carpeta de Tolva.";
        // The message for this row is built in the test, because it includes the path given.
        QTest::newRow("convert ajeno") << "convert" << "";
    }
    // A missing tool, or a convert that is not ImageMagick, refuses at once.
    void herramientas()
    {
        QFETCH(QString, falta);
        QFETCH(QString, mensaje);
        Caso c;
        HerramientasImportar h = HerramientasImportar::buscar();
        // A cleared path and a path to a file that does not exist both count as a missing tool.
        if (falta.contains("pdfimages"))
            h.pdfimages.clear();
        if (falta.contains("pdfinfo"))
            h.pdfinfo = QStringLiteral("/no/existe/pdfinfo");
        if (falta.contains("pdftotext"))
            h.pdftotext.clear();
        if (falta == "convert") {
            // /bin/echo runs but is not ImageMagick's convert, which the import's version check
            // notices.
            h.convert = QStringLiteral("/bin/echo");
            mensaje = QStringLiteral("No se puede importar: el programa convert encontrado (/bin/echo) no es el de "
                                     "ImageMagick. Instale ImageMagick o copie su convert en la carpeta de Tolva.");
        }
        c.herramientas = h;
        QVERIFY(!c.importar({fixture("lote_2_cp.pdf")}));
        QCOMPARE(c.prompts.textos(), QStringList{mensaje});
        QCOMPARE(c.lotes(), 0);
        // No status text shows that the refusal came before any file was opened.
        QVERIFY(c.vista.estados.isEmpty());
    }

    // A database held by another program at the moment of writing: the file is not
    // imported, the user is told why, nothing is written.
    void baseBloqueada()
    {
        SOLO_ARCHIVO();
        Caso c;
        {
            // A second connection, as another program would hold one, takes the write lock for the
            // whole import and releases it afterwards. The block ends the connection before
            // removeDatabase.
            QSqlDatabase otra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otro-programa"));
            otra.setDatabaseName(c.env.archivoBase());
            QVERIFY(otra.open());
            QSqlQuery bloqueo(otra);
            QVERIFY(bloqueo.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(!c.importar({fixture("lote_2_cp.pdf")}));
            QVERIFY(bloqueo.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("otro-programa"));
        QCOMPARE(c.lotes(), 0);
        QCOMPARE(c.prompts.registros.size(), 1);
        const QString texto = c.prompts.registros.at(0).texto;
        QVERIFY2(texto.startsWith(QStringLiteral("No se pudo importar el archivo ") + fixture("lote_2_cp.pdf")),
                 qPrintable(texto));
        // The message carries the database's "locked" error text.
        QVERIFY2(texto.contains(QStringLiteral("locked")), qPrintable(texto));
        QCOMPARE(c.trabajo(), QStringList());
        // Once the other program lets go, the same file imports.
        c.prompts.registros.clear();
        QVERIFY(c.importar({fixture("lote_2_cp.pdf")}));
        QCOMPARE(c.blancos(), 2);
    }

    // A work folder that cannot be written refuses before any file.
    void carpetaTrabajo()
    {
        Caso c;
        // The folder is removed and a plain file takes its path (without the trailing slash), so
        // the import cannot create it.
        QVERIFY(QDir(c.env.carpetaTrabajo()).removeRecursively());
        QFile bloqueo(c.env.carpetaTrabajo().chopped(1));
        QVERIFY(bloqueo.open(QIODevice::WriteOnly));
        bloqueo.close();
        QVERIFY(!c.importar({fixture("lote_2_cp.pdf")}));
        QCOMPARE(c.lotes(), 0);
        QCOMPARE(c.prompts.registros.size(), 1);
        // The folder is named with the platform's separators.
        QCOMPARE(c.prompts.registros.at(0).texto,
                 QStringLiteral("No se pudo crear la carpeta de trabajo %1.")
                     .arg(QDir::toNativeSeparators(c.env.carpetaTrabajo())));
    }

    // Other operations' files in the work folder (a backup's archive in the making) stay
    // as they are: the import removes only its own folder.
    void archivosAjenos()
    {
        Caso c;
        // The archive text has a NUL byte, so its length is given from sizeof minus the
        // terminator; otherwise the text would stop at the NUL.
        const QMap<QString, QByteArray> ajenos{{QStringLiteral("otro.txt"), QByteArray("de otro programa\n")},
                                               {QStringLiteral("tmp.zip"), QByteArray("PK\x03\x04\0copia en curso", sizeof("PK\x03\x04\0copia en curso") - 1)}};
        for (auto it = ajenos.cbegin(); it != ajenos.cend(); ++it) {
            QFile f(c.env.carpetaTrabajo() + it.key());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(it.value()), it.value().size());
            QVERIFY(f.flush());
        }
        QVERIFY(c.importar({fixture("lote_2_cp.pdf")}));
        QCOMPARE(c.blancos(), 2);
        // QMap keys are sorted and entryList sorts by name, so the lists match only if exactly
        // these two entries remain.
        QCOMPARE(QDir(c.env.carpetaTrabajo()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList(ajenos.keys()));
        for (auto it = ajenos.cbegin(); it != ajenos.cend(); ++it) {
            QFile f(c.env.carpetaTrabajo() + it.key());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), it.value());
        }
    }

    // The folder of an import that ended without removing it (its program is gone) goes
    // at the next import; a running import's folder stays.
    void restosDeOtraImportacion()
    {
        Caso c;
        const QString raiz = c.env.carpetaTrabajo();
        QProcess terminado;
        terminado.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
        QVERIFY(terminado.waitForStarted());
        // The process id of a program that has already finished, so this lock's owner is no longer
        // running.
        const qint64 pid = terminado.processId();
        QVERIFY(terminado.waitForFinished());
        QFile caido(raiz + QStringLiteral("importar-caido1.lock"));
        QVERIFY(caido.open(QIODevice::WriteOnly));
        // The lock holds that id, the program name and this host, for a lock check to find its
        // owner.
        QVERIFY(caido.write(QByteArray::number(pid) + "\ntolva\n" + QSysInfo::machineHostName().toUtf8() + "\n") > 0);
        caido.close();
        // A lock this test holds, standing for an import still running.
        QLockFile vivo(raiz + QStringLiteral("importar-vivo12.lock"));
        QVERIFY(vivo.tryLock(0));
        for (const QString& carpeta : {QStringLiteral("importar-caido1"), QStringLiteral("importar-vivo12")}) {
            QVERIFY(QDir(raiz).mkpath(carpeta + QStringLiteral("/sub")));
            QFile f(raiz + carpeta + QStringLiteral("/sub/datos.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(c.importar({fixture("lote_2_cp.pdf")}));
        // The dead folder and its lock are removed, and the import's own folder too. Only the live
        // folder and its lock remain.
        QCOMPARE(QDir(raiz).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"importar-vivo12", "importar-vivo12.lock"}));
        QVERIFY(QFile::exists(raiz + QStringLiteral("importar-vivo12/sub/datos.txt")));
    }

    void sinEspacio_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<QString>("archivo");
        // Byte limits chosen so that writing fails on pdfinfo's datos.txt at 200, or on
        // pdftotext's alltext.txt at 1024.
        QTest::newRow("información de pdfinfo") << 200 << "datos.txt";
        QTest::newRow("texto de pdftotext") << 1024 << "alltext.txt";
    }
    // A tool's output that does not fit on the disk is said as such, naming the file,
    // never read as a PDF with other contents; nothing is stored.
    void sinEspacio()
    {
        QFETCH(int, limite);
        QFETCH(QString, archivo);
        Caso c;
        bool importado;
        {
            // The limit is scoped so that it is lifted before the checks run.
            LimiteArchivos lleno(limite);
            importado = c.importar({fixture("lote_2_cp.pdf")});
        }
        QVERIFY(!importado);
        QCOMPARE(c.lotes(), 0);
        QCOMPARE(c.prompts.registros.size(), 1);
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Error"));
        const QString texto = enCarpetaPropia(c.prompts.registros.at(0).texto);
        const QString esperado =
            QStringLiteral("No se pudo importar el archivo %1: No hay espacio en el disco para escribir el archivo %2%3 (%4).\n"
                           "No se guardó ningún dato de este archivo y la importación se detuvo.")
                .arg(fixture("lote_2_cp.pdf"), carpetaPropia(c), archivo, qt_error_string(EFBIG));
        QCOMPARE(texto, esperado);
        // After the failure the work folder is empty, subfolders included.
        QCOMPARE(QDir(c.env.carpetaTrabajo()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void importacionesSimultaneas_data()
    {
        QTest::addColumn<QStringList>("archivos");
        QTest::addColumn<int>("rondas");
        // The same file is run four rounds because either program may win; two different files
        // need one round.
        QTest::newRow("el mismo archivo") << QStringList{"lote_2_cp.pdf", "lote_2_cp.pdf"} << 4;
        QTest::newRow("dos archivos") << QStringList{"lote_2_cp.pdf", "lote_2_negativo.pdf"} << 1;
    }
    // Two programs importing at once on one data folder: each reads only its own tools'
    // files, and the same file is stored once, the other program refusing it.
    void importacionesSimultaneas()
    {
        QFETCH(QStringList, archivos);
        QFETCH(int, rondas);
        // The rows each fixture must leave, in storing order.
        const QMap<QString, QList<QStringList>> propios{
            {QStringLiteral("lote_2_cp.pdf"),
             {{"lote_2_cp.pdf", "553000012340", "71234567890123"}, {"lote_2_cp.pdf", "553000012341", "71234567890124"}}},
            {QStringLiteral("lote_2_negativo.pdf"),
             {{"lote_2_negativo.pdf", "553000012390", "71234567890173"},
              {"lote_2_negativo.pdf", "553000012391", "71234567890174"}}}};
        const bool mismo = archivos.at(0) == archivos.at(1);
        for (int ronda = 0; ronda < rondas; ++ronda) {
            // Each round gets a fresh APPDATA, so its data folder is appData/Tolva/.
            QTemporaryDir appData;
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QStringLiteral("APPDATA"), appData.path());
            QProcess alta;
            alta.setProcessEnvironment(entorno);
            // Registers holder X through the program's command line before importing.
            alta.start(programaTolva(), {"titular-nuevo", "--razon-social", "X", "--cuit", "30712345671"});
            QVERIFY(alta.waitForFinished(60000));
            QCOMPARE(alta.exitCode(), 0);
            QProcess procesos[2];
            for (int i = 0; i < 2; ++i) {
                procesos[i].setProcessEnvironment(entorno);
                // Both programs start before either is awaited, so their imports overlap.
                procesos[i].start(programaTolva(), {"importar", "--titular", "X", fixture(archivos.at(i))});
            }
            QList<int> codigos;
            QStringList errores;
            for (QProcess& p : procesos) {
                QVERIFY(p.waitForFinished(60000));
                QCOMPARE(p.exitStatus(), QProcess::NormalExit);
                codigos << p.exitCode();
                errores << QString::fromUtf8(p.readAllStandardError());
            }
            const QList<QStringList> guardados = blancosGuardados(appData.path() + QStringLiteral("/Tolva/"));
            if (mismo) {
                // The loser is whichever program did not exit 0; if the first succeeded, the
                // second is taken as the loser.
                const int perdedor = codigos.at(0) == 0 ? 1 : 0;
                QCOMPARE(codigos.at(1 - perdedor), 0);
                QCOMPARE(codigos.at(perdedor), 1);
                const QString error = errores.at(perdedor);
                // The loser refused because the other program was storing the file, or it printed
                // the duplicate question answered "No".
                QVERIFY2(error.contains(kImportarDuplicadoOtroPrograma) || error.contains(kImportarDuplicado + " No"),
                         qPrintable(error));
                // Only the winner's two blanks are stored.
                QCOMPARE(guardados, propios.value(archivos.at(0)));
            } else {
                QCOMPARE(codigos, (QList<int>{0, 0}));
                QCOMPARE(guardados.size(), 4);
                for (const QString& archivo : archivos) {
                    QList<QStringList> deArchivo;
                    // Each file's rows, taken in storing order, must be exactly its own.
                    for (const QStringList& fila : guardados)
                        if (fila.at(0) == archivo)
                            deArchivo << fila;
                    QCOMPARE(deArchivo, propios.value(archivo));
                }
            }
            // Neither program leaves anything in the work folder.
            QCOMPARE(QDir(appData.path() + QStringLiteral("/Tolva/CPAUX")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TstImportar)
#include "tst_importar.moc"
