/*
 * Tests the data services. GuardaError appends entries to error.log. GetDosOutput runs external
 * programs and merges their output, passes arguments without a shell, reports a program that
 * cannot start, honours a working folder, and can send standard output to a file. lineaDeComando
 * quotes arguments, and Motor's own row reader is compared with the base reader. Further tests
 * cover how AbrirConsulta behaves when a read fails, the calculated fields of qmyArchivosCP and
 * ModeloGrilla alignment. Tests that touch the database each build their own EntornoPrueba, and
 * several rely on POSIX tools and on /dev/full.
 */
#include "data/Comandos.h"
#include "data/ModeloGrilla.h"
#include "data/Motor.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"

#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>

class TstServicios : public QObject {
    Q_OBJECT

    QStringList lineasDelLog(const EntornoPrueba& e)
    {
        QFile log(e.carpetaDatos() + QStringLiteral("error.log"));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList lineas = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'));
        if (!lineas.isEmpty() && lineas.last().isEmpty())
            lineas.removeLast();
        return lineas;
    }

private slots:
    void GuardaError_dosEntradasSonSeisLineas()
    {
        EntornoPrueba e;
        // Each entry takes three lines: a date and time header, then "Comando" and "Resultado"
        // padded to the same width.
        e.d().GuardaError(QStringLiteral("pdfinfo \"a b.pdf\""), QStringLiteral("Syntax Error"));
        e.d().GuardaError(QStringLiteral("pdftotext x.pdf"), QStringLiteral("I/O Error"));
        const QStringList lineas = lineasDelLog(e);
        QCOMPARE(lineas.size(), 6);
        // The date and hour are only checked as non-blank, since they depend on when the test
        // runs.
        const QRegularExpression fecha(QStringLiteral("^Fecha: \\S.* Hora: \\S.*$"));
        QVERIFY2(fecha.match(lineas.at(0)).hasMatch(), qPrintable(lineas.at(0)));
        QCOMPARE(lineas.at(1), QStringLiteral("Comando   : pdfinfo \"a b.pdf\""));
        QCOMPARE(lineas.at(2), QStringLiteral("Resultado : Syntax Error"));
        QVERIFY(fecha.match(lineas.at(3)).hasMatch());
        QCOMPARE(lineas.at(4), QStringLiteral("Comando   : pdftotext x.pdf"));
        QCOMPARE(lineas.at(5), QStringLiteral("Resultado : I/O Error"));
    }

    void GuardaError_carpetaInexistenteFalla()
    {
        EntornoPrueba e;
        // A second Td is connected to a temporary folder, and the whole folder, database included,
        // is deleted inside the lambda. GuardaError then has no folder to write error.log into and
        // must throw TolvaError.
        Td d;
        QVERIFY_THROWS_EXCEPTION(TolvaError, [&] {
            QTemporaryDir temporal;
            d.conectar(temporal.path() + QStringLiteral("/"));
            QFile::remove(temporal.path() + QStringLiteral("/ADODB/cp.mdb"));
            QDir(temporal.path()).removeRecursively();
            d.GuardaError(QStringLiteral("x"), QStringLiteral("y"));
        }());
    }

    void GetDosOutput_juntaAmbasSalidasEnOrden()
    {
        // The sleeps space out the writes, so the expected order across standard output and
        // standard error is fixed. Exit code 3 must come back in codigoSalida and not be treated
        // as a start failure.
        const ResultadoComando r = GetDosOutput(QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("echo uno; sleep 0.05; echo dos >&2; sleep 0.05; echo tres; exit 3")});
        QVERIFY(r.iniciado);
        QCOMPARE(r.salida, QStringLiteral("uno\ndos\ntres\n"));
        QCOMPARE(r.codigoSalida, 3);
    }

    // Arguments are data: blanks, quotes and shell characters reach the program as typed.
    void GetDosOutput_sinShell()
    {
        // The text mixes blanks, both kinds of quotes, a command substitution, a semicolon and a
        // non-ASCII letter. If a shell read it, the touch would create /tmp/tolva_no.
        const QString raro = QStringLiteral("a b \"c\" $(touch /tmp/tolva_no) ; 'd' ñ");
        // printf with "%s" prints the argument as it is, with no newline, so salida must equal the
        // text exactly.
        const ResultadoComando r = GetDosOutput(QStringLiteral("printf"), {QStringLiteral("%s"), raro});
        QCOMPARE(r.salida, raro);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/tolva_no")));
    }

    void GetDosOutput_programaInexistente()
    {
        // A program that cannot start gives iniciado false and empty output rather than an
        // exception.
        const ResultadoComando r = GetDosOutput(QStringLiteral("/no/existe/herramienta"), {});
        QVERIFY(!r.iniciado);
        QVERIFY(r.salida.isEmpty());
    }

    void GetDosOutput_carpetaDeTrabajo()
    {
        QTemporaryDir temporal;
        const ResultadoComando r = GetDosOutput(QStringLiteral("pwd"), {}, temporal.path());
        // Both sides are compared in canonical form, so that links in the temporary path cannot
        // make them differ.
        QCOMPARE(r.salida.trimmed(), QFileInfo(temporal.path()).canonicalFilePath());
    }

    void GetDosOutput_salidaAArchivo_data()
    {
        QTest::addColumn<bool>("escribible");
        QTest::newRow("archivo escribible") << true;
        QTest::newRow("carpeta inexistente") << false;
    }
    // Standard output goes to the file, replacing what it held; standard error is the
    // console output. A file that cannot be written is a failure and the program never runs.
    void GetDosOutput_salidaAArchivo()
    {
        QFETCH(bool, escribible);
        QTemporaryDir temporal;
        // The non-writable case names a file inside a folder "no" that does not exist.
        const QString archivo = temporal.filePath(escribible ? QStringLiteral("datos.txt") : QStringLiteral("no/datos.txt"));
        if (escribible) {
            QFile viejo(archivo);
            QVERIFY(viejo.open(QIODevice::WriteOnly));
            // The old content is longer than "uno\ndos\n". A write that did not truncate would
            // leave a tail behind and fail the final comparison.
            QVERIFY(viejo.write("contenido anterior, más largo que la salida nueva\n") > 0);
            viejo.close();
        }
        const QString corrio = temporal.filePath(QStringLiteral("corrio"));
        const ResultadoComando r = GetDosOutput(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("touch \"$1\"; echo uno; echo aviso >&2; echo dos; exit 4"),
             QStringLiteral("sh"), corrio},
            {}, archivo);
        // Both the start flag and the marker follow writability: 'true' and 'present' for a
        // writable file, 'false' and 'absent' otherwise.
        QCOMPARE(r.iniciado, escribible);
        QCOMPARE(QFile::exists(corrio), escribible);
        if (!escribible) {
            QVERIFY(r.salida.isEmpty());
            // The error starts with a fixed phrase, the file path and ": ", followed by a reason
            // that is not checked.
            QVERIFY2(r.error.startsWith(QStringLiteral("No se pudo escribir el archivo ") + archivo + QStringLiteral(": ")),
                     qPrintable(r.error));
            QVERIFY(!QFile::exists(archivo));
            return;
        }
        // With standard output sent to the file, salida holds only what went to standard error.
        QCOMPARE(r.salida, QStringLiteral("aviso\n"));
        QCOMPARE(r.codigoSalida, 4);
        QFile escrito(archivo);
        QVERIFY(escrito.open(QIODevice::ReadOnly));
        QCOMPARE(escrito.readAll(), QByteArray("uno\ndos\n"));
    }

    // An output file on a full disk is a failure of its own, naming the file, even when
    // the program ends well.
    void GetDosOutput_salidaSinEspacio()
    {
        // /dev/full can be opened, but every write to it fails with ENOSPC. The program therefore
        // starts and exits 0, and the failure shows only in errorSalida.
        const ResultadoComando r = GetDosOutput(QStringLiteral("echo"), {QStringLiteral("uno")}, {},
                                                QStringLiteral("/dev/full"));
        QVERIFY(r.iniciado);
        QCOMPARE(r.codigoSalida, 0);
        // The message ends with the system's own text for ENOSPC in parentheses.
        QCOMPARE(r.errorSalida, QStringLiteral("No hay espacio en el disco para escribir el archivo /dev/full (%1).")
                                    .arg(qt_error_string(ENOSPC)));
    }

    void lineaDeComando_citaLoQueTieneBlancos()
    {
        // Only the argument that holds a blank is wrapped in double quotes; the program name is
        // left bare.
        QCOMPARE(lineaDeComando(QStringLiteral("pdfinfo"), {QStringLiteral("/tmp/mi archivo.pdf")}),
                 QStringLiteral("pdfinfo \"/tmp/mi archivo.pdf\""));
    }

    // The engine's own reader gives the same names, values and kinds as Qt's driver: whole
    // numbers, reals, nulls, bytes, texts (accented, repeated on many rows, and more distinct
    // ones than it shares), with bound values of every kind the program binds.
    void leerFilas_comoElControlador()
    {
        SOLO_ARCHIVO();
        EntornoPrueba e;
        QSqlDatabase& base = e.d().adoCP();
        // The recursive query yields 6000 rows. Real is i / 4.0, for example 0.25 on the first
        // row. Nombre is NULL whenever i is a multiple of 3 and otherwise cycles through seven
        // values, so "Cañada 1" appears on row i = 1 and i = 3 gives NULL. Bytes holds a value
        // only when i = 5, and the six "?" repeat the bound values on every row.
        const QString sql = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)"
            " SELECT i AS \"Número\", i / 4.0 AS Real, CASE WHEN i % 3 = 0 THEN NULL ELSE 'Cañada ' || (i % 7) END AS Nombre,"
            " 'único ' || i AS Unico, CASE WHEN i = 5 THEN x'00FF41' END AS Bytes, ? AS Texto, ? AS Entero,"
            " ? AS Grande, ? AS Decimal, ? AS Nulo, ? AS Logico FROM n");
        // The values follow the order of the six placeholders: a text with quotes and a semicolon,
        // a small int, 2^40 (too big for 32 bits), a real, a null and a bool.
        const QVariantList valores{QStringLiteral("a\"b';"), 7, qlonglong(1) << 40, 2.5, QVariant(), true};
        struct Lectura {
            QStringList campos;
            QVector<QVector<QVariant>> filas;
        };
        const auto leer = [&](bool propio, Lectura& l, QSqlError& error) {
            // A LectorFilas takes two callbacks: one gets the column names, and the other gets
            // each row moved in.
            const Motor::LectorFilas lector{[&](const QStringList& c) { l.campos = c; },
                                            [&](QVector<QVariant>&& f) { l.filas.push_back(std::move(f)); }};
            const Motor& motor = Motor::predeterminado();
            // The qualified call binds to Motor's own definition of leerFilas and skips any
            // override on the object that predeterminado returns. The unqualified call runs
            // through that override, on the same connection and the same values.
            return propio ? motor.leerFilas(base, sql, valores, lector, error)
                          : motor.Motor::leerFilas(base, sql, valores, lector, error);
        };
        Lectura propia, driver;
        QSqlError error;
        QVERIFY(leer(true, propia, error));
        QVERIFY(leer(false, driver, error));
        QCOMPARE(propia.campos, driver.campos);
        QCOMPARE(propia.campos.first(), QStringLiteral("Número"));
        QCOMPARE(propia.filas.size(), 6000);
        for (int f = 0; f < driver.filas.size(); ++f)
            for (int c = 0; c < driver.campos.size(); ++c) {
                const QVariant& a = propia.filas.at(f).at(c);
                const QVariant& b = driver.filas.at(f).at(c);
                // Type id and nullness are compared too, because QVariant equality can hold
                // between different numeric types, such as int 7 and qlonglong 7.
                if (a.typeId() != b.typeId() || a.isNull() != b.isNull() || a != b)
                    QFAIL(qPrintable(QStringLiteral("fila %1, %2: %3 / %4").arg(f).arg(driver.campos.at(c))
                                         .arg(a.toString(), b.toString())));
            }
        // Row index 4 is i = 5 and column 4 is Bytes. The QByteArray is built with an explicit
        // length of 3, so the leading zero byte is kept.
        QCOMPARE(propia.filas.at(4).at(4), QVariant(QByteArray("\x00\xFF\x41", 3)));
        // Row index 5999 is i = 6000, and column 3 is Unico.
        QCOMPARE(propia.filas.at(5999).at(3), QVariant(QStringLiteral("único 6000")));
        // A statement that fails gives the engine's error and no rows.
        Lectura fallida;
        QVERIFY(!Motor::predeterminado().leerFilas(base, QStringLiteral("SELECT * FROM NoExiste"), {},
                                                   {[&](const QStringList& c) { fallida.campos = c; },
                                                    [&](QVector<QVariant>&& f) { fallida.filas.push_back(f); }},
                                                   error));
        // The engine's message names the missing table.
        QVERIFY(error.databaseText().contains(QStringLiteral("NoExiste")));
        QVERIFY(fallida.filas.isEmpty());
    }

    // A dataset whose read fails ends closed and empty, and its grids are told.
    void AbrirConsulta_fallidaQuedaVacia()
    {
        EntornoPrueba e;
        // qmyTabla first opens with one row, so the failed reopen below must also clear data that
        // was already loaded.
        Consulta& consulta = e.d().qmyTabla;
        e.d().AbrirConsulta(consulta, QStringLiteral("SELECT 1 AS Uno"));
        QCOMPARE(consulta.filas(), 1);
        int cambios = 0;
        // The handler is connected after the first open, so only the signals from the failing open
        // are counted.
        connect(&consulta, &Consulta::cambiada, this, [&] { ++cambios; });
        // Fails on its second row, after the first was read.
        QVERIFY_THROWS_EXCEPTION(TolvaError, e.d().AbrirConsulta(consulta,
            QStringLiteral("SELECT 1 AS Uno UNION ALL SELECT abs(-9223372036854775807 - 1)")));
        QCOMPARE(consulta.filas(), 0);
        QVERIFY(!consulta.abierta());
        // At least one notification is required, not exactly one.
        QVERIFY(cambios >= 1);
    }

    void camposCalculados_disponiblesYTotalAnuladas()
    {
        EntornoPrueba e;
        e.d().AbrirConsulta(e.d().qmyArchivosCP,
                            QStringLiteral("SELECT 10 AS CantidadCP, 3 AS Emitidas, 2 AS DisponiblesAnuladas, 1 AS EmitidasAnuladas"
                                           " UNION ALL SELECT NULL, NULL, NULL, NULL"));
        QCOMPARE(e.d().qmyArchivosCP.valor(0, QStringLiteral("Disponibles")).toInt(), 5);
        QCOMPARE(e.d().qmyArchivosCP.valor(0, QStringLiteral("TotalAnuladas")).toInt(), 3);
        QCOMPARE(e.d().qmyArchivosCP.valor(1, QStringLiteral("Disponibles")).toInt(), 0);
        // Disponibles does not come from the query, yet it has a field index and is flagged as
        // calculated.
        QVERIFY(e.d().qmyArchivosCP.esCalculado(e.d().qmyArchivosCP.indiceCampo(QStringLiteral("Disponibles"))));
    }

    // Numbers (stored or calculated) right-aligned; texts, digits stored as text and dates
    // left-aligned; all vertically centred.
    void ModeloGrilla_alineaNumerosALaDerecha_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<int>("alineacion");
        // Kept as plain ints, since data() hands the alignment back inside a QVariant that is read
        // with toInt.
        const int derecha = int(Qt::AlignRight | Qt::AlignVCenter);
        const int izquierda = int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("entero") << "CantidadCP" << false << derecha;
        QTest::newRow("real") << "Real" << false << derecha;
        QTest::newRow("calculado") << "Disponibles" << false << derecha;
        QTest::newRow("texto") << "Nombre" << false << izquierda;
        // Twelve digits stored as text stay left-aligned, so alignment follows the value's type
        // and not how it looks.
        QTest::newRow("dígitos como texto") << "CBDesde" << false << izquierda;
        // The date arrives as a string and is left-aligned once the column is given the Fecha
        // format.
        QTest::newRow("fecha") << "ArchivoCPFecha" << true << izquierda;
    }
    void ModeloGrilla_alineaNumerosALaDerecha()
    {
        QFETCH(QString, campo);
        QFETCH(bool, fecha);
        QFETCH(int, alineacion);
        EntornoPrueba e;
        e.d().AbrirConsulta(e.d().qmyArchivosCP,
                            QStringLiteral("SELECT 10 AS CantidadCP, 3 AS Emitidas, 2 AS DisponiblesAnuladas, 2.5 AS Real,"
                                           " 'AGRO' AS Nombre, '553000012340' AS CBDesde, '2026-01-15' AS ArchivoCPFecha"));
        // A one-column grid over the chosen field; between rows only the field and its format
        // change.
        ModeloGrilla modelo(&e.d().qmyArchivosCP,
                            {{campo, campo, 80, {}, fecha ? ColumnaGrilla::Formato::Fecha : ColumnaGrilla::Formato::Texto}});
        QCOMPARE(modelo.index(0, 0).data(Qt::TextAlignmentRole).toInt(), alineacion);
    }

};

QTEST_GUILESS_MAIN(TstServicios)
#include "tst_servicios.moc"
