/*
 * Checks how waybill data becomes the form's named values and how it is checked before issuing.
 * PrepararCP takes a DatosCP, a blank and a holder layout and returns ValoresCP: an ordered
 * name/value list plus two flags. VerificacionCP lists the empty items, builds the warning text
 * and validates the CTG, and nuevaCP supplies a new waybill's defaults. Most tests start from
 * llena, change a few fields and compare the result. Each data-driven test pairs a *_data slot,
 * which adds one row per case, with a slot that fetches that row's columns by name.
 */
#include "editor/ValoresCP.h"
#include "editor/VerificacionCP.h"

#include <QTest>

namespace {

// Builds a fully filled waybill on top of nuevaCP for 5 March 2012, so each test changes only the
// fields it is about. Every party that carries a CUIT gets its descriptor's type text and the same
// CUIT, which is why valores_todos expects pairs such as "Intermediario" with "20-12345678-6".
DatosCP llena()
{
    DatosCP x = nuevaCP(QDate(2012, 3, 5));
    x.ctg = QStringLiteral("12345678");
    for (ListaCP lista : listasConCUIT())
        x.parte(lista) = {descriptor(lista).sTipo, QStringLiteral("20-12345678-6")};
    x.grano = QStringLiteral("TRIGO");
    x.tipo = QStringLiteral("PAN");
    x.pesoBruto = QStringLiteral("30000");
    x.pesoTara = QStringLiteral("12000");
    x.pesoNeto = QStringLiteral("18000");
    // Of the four parts, only the second, third and fourth appear among the prepared values, as
    // DIRECCION, LOCALIDAD and PROVINCIA; "RUTA 8" never does.
    x.procedencia = {QStringLiteral("RUTA 8"), QStringLiteral("RUTA 8 KM 20"), QStringLiteral("RIO CUARTO"),
                     QStringLiteral("CORDOBA")};
    x.lugarDestino = {QStringLiteral("PUERTO"), QStringLiteral("PUERTO, MUELLE 3"), QStringLiteral("ROSARIO"),
                      QStringLiteral("SANTA FE")};
    x.pagador = QStringLiteral("REMITENTE");
    x.camion = QStringLiteral("ABC123");
    x.acoplado = QStringLiteral("XYZ789");
    x.km = QStringLiteral("350");
    x.fletePagado = QStringLiteral("X");
    x.tarifa = QStringLiteral("12,5");
    x.tarifaReferencia = QStringLiteral("85,50");
    x.titular = QStringLiteral("AGRO S.A.");
    x.cuitTitular = QStringLiteral("30-71234567-1");
    x.observaciones = QStringLiteral("Sin novedad");
    return x;
}

// Closing question of the missing-data warning; the faltantes rows add it after the heading and
// the item lines.
const QString kPregunta = QStringLiteral("¿Desea continuar con la emisión de la Carta de Porte?");

} // namespace

class TstValoresCP : public QObject {
    Q_OBJECT
private slots:
    // Every named value, in the order the form is given them, with what the editor holds.
    void valores_todos()
    {
        DatosCP x = llena();
        // A non-blank establishment makes ESTABLECIMIENTO the last value and sets
        // mostrarEstablecimiento.
        x.establecimiento = QStringLiteral("LA ÑATA");
        // Of the blank's fields, only the third and fourth show up, as CEE and VENC.
        BlancoCP blanco{7, QStringLiteral("553000012345"), QStringLiteral("70123456789012"), QStringLiteral("31/12/2012")};
        const ValoresCP v = PrepararCP(x, blanco, DisenoTitular::Normal);
        // The date is split into two-digit day and month ("05", "03") and a four-digit year.
        // COSECHA "2011/2012" comes from nuevaCP's March 2012 date. An unmarked check box gives a
        // single blank " ", but KG_ESTIMADOS and FLETE_PAGAR stay truly empty.
        const QVector<std::pair<QString, QString>> esperado = {
            {"CTG", "12345678"}, {"CARGA_DIA", "05"}, {"CARGA_MES", "03"}, {"CARGA_ANIO", "2012"}, {"LEYENDA", " "},
            {"CEE", "70123456789012"}, {"VENC", "31/12/2012"}, {"TITULAR", "AGRO S.A."},
            {"CUIT_TITULAR", "30-71234567-1"}, {"INTERMEDIARIO", "Intermediario"},
            {"CUIT_INTERMEDIARIO", "20-12345678-6"}, {"REMITENTE_COMERCIAL", "Remitente Comercial"},
            {"CUIT_REMITENTE_COMERCIAL", "20-12345678-6"}, {"CORREDOR", "Corredor"}, {"CUIT_CORREDOR", "20-12345678-6"},
            {"REPRESENTANTE_ENTREGADOR", "Representante/Entregador"},
            {"CUIT_REPRESENTANTE_ENTREGADOR", "20-12345678-6"}, {"DESTINATARIO", "Destinatario"},
            {"CUIT_DESTINATARIO", "20-12345678-6"}, {"DESTINO", "Destino"}, {"CUIT_DESTINO", "20-12345678-6"},
            {"TRANSPORTISTA", "Transportista"}, {"CUIT_TRANSPORTISTA", "20-12345678-6"}, {"CHOFER", "Chofer"},
            {"CUIT_CHOFER", "20-12345678-6"}, {"COSECHA", "2011/2012"}, {"CONTRATO", "Sin contrato"},
            {"GRANO", "TRIGO"}, {"TIPO", "PAN"}, {"PESADA_DESTINO", " "}, {"CONFORME", "X"}, {"CONDICIONAL", " "},
            {"KG_ESTIMADOS", ""}, {"PESO_BRUTO", "30000"}, {"PESO_TARA", "12000"}, {"PESO_NETO", "18000"},
            {"OBSERVACIONES", "Sin novedad"}, {"PROCEDENCIA_DIRECCION", "RUTA 8 KM 20"},
            {"PROCEDENCIA_LOCALIDAD", "RIO CUARTO"}, {"PROCEDENCIA_PROVINCIA", "CORDOBA"},
            {"LUGARDESTINO_DIRECCION", "PUERTO, MUELLE 3"}, {"LUGARDESTINO_LOCALIDAD", "ROSARIO"},
            {"LUGARDESTINO_PROVINCIA", "SANTA FE"}, {"PAGADOR_FLETE", "REMITENTE"}, {"CAMION", "ABC123"},
            {"ACOPLADO", "XYZ789"}, {"KM", "350"}, {"FLETE_PAGADO", "X"}, {"FLETE_PAGAR", ""}, {"TARIFA", "12,5"},
            {"TARIFA_REFERENCIA", "85,50"}, {"ESTABLECIMIENTO", "LA ÑATA"},
        };
        // Comparing the vector of pairs checks the order as well as the values.
        QCOMPARE(v.variables, esperado);
        QVERIFY(v.mostrarEstablecimiento);
        QVERIFY(!v.nombreLargo);
        // Equal sizes show that no name appears twice in the list, so the hash loses nothing.
        QCOMPARE(v.porNombre().size(), esperado.size());
        QCOMPARE(v.porNombre().value(QStringLiteral("CUIT_CHOFER")), QStringLiteral("20-12345678-6"));
    }

    // The values that depend on the check boxes, the choices and the establishment.
    void valores_reglas_data()
    {
        QTest::addColumn<bool>("sinFecha");
        QTest::addColumn<bool>("leyenda");
        QTest::addColumn<bool>("pesada");
        QTest::addColumn<bool>("condicional");
        QTest::addColumn<QString>("establecimiento");
        // Each row's expected list holds seven values in this order, matching the names read in
        // valores_reglas.
        QTest::addColumn<QStringList>("esperado");  // DIA MES ANIO LEYENDA PESADA CONFORME CONDICIONAL
        QTest::addColumn<bool>("muestraEst");
        const QString leyenda = QStringLiteral("ONCCA-En disolución-Decreto nº192/2011");
        // An empty or all-blank establishment hides the field. " EST " is shown and kept with its
        // spaces, because valores_reglas compares it with the row's text unchanged.
        QTest::newRow("fecha, nada marcado") << false << false << false << false << ""
                                             << QStringList{"05", "03", "2012", " ", " ", "X", " "} << false;
        QTest::newRow("sin fecha") << true << false << false << false << "   "
                                   << QStringList{" ", " ", " ", " ", " ", "X", " "} << false;
        QTest::newRow("leyenda") << false << true << false << false << "EST"
                                 << QStringList{"05", "03", "2012", leyenda, " ", "X", " "} << true;
        QTest::newRow("pesada, condicional") << false << false << true << true << " EST "
                                             << QStringList{"05", "03", "2012", " ", "X", " ", "X"} << true;
    }
    void valores_reglas()
    {
        QFETCH(bool, sinFecha);
        QFETCH(bool, leyenda);
        QFETCH(bool, pesada);
        QFETCH(bool, condicional);
        QFETCH(QString, establecimiento);
        QFETCH(QStringList, esperado);
        QFETCH(bool, muestraEst);
        DatosCP x = llena();
        // Without a load date, day, month and year each become a single blank.
        if (sinFecha)
            x.fechaCarga.reset();
        x.leyenda = leyenda;
        x.pesadaDestino = pesada;
        x.calidad = condicional ? DatosCP::Calidad::Condicional : DatosCP::Calidad::Conforme;
        x.establecimiento = establecimiento;
        // An empty blank is given, since none of the values checked here come from it.
        const ValoresCP v = PrepararCP(x, {}, DisenoTitular::Normal);
        const QHash<QString, QString> h = v.porNombre();
        QStringList obtenido;
        // The "<falta>" default makes a missing name fail the comparison, rather than pass as an
        // empty value.
        for (const char* nombre : {"CARGA_DIA", "CARGA_MES", "CARGA_ANIO", "LEYENDA", "PESADA_DESTINO", "CONFORME",
                                   "CONDICIONAL"})
            obtenido << h.value(QString::fromLatin1(nombre), QStringLiteral("<falta>"));
        QCOMPARE(obtenido, esperado);
        QCOMPARE(v.mostrarEstablecimiento, muestraEst);
        // A hidden establishment is left out of the list altogether, not stored as an empty value.
        QCOMPARE(h.contains(QStringLiteral("ESTABLECIMIENTO")), muestraEst);
        if (muestraEst)
            QCOMPARE(h.value(QStringLiteral("ESTABLECIMIENTO")), establecimiento);
    }

    // The holder's layout: only "L" prints the name small; "2" picks the other forms.
    void diseno_data()
    {
        QTest::addColumn<QString>("cpdata");
        QTest::addColumn<int>("diseno");
        QTest::addColumn<bool>("largo");
        // disenoTitular maps "2" to DobleAltura and "L" to NombreLargo; empty or any other text
        // gives Normal. Only NombreLargo sets nombreLargo.
        QTest::newRow("vacío") << "" << int(DisenoTitular::Normal) << false;
        QTest::newRow("2") << "2" << int(DisenoTitular::DobleAltura) << false;
        QTest::newRow("L") << "L" << int(DisenoTitular::NombreLargo) << true;
        QTest::newRow("otro") << "X" << int(DisenoTitular::Normal) << false;
    }
    void diseno()
    {
        QFETCH(QString, cpdata);
        QFETCH(int, diseno);
        QFETCH(bool, largo);
        QCOMPARE(int(disenoTitular(cpdata)), diseno);
        // Runs the mapped layout through PrepararCP, so the flag is checked end to end.
        QCOMPARE(PrepararCP(llena(), {}, disenoTitular(cpdata)).nombreLargo, largo);
    }

    // What is left empty is listed in the editor's order; the question reads the heading,
    // one line per item, an empty line and the question.
    void faltantes_data()
    {
        QTest::addColumn<QStringList>("vaciar");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("completa") << QStringList{} << QString();
        // The text joins its lines with "\r": heading, one " - " item per line, an empty line,
        // then kPregunta.
        QTest::newRow("solo el CTG") << QStringList{"ctg"}
                                     << QStringLiteral("Atención, faltan los siguientes datos:\r - CTG\r\r") + kPregunta;
        // An empty gross weight is not missing while estimated kilograms are given; faltantes sets
        // them for every row.
        QTest::newRow("bruto con estimados") << QStringList{"pesoBruto"} << QString();
        // With both empty, they count as the single item "Kgs. estimados o Peso Bruto".
        QTest::newRow("bruto y estimados, en blanco") << QStringList{"pesoBruto", "kgsEstimados", "camion"}
            << QStringLiteral("Atención, faltan los siguientes datos:\r - Kgs. estimados o Peso Bruto\r - Camión\r\r")
                   + kPregunta;
        // These fields never give an item, even when left blank.
        QTest::newRow("nunca faltan") << QStringList{"tipo", "contrato", "tarifa", "observaciones", "memorias"} << QString();
    }
    void faltantes()
    {
        QFETCH(QStringList, vaciar);
        QFETCH(QString, mensaje);
        DatosCP x = llena();
        // Set here, so only a row that also clears kgsEstimados reports the weight as missing.
        x.kgsEstimados = QStringLiteral("28000");
        // Pointer-to-member map: a row names a field as text and the loop writes it through x.*.
        // Fields are set to two spaces, so blank-only text counts as empty.
        static const QHash<QString, QString DatosCP::*> campos = {
            {"ctg", &DatosCP::ctg}, {"pesoBruto", &DatosCP::pesoBruto}, {"kgsEstimados", &DatosCP::kgsEstimados},
            {"tipo", &DatosCP::tipo}, {"contrato", &DatosCP::contrato}, {"tarifa", &DatosCP::tarifa},
            {"observaciones", &DatosCP::observaciones}, {"camion", &DatosCP::camion}};
        for (const QString& dato : vaciar) {
            // "memorias" stands for both addresses' texto; it is not a single QString field, so it
            // is handled apart from the map.
            if (dato == QStringLiteral("memorias"))
                x.procedencia.texto = x.lugarDestino.texto = QString();
            else
                x.*campos.value(dato) = QStringLiteral("  ");
        }
        // A full waybill gives no items, and mensajeFaltantes then returns an empty string
        // ("completa" row).
        QCOMPARE(VerificacionCP::mensajeFaltantes(VerificacionCP::faltantes(x)), mensaje);
    }

    // With nothing given, all nineteen items, in order.
    void faltantes_todos()
    {
        // A default DatosCP, not nuevaCP, so even the harvest is empty. Items come back with their
        // " - " prefix, ready for mensajeFaltantes.
        const QStringList items = VerificacionCP::faltantes(DatosCP{});
        QCOMPARE(items, (QStringList{" - CTG", " - Intermediario", " - Remitente comercial", " - Corredor",
                                     " - Representante/Entregador", " - Destinatario", " - Destino", " - Transportista",
                                     " - Chofer", " - Grano/Especie", " - Cosecha", " - Kgs. estimados o Peso Bruto",
                                     " - Dirección de procedencia", " - Dirección de destino", " - Pagador del flete",
                                     " - Camión", " - Acoplado", " - Km a recorrer", " - Tarifa de Referencia"}));
    }

    void ctg_data()
    {
        QTest::addColumn<QString>("ctg");
        QTest::addColumn<bool>("valido");
        // Surrounding blanks are ignored and a hyphen between the two groups is accepted. Empty or
        // blank-only counts as valid; any other length, a letter or an inner blank is refused.
        QTest::newRow("ocho dígitos") << "12345678" << true;
        QTest::newRow("con guion") << "1234-5678" << true;
        QTest::newRow("vacío") << "" << true;
        QTest::newRow("blancos") << "   " << true;
        QTest::newRow("blancos alrededor") << " 12345678 " << true;
        QTest::newRow("siete") << "1234567" << false;
        QTest::newRow("nueve") << "123456789" << false;
        QTest::newRow("ocho letras") << "ABCDEFGH" << false;
        QTest::newRow("siete y un blanco interior") << "1234 567" << false;
    }
    void ctg()
    {
        QFETCH(QString, ctg);
        QFETCH(bool, valido);
        QCOMPARE(VerificacionCP::ctgValido(ctg), valido);
        QCOMPARE(VerificacionCP::kMensajeCTG, QStringLiteral("El CTG ingresado no tiene 8 dígitos"));
    }

    // A new waybill: today, "Sin contrato", "Conforme", and the harvest that turns in December.
    void nueva_data()
    {
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("cosecha");
        // The harvest turns in December: January and November 2012 give "2011/2012", 1 December
        // 2012 gives "2012/2013".
        QTest::newRow("enero") << QDate(2012, 1, 2) << "2011/2012";
        QTest::newRow("noviembre") << QDate(2012, 11, 30) << "2011/2012";
        QTest::newRow("diciembre") << QDate(2012, 12, 1) << "2012/2013";
    }
    void nueva()
    {
        QFETCH(QDate, hoy);
        QFETCH(QString, cosecha);
        const DatosCP x = nuevaCP(hoy);
        QCOMPARE(x.cosecha, cosecha);
        // The load date is set, so a new waybill prints its date until it is cleared.
        QCOMPARE(x.fechaCarga, std::optional<QDate>(hoy));
        QCOMPARE(x.contrato, QStringLiteral("Sin contrato"));
        QCOMPARE(x.calidad, DatosCP::Calidad::Conforme);
    }
};

// No widgets are built, so no GUI application is needed.
QTEST_GUILESS_MAIN(TstValoresCP)
#include "tst_valorescp.moc"
