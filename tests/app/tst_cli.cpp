/*
 * Runs the tolva program as a separate process through ejecutarTolva and checks its exit status,
 * stdout, stderr and the database it leaves. Each test gets its own EntornoPrueba. The helpers in
 * the anonymous namespace build inputs: Bloqueo holds an SQLite transaction from outside the
 * program, zipConEntrada writes a one-entry zip with libzip, and basura makes repeatable bytes.
 * The tests cover help, titular-nuevo and its rejections, the lotes and reportes lists (also as a
 * workbook), and damaged or locked databases. They also cover failed imports and restores that
 * must leave the data unchanged, the fallback data folder and a missing display.
 */
#include "browse/LibroLeido.h"
#include "data/Cuit.h"
#include "data/datamodule.h"
#include "masterdata/AltaTitular.h"
#include "support/EntornoPrueba.h"
#include "support/OrdenTolva.h"
#include "system/CopiaSeguridad.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <zip.h>

namespace {

using Salida = SalidaTolva;

// A program that runs each order, given as a command line in TOLVA_ENVOLTORIO: the memory
// checker in the tst_cli_memcheck run of these tests; none otherwise.
QStringList envoltorio()
{
    // splitCommand gives an empty list for an unset or empty variable, which means no wrapper at
    // all; otherwise the first item is the program that initTestCase looks up on PATH.
    return QProcess::splitCommand(qEnvironmentVariable("TOLVA_ENVOLTORIO"));
}

// By default the child gets the test's own environment; tests that need another locale, HOME or
// display pass their own.
Salida ejecutar(const QStringList& argumentos, const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment())
{
    return ejecutarTolva(argumentos, entorno, envoltorio());
}

QByteArray leer(const QString& ruta)
{
    QFile archivo(ruta);
    // On failure it returns a fixed marker text instead of empty bytes, so an unreadable file
    // cannot compare equal to an empty one, and the fixture's "%PDF" check fails.
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("<no se pudo leer>");
}

// Another program's transaction on the database: "EXCLUSIVE" keeps even readers out,
// "IMMEDIATE" only writers. Released on soltar() or at the end of the scope.
class Bloqueo {
public:
    Bloqueo(const QString& archivo, const QByteArray& modo)
    {
        // An empty mode takes no lock and opens nothing, so tomado() is false and soltar() is a
        // no-op.
        if (modo.isEmpty())
            return;
        // Without SQLITE_OPEN_CREATE a missing file is not created. sqlite3_open_v2 can still hand
        // back a handle on failure, and soltar closes it.
        if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &base_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            tomado_ = sqlite3_exec(base_, ("BEGIN " + modo).constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Bloqueo() { soltar(); }
    // Not copyable, so the one connection is rolled back and closed exactly once.
    Bloqueo(const Bloqueo&) = delete;
    Bloqueo& operator=(const Bloqueo&) = delete;

    bool tomado() const { return tomado_; }
    // Returns true only if both the rollback and the close succeed. Both fields are reset, so a
    // second call, such as the destructor's after an explicit soltar, does nothing.
    bool soltar()
    {
        bool bien = true;
        if (tomado_)
            bien = sqlite3_exec(base_, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
        tomado_ = false;
        if (base_)
            bien = sqlite3_close(base_) == SQLITE_OK && bien;
        base_ = nullptr;
        return bien;
    }

private:
    sqlite3* base_ = nullptr;
    bool tomado_ = false;
};

// The bytes of a zip archive with one entry, written with libzip.
bool zipConEntrada(const char* nombre, const QByteArray& datos, QByteArray& zip)
{
    // The temporary folder is deleted when the function returns, after the bytes have been read
    // back.
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("copia.zip"));
    int error = 0;
    zip_t* archivo = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archivo)
        return false;
    // A freep of 0 means libzip does not free datos; the buffer must stay alive until zip_close,
    // which happens within this call.
    zip_source_t* fuente = zip_source_buffer(archivo, datos.constData(), zip_uint64_t(datos.size()), 0);
    if (!fuente || zip_file_add(archivo, nombre, fuente, 0) < 0) {
        // After a failed zip_file_add the caller still owns the source and must free it;
        // zip_source_free accepts a null source.
        zip_source_free(fuente);
        zip_discard(archivo);
        return false;
    }
    if (zip_close(archivo) != 0) {
        // A failed zip_close leaves the archive open, and zip_discard releases it without writing.
        zip_discard(archivo);
        return false;
    }
    zip = leer(ruta);
    // The "PK" check confirms a zip signature was written and the file read back.
    return zip.startsWith("PK");
}

// Bytes that are no file format at all, the same on every run.
QByteArray basura(int largo)
{
    // Left uninitialised because the loop overwrites every byte.
    QByteArray bytes(largo, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char& b : bytes) {
        // Three xorshift steps; the state never reaches zero from a nonzero start, and each byte
        // is its low eight bits.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x);
    }
    return bytes;
}

} // namespace

class TstCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The program under test must already be built.
        QVERIFY2(QFile::exists(programaTolva()), qPrintable(QStringLiteral("no está el programa: ") + programaTolva()));
        const QStringList antes = envoltorio();
        // The wrapper check is skipped when no wrapper is set.
        QVERIFY2(antes.isEmpty() || !QStandardPaths::findExecutable(antes.first()).isEmpty(),
                 qPrintable(QStringLiteral("no está el programa %1 (TOLVA_ENVOLTORIO); instálelo con ./setup.sh")
                                .arg(antes.value(0))));
    }

    void ayuda_listaLasOrdenes()
    {
        const Salida s = ejecutar({QStringLiteral("--help")});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.out.contains(QStringLiteral("tolva titular-nuevo --razon-social TEXTO --cuit CUIT [--doble-altura]")));
        QVERIFY(s.out.contains(QStringLiteral("tolva lotes [--titular NOMBRE]")));
    }

    void titularNuevo_guardaConFormato_data()
    {
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<bool>("doble");
        // Both spellings of the same CUIT must be stored as "30-71234567-1".
        QTest::newRow("sin guiones") << "30712345671" << false;
        QTest::newRow("con guiones, doble altura") << "30-71234567-1" << true;
    }
    void titularNuevo_guardaConFormato()
    {
        QFETCH(QString, cuit);
        QFETCH(bool, doble);
        EntornoPrueba e;
        QStringList argumentos{QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social"),
                               QStringLiteral("O'Brien \"Agro\"; Ñandú S.A."), QStringLiteral("--cuit"), cuit};
        if (doble)
            argumentos << QStringLiteral("--doble-altura");
        const Salida s = ejecutar(argumentos);
        QCOMPARE(s.codigo, 0);
        e.d().AbrirConsulta(e.d().qmyAUX, QStringLiteral("SELECT TitularNombre, TitularCUIT, CPdata FROM Titulares"));
        QCOMPARE(e.d().qmyAUX.filas(), 1);
        QCOMPARE(e.d().qmyAUX.valor(0, 0).toString(), QStringLiteral("O'Brien \"Agro\"; Ñandú S.A."));
        QCOMPARE(e.d().qmyAUX.valor(0, 1).toString(), QStringLiteral("30-71234567-1"));
        // The doble-altura flag stores "2" in CPdata; without it the column reads back as an empty
        // QString.
        QCOMPARE(e.d().qmyAUX.valor(0, 2).toString(), doble ? QStringLiteral("2") : QString());
    }

    void titularNuevo_rechazos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensaje");
        // Any malformed form gets the length message. Only eleven well-formed digits with a wrong
        // last digit, as in 30712345672 against the valid 30712345671, get the check-digit
        // message.
        QTest::newRow("letras") << QStringList{"--razon-social", "A", "--cuit", "30-7123456A-1"} << Cuit::kMensajeLargo;
        QTest::newRow("diez dígitos") << QStringList{"--razon-social", "A", "--cuit", "3071234567"} << Cuit::kMensajeLargo;
        QTest::newRow("doce dígitos") << QStringList{"--razon-social", "A", "--cuit", "307123456712"} << Cuit::kMensajeLargo;
        QTest::newRow("verificador") << QStringList{"--razon-social", "A", "--cuit", "30712345672"} << Cuit::kMensajeVerificador;
        QTest::newRow("sin razón social") << QStringList{"--cuit", "30712345671"} << AltaTitular::kMensajeFaltanDatos;
        QTest::newRow("letra entre once dígitos") << QStringList{"--razon-social", "A", "--cuit", "3071234567A1"}
                                                  << Cuit::kMensajeLargo;
        QTest::newRow("CUIT seguido de SQL")
            << QStringList{"--razon-social", "A", "--cuit", "30712345671; DROP TABLE Titulares"} << Cuit::kMensajeLargo;
        const QString controles = QStringLiteral(
            "La Razón Social no puede tener tabulaciones, saltos de línea ni otros caracteres de control.");
        // 10,000 characters is far past the 120-character limit the message names.
        QTest::newRow("nombre de 10.000 caracteres")
            << QStringList{"--razon-social", QString(10000, QLatin1Char('A')), "--cuit", "30712345671"}
            << "La Razón Social no puede tener más de 120 caracteres.";
        QTest::newRow("nombre con tabulación") << QStringList{"--razon-social", "AGRO\tS.A.", "--cuit", "30712345671"}
                                               << controles;
        QTest::newRow("nombre con escape")
            << QStringList{"--razon-social", "AGRO \x1b]0;titulo\x07", "--cuit", "30712345671"} << controles;
    }
    void titularNuevo_rechazos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensaje);
        EntornoPrueba e;
        const Salida s = ejecutar(QStringList{QStringLiteral("titular-nuevo")} + argumentos);
        // A rejection must give status 1 and the exact message, and add no Titulares row.
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err.trimmed(), mensaje);
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 0);
    }

    void lotes_imprimeLaListaComoLaGrilla()
    {
        EntornoPrueba e;
        const qint64 agro = e.agregarTitular(QStringLiteral("AGRO; \"Ñ\""));
        const qint64 perez = e.agregarTitular(QStringLiteral("PEREZ"));
        const qint64 a1 = e.agregarArchivo(agro, QStringLiteral("a 1.pdf"), QDate(2026, 2, 3));
        // The third argument marks the blank as emitted: AGRO has 2 blanks with 1 emitted and 1
        // available, while PEREZ has its only blank emitted and 0 available.
        e.agregarBlanco(a1, QStringLiteral("553000000001"), true);
        e.agregarBlanco(a1, QStringLiteral("553000000002"));
        const qint64 p1 = e.agregarArchivo(perez, QStringLiteral("p1.pdf"), QDate(2026, 1, 2));
        e.agregarBlanco(p1, QStringLiteral("553000000010"), true);

        const QString encabezado = QStringLiteral(
            "Titular\tArchivo\tFecha de importación\tCantidad de CP\tDesde\tHasta\tVencimiento\tEmitidas\tNo emitidas\tEmitidas\tDisponibles");
        Salida s = ejecutar({QStringLiteral("lotes")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{encabezado,
                              "AGRO; \"Ñ\"\ta 1.pdf\t03/02/2026\t2\t553000000001\t553000000002\t31/12/2012\t1\t0\t0\t1",
                              "PEREZ\tp1.pdf\t02/01/2026\t1\t553000000010\t553000000010\t31/12/2012\t1\t0\t0\t0"}));

        // "Sin CP disponibles" keeps only PEREZ, whose available count is 0, so the output is the
        // header plus one line.
        s = ejecutar({QStringLiteral("lotes"), QStringLiteral("--ver"), QStringLiteral("Sin CP disponibles")});
        QCOMPARE(s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);
        QVERIFY(s.out.contains(QStringLiteral("p1.pdf")));

        // The name is matched whole but without regard to case, Ñ included.
        s = ejecutar({QStringLiteral("lotes"), QStringLiteral("--titular"), QStringLiteral("agro; \"ñ\"")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);
        QVERIFY(s.out.contains(QStringLiteral("a 1.pdf")));

        s = ejecutar({QStringLiteral("lotes"), QStringLiteral("--titular"), QStringLiteral("NADIE")});
        // An unknown holder gives status 1 with nothing on stdout.
        QCOMPARE(s.codigo, 1);
        QVERIFY(s.out.isEmpty());
        // An unknown --ver value is refused with status 1.
        s = ejecutar({QStringLiteral("lotes"), QStringLiteral("--ver"), QStringLiteral("Algunos")});
        QCOMPARE(s.codigo, 1);
    }

    // Rows stored before texts were checked: a control character is printed as a blank.
    void lotes_noImprimeCaracteresDeControl()
    {
        EntornoPrueba e;
        const qint64 agro = e.agregarTitular(QStringLiteral("AGRO\tUNO\x1b[31m"));
        const qint64 a1 = e.agregarArchivo(agro, QStringLiteral("a\r\nb.pdf"), QDate(2026, 2, 3));
        e.agregarBlanco(a1, QStringLiteral("553000000001"), true);
        const Salida s = ejecutar({QStringLiteral("lotes")});
        QCOMPARE(s.codigo, 0);
        const QStringList lineas = s.out.split(QLatin1Char('\n'));
        // Three pieces: header, the one row, and the empty string after the final newline.
        QCOMPARE(lineas.size(), 3);
        // The tab and the escape character each become a blank and "\r\n" becomes two blanks,
        // while the printable "[31m" is kept.
        QCOMPARE(lineas.at(1), QStringLiteral("AGRO UNO [31m\ta  b.pdf\t03/02/2026\t1\t553000000001\t553000000001\t31/12/2012\t1\t0\t0\t0"));
        QCOMPARE(lineas.at(2), QString());
    }

    // The report list as the browser shows it: the 37 titles, then the cells with the
    // system's separators (comma decimals here) and zero blank; a waybill whose blank has a
    // status is left out; the filters compare whole names, quotes included; a stored tab
    // is printed as a blank.
    void reportes_imprimeLaListaComoLaGrilla()
    {
        EntornoPrueba e;
        const QString agro = QStringLiteral("AGRO; \"Ñ\"");
        const qint64 titular = e.agregarTitular(agro);
        const qint64 lote = e.agregarArchivo(titular, QStringLiteral("a.pdf"));
        // Adds a blank with the given status and a CP row pointing at it; -1 rows are listed and
        // the status-0 row is left out.
        const auto carta = [&](const QString& numero, int estado, const Td::Valores& datos) {
            Td::Valores valores{{QStringLiteral("CPArchivoID"), e.agregarBlanco(lote, numero, true, estado)},
                                {QStringLiteral("CPTitularID"), titular},
                                {QStringLiteral("CPNumero"), numero}};
            e.d().Insertar(QStringLiteral("CP"), valores + datos);
        };
        carta(QStringLiteral("553000000001"), -1,
              {{QStringLiteral("CPFechaCarga"), QDate(2026, 3, 5)}, {QStringLiteral("CPBruto"), 45000},
               {QStringLiteral("CPTara"), 0}, {QStringLiteral("CPTarifa"), 1234.5},
               {QStringLiteral("CPContrato"), QStringLiteral("Sin\tcontrato")}});
        carta(QStringLiteral("553000000002"), -1, {{QStringLiteral("CPCosecha"), QStringLiteral("2024/2025")}});
        carta(QStringLiteral("553000000003"), 0, {{QStringLiteral("CPFechaCarga"), QDate(2026, 1, 1)}});

        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // Under es_AR the dot groups thousands and the comma marks decimals, so 45000 prints as
        // "45.000" and 1234.5 as "1.234,50".
        entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_AR.UTF-8"));
        const QString encabezado = QStringLiteral(
            "Fecha de carga\tNúmero CP\tCTG\tTitular\tCampaña\tGrano/Especie\tTipo\tContrato\tEstablecimiento\t"
            "Procedencia\tProcedencia Localidad\tProcedencia Provincia\tLugar de destino\tLugar de destino Localidad\t"
            "Lugar de destino Provincia\tCarga pesada en destino\tDeclaración de calidad\tKgs estimados\t"
            "Peso Bruto kg\tPeso Tara kg\tPeso Neto kg\tKm a recorrer\tFlete pagado\tFlete a pagar\tTarifa\t"
            "Tarifa de Referencia\tCamión\tAcoplado\tIntermediario\tRemitente Comercial\tCorredor\t"
            "Representante/Entregador\tDestinatario\tDestino\tTransportista\tChofer\tPagador Flete");
        // Every row starts with 37 empty cells; index 15 "No" and index 16 "Condicional" appear
        // even when the CP set nothing for them.
        QStringList sinFecha(37);
        sinFecha[1] = QStringLiteral("553000000002");
        sinFecha[3] = agro;
        sinFecha[4] = QStringLiteral("2024/2025");
        sinFecha[15] = QStringLiteral("No");
        sinFecha[16] = QStringLiteral("Condicional");
        QStringList completa = sinFecha;
        completa[0] = QStringLiteral("05/03/2026");
        completa[1] = QStringLiteral("553000000001");
        // The first CP set no CPCosecha, so its campaign cell stays empty.
        completa[4] = QString();
        completa[7] = QStringLiteral("Sin contrato");
        completa[18] = QStringLiteral("45.000");
        completa[24] = QStringLiteral("1.234,50");

        Salida s = ejecutar({QStringLiteral("reportes")}, entorno);
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out.split(QLatin1Char('\n')),
                 (QStringList{encabezado, sinFecha.join(QLatin1Char('\t')), completa.join(QLatin1Char('\t')), QString()}));

        // Holder plus campaign "2024/2025" leave only 553000000002.
        s = ejecutar({QStringLiteral("reportes"), QStringLiteral("--titular"), agro, QStringLiteral("--campana"),
                      QStringLiteral("2024/2025")}, entorno);
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out.split(QLatin1Char('\n')), (QStringList{encabezado, sinFecha.join(QLatin1Char('\t')), QString()}));
        // A partial holder name, and the number of the left-out CP, both print only the header.
        for (const QStringList& filtro : {QStringList{"--titular", "AGRO;"}, QStringList{"--cp", "553000000003"}}) {
            s = ejecutar(QStringList{QStringLiteral("reportes")} + filtro, entorno);
            QCOMPARE(s.codigo, 0);
            QCOMPARE(s.out, encabezado + QLatin1Char('\n'));
        }
    }

    // --xlsx writes the same list as a workbook and prints its name, the completion question
    // answered No; an existing file is replaced only with --si; --si alone is refused.
    void reportes_xlsx()
    {
        EntornoPrueba e;
        const qint64 titular = e.agregarTitular(QStringLiteral("AGRO"));
        const qint64 lote = e.agregarArchivo(titular, QStringLiteral("a.pdf"));
        for (const QString numero : {QStringLiteral("553000000001"), QStringLiteral("553000000002")})
            e.agregarCarta(e.agregarBlanco(lote, numero, true), titular, numero);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("reporte.xlsx"));
        // Returns the Número CP column from row 2 on. When reading fails, or the sheet name or
        // 37-title header is wrong, it returns one "libro ilegible" line instead, so QCOMPARE
        // shows why.
        const auto filas = [&ruta] {
            QString error;
            const LibroLeido libro = leerLibro(ruta, &error);
            QStringList numeros;
            for (int fila = 2; fila <= libro.ultimaFila(); ++fila)
                numeros << libro.fila(fila).value(1);
            return error.isEmpty() && libro.hoja == QStringLiteral("Cartas de porte")
                           && libro.fila(1).size() == 37 && libro.fila(1).at(1) == QStringLiteral("Número CP")
                       ? numeros
                       : QStringList{QStringLiteral("libro ilegible: ") + error};
        };

        Salida s = ejecutar({QStringLiteral("reportes"), QStringLiteral("--cp"), QStringLiteral("553000000002"),
                             QStringLiteral("--xlsx"), ruta});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out, ruta + QLatin1Char('\n'));
        QCOMPARE(s.err, QStringLiteral("Exportación finalizada, desea abrir el archivo ahora? No\n"));
        QCOMPARE(filas(), QStringList{"553000000002"});

        // Without --si the existing file is kept, so it still holds only the first export.
        s = ejecutar({QStringLiteral("reportes"), QStringLiteral("--xlsx"), ruta});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err, QStringLiteral("El archivo %1 ya existe; use --si para reemplazarlo.\n").arg(ruta));
        QCOMPARE(filas(), QStringList{"553000000002"});

        // With --si the file is replaced by the unfiltered list of both CPs.
        s = ejecutar({QStringLiteral("reportes"), QStringLiteral("--xlsx"), ruta, QStringLiteral("--si")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(filas(), (QStringList{"553000000001", "553000000002"}));

        s = ejecutar({QStringLiteral("reportes"), QStringLiteral("--si")});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.err, QStringLiteral("--si solo vale con --xlsx ARCHIVO.\n"));
    }

    void baseDaniada_mensajeYEstado1()
    {
        SOLO_ARCHIVO();
        EntornoPrueba e;
        // The test's own connection is closed first so the file can be overwritten.
        e.d().desconectar();
        QFile archivo(e.archivoBase());
        QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write("esto no es una base de datos");
        archivo.close();
        const Salida s = ejecutar({QStringLiteral("lotes")});
        QCOMPARE(s.codigo, 1);
        // A file that is not a database is reported as a connection error with status 1.
        QCOMPARE(s.err.trimmed(), kMensajeErrorConexion);
    }

    // Orders that fail, run as the program runs them (a plain QCoreApplication, no
    // window): status 1, the reason on stderr, and the data exactly as before.
    void ordenes_fallan_sinEscribirNada_data()
    {
        QTest::addColumn<QStringList>("orden");    // %1 is the prepared file
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QByteArray>("bloqueo");   // another program's transaction, if any
        QTest::addColumn<QString>("inicio");       // of stderr; %1 is the prepared file
        QTest::addColumn<QString>("fin");
        QTest::addColumn<bool>("textoAjeno");      // a tool's or driver's text may stand between them

        const QStringList importar{"importar", "--titular", "AGROPECUARIA DE PRUEBA S.A.", "%1"};
        const QString noEsPdf = QStringLiteral(
            "No se pudo importar el archivo %1: no es un PDF que se pueda leer (dañado, incompleto o protegido con "
            "contraseña).");
        const QString nadaGuardado =
            QStringLiteral("\nNo se guardó ningún dato de este archivo y la importación se detuvo.");
        // Both PDF rows allow tool text between the start and the end of stderr.
        QTest::newRow("importar un archivo vacío") << importar << "vacío.pdf" << QByteArray() << QByteArray()
                                                   << noEsPdf << nadaGuardado << true;
        const QByteArray pdf = leer(carpetaFixtures() + QStringLiteral("/lote_2_cp.pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        QTest::newRow("importar un PDF truncado") << importar << "lote truncado.pdf" << pdf.left(pdf.size() / 2)
                                                  << QByteArray() << noEsPdf << nadaGuardado << true;

        const QStringList recuperar{"recuperar", "--si", "%1"};
        // --si answers both restore questions, and each is echoed with " Sí" on stderr before the
        // error.
        const QString preguntas = kPreguntaRecuperar + QStringLiteral(" Sí\n") + kPreguntaConfirmaRecuperar
            + QStringLiteral(" Sí\n");
        // It starts like a zip archive, but the rest is basura bytes.
        QTest::newRow("recuperar bytes sin formato") << recuperar << "basura.tolva" << QByteArray("PK\x03\x04") + basura(4096)
                                                     << QByteArray() << preguntas << kCopiaNoValida << false;
        QByteArray sinBase;
        // A valid zip whose only entry is not cp.mdb.
        QVERIFY(zipConEntrada("otro.mdb", basura(1000), sinBase));
        QTest::newRow("recuperar un zip sin cp.mdb") << recuperar << "sin base.tolva" << sinBase << QByteArray()
                                                     << preguntas << kCopiaNoValida << false;

        const QStringList titular{"titular-nuevo", "--razon-social", "PEREZ JUAN CARLOS", "--cuit", "20-28456788-9"};
        // With EXCLUSIVE the program cannot even connect, and stderr is exactly the connection
        // message.
        QTest::newRow("base tomada por otro programa") << titular << QString() << QByteArray() << QByteArray("EXCLUSIVE")
                                                       << kMensajeErrorConexion << QString() << false;
        QTest::newRow("base en escritura por otro programa")
            << titular << QString() << QByteArray() << QByteArray("IMMEDIATE")
            << QStringLiteral("Error de base de datos: database is locked") << QString() << true;
    }
    void ordenes_fallan_sinEscribirNada()
    {
        QFETCH(QStringList, orden);
        QFETCH(QString, archivo);
        QFETCH(QByteArray, contenido);
        QFETCH(QByteArray, bloqueo);
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        QFETCH(bool, textoAjeno);
        EntornoPrueba e;
        // Each row first adds the holder that importar names; the snapshot below is taken after
        // this insert.
        const Salida alta = ejecutar({QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social"),
                                      QStringLiteral("AGROPECUARIA DE PRUEBA S.A."), QStringLiteral("--cuit"),
                                      QStringLiteral("30712345671")});
        QCOMPARE(alta.codigo, 0);

        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(archivo);
        // The lock rows have no file name, so no input file is written.
        if (!archivo.isEmpty()) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(contenido), contenido.size());
            QVERIFY(f.flush());
        }
        for (QString& argumento : orden)
            argumento.replace(QStringLiteral("%1"), ruta);
        inicio.replace(QStringLiteral("%1"), ruta);
        // Taken before the lock and the order run, so any byte the order writes shows up in the
        // comparison below.
        const QByteArray antes = e.contenidoBase();
        if (!bloqueo.isEmpty())
            SOLO_ARCHIVO();

        // The lock is taken only now, after the snapshot and just before the order; an empty mode
        // takes none.
        Bloqueo otro(e.archivoBase(), bloqueo);
        QCOMPARE(otro.tomado(), !bloqueo.isEmpty());
        const Salida s = ejecutar(orden);
        // Released before the checks so the database can be read again; releasing must succeed.
        QVERIFY(otro.soltar());

        QVERIFY2(s.codigo == 1, qPrintable(QStringLiteral("estado %1; stderr:\n%2").arg(s.codigo).arg(s.err)));
        const QString err = s.err.trimmed();
        if (textoAjeno) {
            QVERIFY2(err.startsWith(inicio) && err.endsWith(fin), qPrintable(err));
        } else {
            QCOMPARE(err, inicio + fin);
        }
        QVERIFY(e.contenidoBase() == antes);
        // Only the database's own files may remain in the data folder, and the working folder must
        // be empty, so no leftovers from the failed order.
        QCOMPARE(QDir(e.carpetaDatos() + QStringLiteral("ADODB")).entryList(QDir::Files | QDir::Hidden),
                 EntornoPrueba::archivosDeBase());
        QCOMPARE(QDir(e.carpetaTrabajo()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void sinAPPDATA_usaLaCarpetaDelUsuario()
    {
        QTemporaryDir casa;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // With APPDATA and XDG_DATA_HOME removed, the database must be created under the temporary
        // HOME at .local/share/Tolva.
        entorno.remove(QStringLiteral("APPDATA"));
        entorno.remove(QStringLiteral("XDG_DATA_HOME"));
        entorno.insert(QStringLiteral("HOME"), casa.path());
        const Salida s = ejecutar({QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social"), QStringLiteral("X"),
                                   QStringLiteral("--cuit"), QStringLiteral("20-12345678-6")}, entorno);
        QCOMPARE(s.codigo, 0);
        QVERIFY(QFile::exists(casa.path() + QStringLiteral("/.local/share/Tolva/ADODB/cp.mdb")));
    }

    void sinPantalla_loDiceYMuestraLaAyuda()
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // With no display variables and no arguments, the program must exit with status 1, say so
        // and print the help.
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            entorno.remove(QString::fromLatin1(variable));
        const Salida s = ejecutar({}, entorno);
        QCOMPARE(s.codigo, 1);
        QVERIFY(s.err.startsWith(QStringLiteral("No hay una pantalla disponible")));
        QVERIFY(s.err.contains(QStringLiteral("tolva lotes")));
    }
};

// QTEST_GUILESS_MAIN runs the tests in a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
