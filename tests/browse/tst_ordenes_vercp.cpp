/*
 * Runs the built tolva program as a child process for its blancos and estado-cp orders against
 * data that EntornoPrueba loads. Each test checks the exit code, stdout, stderr and what the
 * database holds afterwards. cargar builds the same two imported batches for every test, with one
 * number present in both, so orders on that number must be refused as ambiguous. rechazos checks
 * that refused orders print only their reason and leave the data as cargar left it. estadoCP
 * checks each state change and the confirmation line printed with its answer.
 */
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"
#include "support/OrdenTolva.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

using Salida = SalidaTolva;

// Runs the program with the test's data folder (APPDATA of the test's environment).
Salida ejecutar(const QStringList& argumentos)
{
    return ejecutarTolva(argumentos);
}

// The header line blancos prints, with tab-separated columns in the window's order.
const QString kEncabezado = QStringLiteral("CP Número\tCEE\tVencimiento\tObservaciones\tEmitida\tEstado");
// Quotes, an apostrophe, a semicolon and an Ñ check that observations pass through unchanged.
const QString kRaro = QStringLiteral("O'Brien \"Agro\"; Ñandú");

// Keys of the rows cargar creates, so tests can read back the blank they changed.
struct Datos {
    qint64 titular = 0, a1 = 0, a2 = 0;
    qint64 libre = 0, anulada = 0, emitida = 0;
};

// A batch of three blanks and a second batch that holds a copy of one of them.
Datos cargar(EntornoPrueba& e)
{
    Datos x;
    x.titular = e.agregarTitular(QStringLiteral("AGRO"));
    // Both batches carry the same file name and differ only by date, which, together with their
    // keys, is what the ambiguity message uses to tell them apart.
    x.a1 = e.agregarArchivo(x.titular, QStringLiteral("lote.pdf"), QDate(2026, 2, 3));
    x.a2 = e.agregarArchivo(x.titular, QStringLiteral("lote.pdf"), QDate(2026, 2, 4));
    x.libre = e.agregarBlanco(x.a1, QStringLiteral("553000000001"));
    // The blank for 553000000002 is stored with state 0, which the orders show as Anulada;
    // rechazos counts it as the only blank with a state.
    x.anulada = e.agregarBlanco(x.a1, QStringLiteral("553000000002"), false, 0);
    x.emitida = e.agregarBlanco(x.a1, QStringLiteral("553000000003"), false);
    // Only 553000000003 gets a waybill, so it is the one listed as emitted.
    e.agregarCarta(x.emitida, x.titular, QStringLiteral("553000000003"));
    // The copy of 553000000003 in the second batch makes that number ambiguous.
    e.agregarBlanco(x.a2, QStringLiteral("553000000003"));
    // Tabs, a carriage return and a line feed are stored straight into the database, without
    // passing through the order's check on observations.
    e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoObservaciones = ? WHERE CPxArchivoID = ?"),
                   {kRaro + QStringLiteral("\tcon\ttabs\r\ny salto"), x.anulada});
    return x;
}

int estado(Td& d, qint64 blanco)
{
    // States run -1 for none, 0 Anulada, 1 Vencida and 2 Extraviada, as estadoCP maps them.
    return d.valorUnico(QStringLiteral("SELECT CPxArchivoEstado FROM CPxArchivo WHERE CPxArchivoID = ?"), {blanco}).toInt();
}

QString observacion(Td& d, qint64 blanco)
{
    return d.valorUnico(QStringLiteral("SELECT CPxArchivoObservaciones FROM CPxArchivo WHERE CPxArchivoID = ?"), {blanco})
        .toString();
}

} // namespace

class TstOrdenesVerCP : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every test runs the program, so a missing build stops the run here and reports its path.
        QVERIFY2(QFile::exists(programaTolva()), qPrintable(QStringLiteral("no está el programa: ") + programaTolva()));
    }

    void ayuda_nombraLasOrdenes()
    {
        const Salida s = ejecutar({QStringLiteral("--help")});
        QCOMPARE(s.codigo, 0);
        // The help must name both orders with their exact option syntax.
        QVERIFY(s.out.contains(QStringLiteral("tolva blancos --cp NUMERO\n")));
        QVERIFY(s.out.contains(QStringLiteral(
            "tolva estado-cp --cp NUMERO --estado Anulada|Vencida|Extraviada|\"Borrar estado\" [--observaciones TEXTO]\n")));
    }

    // The batch that holds the number, with the window's columns; stored control characters
    // are printed as blanks.
    void blancos_listaElArchivo()
    {
        EntornoPrueba e;
        cargar(e);
        const Salida s = ejecutar({QStringLiteral("blancos"), QStringLiteral("--cp"), QStringLiteral("553000000002")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.err, QString());
        // Each of \t, \r and \n in the stored observation prints as one space, so "\r\n" becomes
        // two spaces; the trailing empty element comes from the final newline.
        QCOMPARE(s.out.split(QLatin1Char('\n')),
                 (QStringList{kEncabezado, "553000000001\t\t31/12/2012\t\tNo\t",
                              "553000000002\t\t31/12/2012\t" + kRaro + " con tabs  y salto\tNo\tAnulada",
                              "553000000003\t\t31/12/2012\t\tSi\t", ""}));
    }

    void rechazos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensaje");
        // "clave 1" and "clave 2" are the batch keys, which rechazos checks are exactly 1 and 2.
        const QString varias = QStringLiteral(
            "La Carta de Porte 553000000003 fue importada más de una vez, en los archivos \"lote.pdf\" del 03/02/2026 "
            "(clave 1), \"lote.pdf\" del 04/02/2026 (clave 2): no se sabe a cuál se refiere.");
        const QString ninguna = QStringLiteral("No hay ninguna Carta de Porte importada con el número 553000000009.");
        QTest::newRow("blancos, dos veces") << QStringList{"blancos", "--cp", "553000000003"} << varias;
        QTest::newRow("blancos, desconocida") << QStringList{"blancos", "--cp", "553000000009"} << ninguna;
        QTest::newRow("blancos, sin número") << QStringList{"blancos"}
                                             << "Indique --cp NUMERO, el número de una Carta de Porte del archivo.";
        QTest::newRow("estado, dos veces") << QStringList{"estado-cp", "--cp", "553000000003", "--estado", "Anulada"}
                                           << varias;
        QTest::newRow("estado, desconocida") << QStringList{"estado-cp", "--cp", "553000000009", "--estado", "Vencida"}
                                             << ninguna;
        // "Anulado" does not match a state name, although case alone does not matter, as
        // estadoCP's "vencida" shows.
        QTest::newRow("estado inválido") << QStringList{"estado-cp", "--cp", "553000000001", "--estado", "Anulado"}
                                         << "El estado debe ser \"Anulada\", \"Vencida\", \"Extraviada\" o \"Borrar estado\".";
        QTest::newRow("sin estado") << QStringList{"estado-cp", "--cp", "553000000001"}
                                    << "Indique --cp NUMERO y --estado Anulada|Vencida|Extraviada|\"Borrar estado\".";
        // 201 characters is one over the limit.
        QTest::newRow("observación larga")
            << QStringList{"estado-cp", "--cp", "553000000001", "--estado", "Anulada", "--observaciones", QString(201, 'o')}
            << "La observación no puede tener más de 200 caracteres.";
        QTest::newRow("observación con tabulación")
            << QStringList{"estado-cp", "--cp", "553000000001", "--estado", "Anulada", "--observaciones", "a\tb"}
            << "La observación no puede tener tabulaciones, saltos de línea ni otros caracteres de control.";
    }
    // Refused with the reason on stderr, nothing on stdout, nothing written.
    void rechazos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensaje);
        EntornoPrueba e;
        const Datos x = cargar(e);
        // The ambiguity message names keys 1 and 2, so the batches must get exactly those keys.
        QCOMPARE(x.a1, 1);
        QCOMPARE(x.a2, 2);
        const Salida s = ejecutar(argumentos);
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.out, QString());
        QCOMPARE(s.err.trimmed(), mensaje);
        // Still only the blank cargar marked has a state, and the free blank's observation stays
        // empty, so nothing was written.
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoEstado <> -1")), 1);
        QCOMPARE(observacion(e.d(), x.libre), QString());
    }

    void estadoCP_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("salida");
        // The observation is stored with its surrounding spaces trimmed.
        QTest::newRow("Anulada") << "553000000001" << QStringList{"--estado", "Anulada", "--observaciones", "  " + kRaro + " "}
                                 << 0 << kRaro << "La Carta de Porte 553000000001 quedó Anulada.";
        // The lowercase state name is accepted, and without --observaciones the stored observation
        // stays empty.
        QTest::newRow("Vencida") << "553000000001" << QStringList{"--estado", "vencida"} << 1 << ""
                                 << "La Carta de Porte 553000000001 quedó Vencida.";
        QTest::newRow("Extraviada") << "553000000001" << QStringList{"--estado", "Extraviada", "--observaciones", "perdida"}
                                    << 2 << "perdida" << "La Carta de Porte 553000000001 quedó Extraviada.";
        // Clearing the cancelled blank's state stores -1 and also empties the observation cargar
        // gave it.
        QTest::newRow("Borrar estado") << "553000000002" << QStringList{"--estado", "Borrar estado"} << -1 << ""
                                       << "La Carta de Porte 553000000002 quedó sin estado.";
    }
    // The order is its own confirmation: the question is printed with its answer.
    void estadoCP()
    {
        QFETCH(QString, numero);
        QFETCH(QStringList, opciones);
        QFETCH(int, codigo);
        QFETCH(QString, guardada);
        QFETCH(QString, salida);
        EntornoPrueba e;
        const Datos x = cargar(e);
        // Only numbers ending in 1 or 2 are used, so the number picks the free or the cancelled
        // blank.
        const qint64 blanco = numero.endsWith(QLatin1Char('1')) ? x.libre : x.anulada;
        const Salida s = ejecutar(QStringList{QStringLiteral("estado-cp"), QStringLiteral("--cp"), numero} + opciones);
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out, salida + QLatin1Char('\n'));
        // codigo + 1 indexes the state names, so -1 gives "Borrar estado" and 0 gives "Anulada".
        const QString entrada = QStringList{"Borrar estado", "Anulada", "Vencida", "Extraviada"}.at(codigo + 1);
        // The confirmation goes to stderr with the chosen state in brackets and the answer "Sí"
        // already given.
        QCOMPARE(s.err, QStringLiteral("¿Confirma el cambio de estado para la carta de porte seleccionada? [%1] Sí\n")
                            .arg(entrada));
        QCOMPARE(estado(e.d(), blanco), codigo);
        QCOMPARE(observacion(e.d(), blanco), guardada);
        // Clearing leaves no blank with a state; any other change adds the free blank to the
        // cancelled one, giving 2.
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoEstado <> -1")), codigo == -1 ? 0 : 2);
    }
};

QTEST_GUILESS_MAIN(TstOrdenesVerCP)
#include "tst_ordenes_vercp.moc"
