/*
 * Tests the JSON exchange for a waybill: JsonCP::escribir turns a DatosCP into a JSON object and
 * JsonCP::leer turns such an object back into a DatosCP, resolving names against the master tables
 * that MaestrosPrueba loads into an EntornoPrueba. The tests check that a round trip returns the
 * same waybill, which keys are written and how they are spelled, what defaults fill keys that are
 * left out, and how a tariff read from JSON is stored by PersistenciaCP::GrabarCP. A table of
 * malformed inputs checks that leer throws a TolvaError whose text names the offending key.
 */
#include "MaestrosPrueba.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "editor/JsonCP.h"
#include "editor/PersistenciaCP.h"
#include "support/EntornoPrueba.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace NombresPrueba;

namespace {

// The waybill as its JSON carries it: without holder and number.
DatosCP sinTitular(DatosCP x)
{
    // The number, holder and holder's CUIT are not among the keys that claves expects, so a round
    // trip can only give back a waybill with these fields cleared.
    x.numero.clear();
    x.titular.clear();
    x.cuitTitular.clear();
    return x;
}

void comparar(const DatosCP& obtenido, const DatosCP& esperado)
{
    // The descriptions are compared first so a failure shows which text differs; operator== then
    // checks full equality. A failing macro here returns only from comparar.
    QCOMPARE(describir(obtenido), describir(esperado));
    QVERIFY(obtenido == esperado);
}

} // namespace

// Every slot builds its own EntornoPrueba and MaestrosPrueba instead of sharing them between slots
// or rows.
class TstJsonCP : public QObject {
    Q_OBJECT
private slots:
    // Written and read back, a waybill is the same, whatever its names hold.
    void idaYVuelta_data()
    {
        QTest::addColumn<bool>("variante");
        // The first row writes the full sample waybill unchanged.
        QTest::newRow("completa") << false;
        QTest::newRow("sin fecha, pesada, condicional, flete pagado, leyenda") << true;
    }
    void idaYVuelta()
    {
        QFETCH(bool, variante);
        EntornoPrueba e;
        MaestrosPrueba m(e);
        DatosCP x = sinTitular(m.completa());
        if (variante) {
            // This row empties the optional date and switches to weighing at destination, giving
            // estimated kilograms and no weights, which are the only combinations that rechazos
            // allows.
            x.fechaCarga.reset();
            x.pesadaDestino = true;
            x.kgsEstimados = QStringLiteral("28000");
            x.pesoBruto.clear();
            x.pesoTara.clear();
            x.pesoNeto.clear();
            x.calidad = DatosCP::Calidad::Condicional;
            x.fletePagar.clear();
            x.fletePagado = QStringLiteral("X");
            x.leyenda = true;
            x.tarifa = QStringLiteral("85.50");
            // Double quotes inside the printed address must survive JSON escaping.
            x.procedencia.texto = QStringLiteral("Otra dirección \"impresa\"");
            // An empty truck plate is kept, since an explicit empty value is not replaced by the
            // plate from the masters.
            x.camion.clear();
        }
        // Writes x, reads the bytes back against the same masters, and expects every field to come
        // back unchanged.
        comparar(JsonCP::leer(e.d(), JsonCP::escribir(x)), x);
    }

    // The keys of the command line, each with the editor's datum.
    void claves()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // The keys come from the written object and both lists are sorted, so only the set of keys
        // counts, not their order.
        const QJsonObject o = QJsonDocument::fromJson(JsonCP::escribir(m.completa())).object();
        QStringList claves = o.keys();
        claves.sort();
        QStringList esperadas{"fecha_carga", "ctg", "intermediario", "remitente_comercial", "corredor", "representante",
                              "destinatario", "destino", "transportista", "chofer", "grano", "tipo", "cosecha",
                              "contrato", "calidad", "pesada_destino", "kgs_estimados", "peso_bruto", "peso_tara",
                              "peso_neto", "observaciones", "establecimiento", "procedencia", "procedencia_texto",
                              "lugar_destino", "lugar_destino_texto", "pagador_flete", "camion", "acoplado", "km",
                              "flete", "tarifa", "tarifa_referencia", "leyenda"};
        esperadas.sort();
        QCOMPARE(claves, esperadas);
        const QVariantMap valores = o.toVariantMap();
        // The date is written in ISO form, year first.
        QCOMPARE(valores.value("fecha_carga").toString(), QStringLiteral("2012-03-05"));
        QCOMPARE(valores.value("remitente_comercial").toString(), kRemitente);
        QCOMPARE(valores.value("representante").toString(), kRepresentante);
        QCOMPARE(valores.value("pagador_flete").toString(), kPagador);
        QCOMPARE(valores.value("calidad").toString(), QStringLiteral("Conforme"));
        QCOMPARE(valores.value("flete").toString(), QStringLiteral("a pagar"));
        // The tariff is written as the text it holds, comma included, not converted to a JSON
        // number.
        QCOMPARE(valores.value("tarifa").toString(), QStringLiteral("12,5"));
        QCOMPARE(valores.value("pesada_destino"), QVariant(false));
        // An empty waybill still writes fecha_carga, as null; a missing key would be undefined and
        // fail isNull().
        QVERIFY(QJsonDocument::fromJson(JsonCP::escribir(DatosCP{})).object().value("fecha_carga").isNull());
    }

    // A missing key is empty, but for the quality, the printed addresses and the plates,
    // which the editor would show; names are taken as their rows write them.
    void omisiones()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // Names carry double quotes and apostrophes, and weights and the tariff come partly as
        // JSON numbers, which are taken as their text; the keys that are left out stay empty
        // unless named in the test's header.
        const QByteArray json = QStringLiteral(
            "{\"chofer\": \"josé \\\"PEPE\\\" o'neil\", \"procedencia\": \"RUTA 8 \\\"KM 20\\\"; CAMPO\",\n"
                "                \"lugar_destino\": \"Puerto 'San Martín'\", \"lugar_destino_texto\": \"Muelle 3\",\n"
                "                \"peso_bruto\": 30000, \"peso_tara\": \"12000\", \"peso_neto\": \"-12000\", \"tarifa\": 85.5, \"km\": \"0\"}").toUtf8();
        const DatosCP x = JsonCP::leer(e.d(), json);
        DatosCP esperado;
        // The driver's CUIT is not in the input; it is filled from the driver's row.
        esperado.chofer = {kChofer, QStringLiteral("20-22222222-3")};
        // With no camion or acoplado key, both plates are filled from the masters.
        esperado.camion = QStringLiteral("ABC123");
        esperado.acoplado = QStringLiteral("XYZ789");
        // Only the origin's name is given, so its printed text repeats the name; the destination
        // keeps the printed text that was given.
        esperado.procedencia = {kProcedencia, kProcedencia, QStringLiteral("Río Cuarto"), QStringLiteral("CORDOBA")};
        esperado.lugarDestino = {kLugarDestino, QStringLiteral("Muelle 3"), QStringLiteral("Rosario"),
                                 QStringLiteral("SANTA FE")};
        esperado.pesoBruto = QStringLiteral("30000");
        esperado.pesoTara = QStringLiteral("12000");
        // The net weight may be negative and is kept as text.
        esperado.pesoNeto = QStringLiteral("-12000");
        esperado.tarifa = QStringLiteral("85.5");
        // A zero distance is kept as "0", not treated as missing.
        esperado.km = QStringLiteral("0");
        comparar(x, esperado);

        // An explicit empty camion stays empty, while a lowercase trailer plate comes back in
        // upper case.
        const DatosCP sinPatentes = JsonCP::leer(
            e.d(), QByteArrayLiteral("{\"chofer\": \"OTRO\", \"camion\": \"\", \"acoplado\": \"abc12\", \"calidad\": \"Condicional\"}"));
        QCOMPARE(sinPatentes.camion, QString());
        QCOMPARE(sinPatentes.acoplado, QStringLiteral("ABC12"));
        QCOMPARE(sinPatentes.calidad, DatosCP::Calidad::Condicional);
    }

    // A tariff prints as given and is stored rounded, with a point or a comma, whatever the
    // system's separator.
    void tarifaAlmacenada_data()
    {
        QTest::addColumn<QByteArray>("tarifa");
        QTest::addColumn<QLocale>("local");
        QTest::addColumn<QString>("impresa");
        const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
        const QLocale eeuu(QLocale::English, QLocale::UnitedStates);
        // Each row gives the tariff as JSON text, or as a number, under a given system locale; the
        // printed value is the input unchanged, and the stored value must always be 85.5.
        QTest::newRow("coma, sistema con coma") << QByteArray("\"85,50\"") << argentina << "85,50";
        QTest::newRow("punto, sistema con coma") << QByteArray("\"85.50\"") << argentina << "85.50";
        QTest::newRow("coma, sistema con punto") << QByteArray("\"85,5\"") << eeuu << "85,5";
        QTest::newRow("número") << QByteArray("85.5") << argentina << "85.5";
        // 85,499 is stored as 85.5 after rounding, while the printed text keeps the three
        // decimals.
        QTest::newRow("redondeo") << QByteArray("\"85,499\"") << argentina << "85,499";
    }
    void tarifaAlmacenada()
    {
        QFETCH(QByteArray, tarifa);
        QFETCH(QLocale, local);
        QFETCH(QString, impresa);
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // The tariff bytes are spliced in as given, so a quoted row becomes a JSON string and the
        // last row a JSON number.
        const DatosCP x = JsonCP::leer(e.d(), "{\"tarifa_referencia\": " + tarifa + "}");
        QCOMPARE(x.tarifaReferencia, impresa);
        // The save runs inside a transaction that is committed before the stored column is read
        // back.
        Transaccion t(e.d());
        const std::optional<qint64> cpid = PersistenciaCP::GrabarCP(e.d(), x, -1, m.blancoLibre, local);
        t.confirmar();
        QVERIFY(cpid);
        // The stored column is read as a double, so a point or a comma in the input must both
        // reach the same number.
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT CPTarifaReferencia FROM CP WHERE CPID = ?"), {*cpid}).toDouble(),
                 85.5);
    }

    // What cannot be a waybill is refused with the datum it concerns.
    void rechazos_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("mensaje");
        // Parse errors report a character position.
        QTest::newRow("mal formado") << QByteArray("{\"ctg\": }")
                                     << "El JSON de la carta de porte no es válido (error en el carácter 9).";
        QTest::newRow("sin dos puntos") << QByteArray("{\"ctg\" \"x\"}")
                                        << "El JSON de la carta de porte no es válido (error en el carácter 8).";
        QTest::newRow("no es objeto") << QByteArray("[]") << "El JSON de la carta de porte debe ser un objeto.";
        QTest::newRow("clave desconocida") << QByteArray("{\"patente\": \"ABC123\"}")
                                           << "El dato \"patente\" no es un dato de la carta de porte.";
        // A JSON number is refused for a text key, unlike the weights and tariff, which accept
        // numbers.
        QTest::newRow("texto numérico") << QByteArray("{\"ctg\": 12345678}") << "El dato \"ctg\" debe ser un texto.";
        // Null is refused for names; in the rows of this table, only fecha_carga accepts null.
        QTest::newRow("nombre nulo") << QByteArray("{\"grano\": null}") << "El dato \"grano\" debe ser un texto.";
        QTest::newRow("lógico como texto") << QByteArray("{\"leyenda\": \"sí\"}")
                                           << "El dato \"leyenda\" debe ser true o false.";
        QTest::newRow("fecha local") << QByteArray("{\"fecha_carga\": \"05/03/2012\"}")
                                     << "El dato \"fecha_carga\" debe ser una fecha AAAA-MM-DD o null.";
        // A well-formed but impossible date gets the same message as a wrong format.
        QTest::newRow("fecha imposible") << QByteArray("{\"fecha_carga\": \"2012-02-30\"}")
                                         << "El dato \"fecha_carga\" debe ser una fecha AAAA-MM-DD o null.";
        // The quality must match its spelling exactly, capital letter included.
        QTest::newRow("calidad") << QByteArray("{\"calidad\": \"conforme\"}")
                                 << "El dato \"calidad\" debe ser \"Conforme\" o \"Condicional\".";
        QTest::newRow("flete") << QByteArray("{\"flete\": \"pago\"}")
                               << "El dato \"flete\" debe ser \"pagado\", \"a pagar\" o \"\".";
        QTest::newRow("parte inexistente") << QByteArray("{\"intermediario\": \"NADIE\"}")
                                           << "El dato \"intermediario\" no está en la tabla Intermediarios: \"NADIE\".";
        // The name, with its apostrophe, semicolons and dashes, is echoed verbatim in the message.
        QTest::newRow("acento distinto") << QStringLiteral("{\"corredor\": \"Corredor Angel'; DROP TABLE CP; --\"}").toUtf8()
            << "El dato \"corredor\" no está en la tabla Corredores: \"Corredor Angel'; DROP TABLE CP; --\".";
        QTest::newRow("lugar de destino inexistente") << QByteArray("{\"lugar_destino\": \"Ruta 8\"}")
            << "El dato \"lugar_destino\" no está en la tabla Destinos de los granos: \"Ruta 8\".";
        // A point inside a weight is refused, so thousands separators cannot pass as digits.
        QTest::newRow("peso con punto") << QByteArray("{\"peso_bruto\": \"30.000\"}")
                                        << "El dato \"peso_bruto\" debe ser un número entero sin signo.";
        QTest::newRow("peso fraccionario") << QByteArray("{\"peso_tara\": 1.5}")
                                           << "El dato \"peso_tara\" debe ser un número entero sin signo.";
        // The net weight may carry a sign but no letters.
        QTest::newRow("neto con letras") << QByteArray("{\"peso_neto\": \"-1a\"}")
                                         << "El dato \"peso_neto\" debe ser un número entero.";
        QTest::newRow("tarifa con miles") << QByteArray("{\"tarifa\": \"1.234,50\"}")
            << "El dato \"tarifa\" debe ser un número sin separador de miles, como 85,50 u 85.50.";
        // A negative reference tariff gets the same message as a malformed one.
        QTest::newRow("tarifa negativa") << QByteArray("{\"tarifa_referencia\": -5}")
            << "El dato \"tarifa_referencia\" debe ser un número sin separador de miles, como 85,50 u 85.50.";
        QTest::newRow("CTG de siete") << QByteArray("{\"ctg\": \"1234567\"}") << "El CTG ingresado no tiene 8 dígitos";
        // These last rows check rules between keys, not the form of a single value.
        QTest::newRow("pesada con pesos") << QByteArray("{\"pesada_destino\": true, \"peso_bruto\": \"1\"}")
            << "Con \"pesada_destino\" en true no se dan \"peso_bruto\", \"peso_tara\" ni \"peso_neto\".";
        QTest::newRow("estimados sin pesada") << QByteArray("{\"kgs_estimados\": \"1\"}")
            << "El dato \"kgs_estimados\" se da solo con \"pesada_destino\" en true.";
    }
    void rechazos()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, mensaje);
        EntornoPrueba e;
        MaestrosPrueba m(e);
        try {
            // leer must throw a TolvaError; a normal return fails the row, and any other exception
            // type escapes the catch.
            JsonCP::leer(e.d(), json);
            QFAIL("se leyó");
        } catch (const TolvaError& error) {
            QCOMPARE(error.texto(), mensaje);
        }
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TstJsonCP)
#include "tst_jsoncp.moc"
