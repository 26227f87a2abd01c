/*
 * Tests how waybills are stored in the CP table, loaded back, and how names are looked up, through
 * PersistenciaCP and BusquedasCP. Each test builds its own EntornoPrueba and MaestrosPrueba. It
 * then stores a waybill through the local grabar helper, which wraps GrabarCP in a confirmed
 * Transaccion. It reads the row back with fila and checks it against filaEsperada; both pair
 * values with columns by position in kColumnas. Loads go through CargarCP in Correccion or Copia
 * mode, and the results are compared field by field. Each data-driven test pairs a *_data slot
 * with the slot of the same name, which reads its row with QFETCH.
 */
#include "MaestrosPrueba.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "editor/BusquedasCP.h"
#include "editor/PersistenciaCP.h"
#include "support/EntornoPrueba.h"

#include <QTest>

using namespace NombresPrueba;

namespace {

// Locale with the decimal comma. It is the default for grabar and is passed to every CargarCP
// call, which is why tariffs come back as "12,50" rather than "12.50".
const QLocale kArgentina(QLocale::Spanish, QLocale::Argentina);

// The order is load-bearing: fila selects in this order and filaEsperada pairs by index.
// grabar_vacia addresses columns by position: 3..13 are CPTitularID..CPTipoID, 16 is
// CPPesadaDestino, 23..25 are CPProcedenciaID..CPPagadorFleteID and 34 is CPArchivoID, so
// inserting a column shifts all of them.
const QStringList kColumnas = {
    "CPFechaCarga", "CPNumero", "CPCTG", "CPTitularID", "CPIntermediarioID", "CPRemitenteID", "CPCorredorID",
    "CPRepresentanteID", "CPDestinatarioID", "CPDestinoID", "CPTransportistaID", "CPChoferID", "CPGranoID", "CPTipoID",
    "CPCosecha", "CPContrato", "CPPesadaDestino", "CPKgEstimado", "CPCalidad", "CPBruto", "CPTara", "CPNeto",
    "CPObservaciones", "CPProcedenciaID", "CPLugarDestinoID", "CPPagadorFleteID", "CPEstablecimiento", "CPCamionID",
    "CPAcopladoID", "CPKm", "CPFletePagado", "CPFletePagar", "CPTarifa", "CPTarifaReferencia", "CPArchivoID"};

// The row's columns as "column=value", null as NULL.
QStringList fila(Td& d, qint64 cpid)
{
    Consulta c(QStringLiteral("prueba"));
    // The column list is joined into the statement, while the CPID is bound as a parameter.
    d.AbrirConsulta(c, QStringLiteral("SELECT %1 FROM CP WHERE CPID = ?").arg(kColumnas.join(',')), {cpid});
    QStringList valores;
    // The loop runs only when exactly one row came back, so a deleted row yields an empty list,
    // which can never equal the 35 entries of filaEsperada.
    for (int i = 0; c.filas() == 1 && i < kColumnas.size(); ++i) {
        const QVariant v = c.valor(0, i);
        // Prefixing the column name makes a failed QCOMPARE point at the differing column, not
        // just at a position.
        valores << kColumnas.at(i) + '=' + (v.isNull() ? QStringLiteral("NULL") : textoGuardado(v));
    }
    return valores;
}

// valores must hold at least kColumnas.size() entries in kColumnas order; at() is called for each
// index.
QStringList filaEsperada(const QStringList& valores)
{
    QStringList l;
    for (int i = 0; i < kColumnas.size(); ++i)
        l << kColumnas.at(i) + '=' + valores.at(i);
    return l;
}

// Renders the key MaestrosPrueba recorded for that list as text, so it can be compared with fila's
// output.
QString clave(const MaestrosPrueba& m, ListaCP lista)
{
    return QString::number(m.claves.value(lista));
}

// A cpid of -1 asks for a new row, as the tests use it. The transaction is confirmed even when
// GrabarCP returns no id, and that case maps to 0, which callers reject with cpid > 0.
qint64 grabar(Td& d, const DatosCP& x, qint64 cpid, qint64 blanco, const QLocale& local = kArgentina)
{
    Transaccion t(d);
    const std::optional<qint64> id = PersistenciaCP::GrabarCP(d, x, cpid, blanco, local);
    t.confirmar();
    return id.value_or(0);
}

// The description comparison runs first so a mismatch prints both texts; the == check then covers
// the whole struct.
void comparar(const DatosCP& obtenido, const DatosCP& esperado)
{
    QCOMPARE(describir(obtenido), describir(esperado));
    QVERIFY(obtenido == esperado);
}

} // namespace

// Qt Test runs the private slots in declaration order; each one builds its own environment, so
// none relies on another's rows.
class TstPersistenciaCP : public QObject {
    Q_OBJECT
private slots:
    // A new waybill with every list filled: the keys of the chosen rows (not the decoys
    // before them), the texts as typed, the tariff read with the decimal comma.
    void grabar_nueva()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // -1 requests a new row and blancoLibre is the blank recorded in CPArchivoID.
        const qint64 cpid = grabar(e.d(), m.completa(), -1, m.blancoLibre);
        QVERIFY(cpid > 0);
        using L = ListaCP;
        // Stored forms to note: CPPesadaDestino "0" and CPCalidad "1" for booleans; tariffs as
        // stored numbers "12.5" and "85.5" with a point; CPFletePagado NULL beside CPFletePagar
        // "X", since both may not be set.
        QCOMPARE(fila(e.d(), cpid), filaEsperada({
            "2012-03-05", "553000012345", "1234-5678", QString::number(m.titularID), clave(m, L::Intermediario),
            clave(m, L::RemitenteComercial), clave(m, L::Corredor), clave(m, L::Representante),
            clave(m, L::Destinatario), clave(m, L::Destino), clave(m, L::Transportista), clave(m, L::Chofer),
            clave(m, L::Grano), clave(m, L::Tipo), "2011/2012", "Contrato \"7\"; l'été", "0", "NULL", "1", "30000",
            "12000", "18000", "Línea uno\r\nLínea \"dos\"; 'tres'", clave(m, L::Procedencia),
            clave(m, L::LugarDestino), clave(m, L::Pagador), "La Ñata", "AAA111", "BBB222", "350", "NULL", "X", "12.5",
            "85.5", QString::number(m.blancoLibre)}));
        // Storing does not mark the blank: that is a step of its own.
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoProcesada = TRUE")), 1);
    }

    // Lists left empty store -1; empty texts, no date, "Condicional" and no tariff store null.
    void grabar_vacia()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // A default DatosCP leaves every list, text and the date empty.
        DatosCP x;
        x.calidad = DatosCP::Calidad::Condicional;
        // Only spaces: stored as null, so blanks count as an empty text.
        x.establecimiento = QStringLiteral("   ");
        const qint64 cpid = grabar(e.d(), x, -1, m.blancoLibre);
        // Start from all NULL and overwrite only the exceptions: the ID columns get -1,
        // CPPesadaDestino gets 0 from the default false, and CPArchivoID gets the blank.
        QStringList esperado(kColumnas.size(), QStringLiteral("NULL"));
        for (int i = 3; i <= 13; ++i)
            esperado[i] = QStringLiteral("-1");
        for (int i = 23; i <= 25; ++i)
            esperado[i] = QStringLiteral("-1");
        esperado[16] = QStringLiteral("0");
        esperado[34] = QString::number(m.blancoLibre);
        QCOMPARE(fila(e.d(), cpid), filaEsperada(esperado));
    }

    // A correction rewrites the same row: "Condicional", an emptied tariff and a list
    // left empty are stored as such; no second row appears.
    void grabar_correccion()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // Create the row first so the second call has a row to correct.
        const qint64 cpid = grabar(e.d(), m.completa(), -1, m.blancoLibre);
        DatosCP x = m.completa();
        x.calidad = DatosCP::Calidad::Condicional;
        x.tarifa.clear();
        x.corredor = {};
        x.pesadaDestino = true;
        x.kgsEstimados = QStringLiteral("28000");
        x.pesoBruto.clear();
        x.pesoTara.clear();
        x.pesoNeto.clear();
        // fletePagar is cleared before fletePagado is set to "X"; keeping both would be refused as
        // paid and to-pay at once.
        x.fletePagar.clear();
        x.fletePagado = QStringLiteral("X");
        x.fechaCarga.reset();
        // Passing the existing cpid as target must return that same id rather than a new one.
        QCOMPARE(grabar(e.d(), x, cpid, m.blancoLibre), cpid);
        QCOMPARE(e.contar(QStringLiteral("CP")), 1);
        const QStringList f = fila(e.d(), cpid);
        // Checked with contains, so only these columns matter. CPTarifaReferencia keeps 85.5
        // because that field was not touched.
        for (const char* esperado : {"CPFechaCarga=NULL", "CPCalidad=NULL", "CPTarifa=NULL", "CPCorredorID=-1",
                                     "CPPesadaDestino=1", "CPKgEstimado=28000", "CPBruto=NULL", "CPNeto=NULL",
                                     "CPFletePagado=X", "CPFletePagar=NULL", "CPTarifaReferencia=85.5"})
            QVERIFY2(f.contains(QString::fromUtf8(esperado)), esperado);
    }

    // Correcting a waybill whose row was deleted meanwhile writes nothing and says so.
    void grabar_correccionDesaparecida()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // Two rows on different blanks: the second one proves the failed correction touched
        // nothing else.
        const qint64 borrada = grabar(e.d(), m.completa(), -1, m.blancoLibre);
        const qint64 otra = grabar(e.d(), m.completa(), -1, m.blancoEmitido);
        const QStringList antes = fila(e.d(), otra);
        // Deleted directly, outside PersistenciaCP, to simulate the row vanishing while it was
        // being edited.
        e.d().ejecutar(QStringLiteral("DELETE FROM CP WHERE CPID = ?"), {borrada});
        DatosCP x = m.completa();
        x.ctg = QStringLiteral("87654321");
        Transaccion t(e.d());
        // An empty optional is the "nothing written" answer; no exception is expected here.
        QCOMPARE(PersistenciaCP::GrabarCP(e.d(), x, borrada, m.blancoLibre, kArgentina), std::optional<qint64>());
        t.confirmar();
        QCOMPARE(e.contar(QStringLiteral("CP")), 1);
        QCOMPARE(fila(e.d(), otra), antes);
        // Pins the message text that is shown for this case.
        QCOMPARE(PersistenciaCP::kMensajeErrorModificar,
                 QStringLiteral("Se ha producido un error al intentar modificar la Carta de Porte"));
    }

    // A value that does not fit its column is refused, naming the field, before anything is written.
    void grabar_rechaza_data()
    {
        // Each row gives the DatosCP member to spoil, the bad value and the exact TolvaError text.
        // For example, "30.000" for pesoBruto is refused because integers take no separator, and
        // "99999999999" for km is refused as a number.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("camión de 7") << "camion" << "ABC1234"
                                     << "La patente del camión no puede tener más de 6 caracteres.";
        QTest::newRow("acoplado de 7") << "acoplado" << "ABC1234"
                                       << "La patente del acoplado no puede tener más de 6 caracteres.";
        QTest::newRow("CTG de 51") << "ctg" << QString(51, QLatin1Char('1')) << "El CTG no puede tener más de 50 caracteres.";
        QTest::newRow("cosecha de 10") << "cosecha" << "2011/20122" << "La cosecha no puede tener más de 9 caracteres.";
        QTest::newRow("establecimiento de 51") << "establecimiento" << QString(51, QLatin1Char('E'))
                                               << "El establecimiento no puede tener más de 50 caracteres.";
        QTest::newRow("contrato con tabulación") << "contrato" << "A\tB"
            << "El contrato no puede tener tabulaciones, saltos de línea ni otros caracteres de control.";
        QTest::newRow("bruto con punto") << "pesoBruto" << "30.000"
                                         << "El peso bruto debe ser un número entero (se indicó \"30.000\").";
        QTest::newRow("tara negativa") << "pesoTara" << "-5" << "El peso tara debe ser un número entero (se indicó \"-5\").";
        QTest::newRow("km enorme") << "km" << "99999999999"
                                   << "La distancia en km debe ser un número entero (se indicó \"99999999999\").";
        QTest::newRow("tarifa con miles") << "tarifa" << "1.234,5"
            << "La tarifa debe ser un número, con a lo sumo un separador decimal y sin separador de miles "
               "(se indicó \"1.234,5\").";
        QTest::newRow("tarifa de referencia con letras") << "tarifaReferencia" << "A convenir"
            << "La tarifa de referencia debe ser un número, con a lo sumo un separador decimal y sin separador de "
               "miles (se indicó \"A convenir\").";
        // completa already marks fletePagar with "X", so setting fletePagado as well trips the
        // rule that both may not be set.
        QTest::newRow("flete pagado y a pagar") << "fletePagado" << "X" << "El flete no puede estar pagado y a pagar a la vez.";
        // Only the uppercase "X" is accepted; a lowercase "x" is refused.
        QTest::newRow("marca que no es X") << "fletePagar" << "x" << "La marca de flete a pagar debe ser \"X\" o estar vacía.";
    }
    void grabar_rechaza()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, mensaje);
        // Maps each data-row name to a pointer to the DatosCP member to overwrite. It is static,
        // so it is built once for all rows.
        static const QHash<QString, QString DatosCP::*> campos = {
            {"camion", &DatosCP::camion}, {"acoplado", &DatosCP::acoplado}, {"ctg", &DatosCP::ctg},
            {"cosecha", &DatosCP::cosecha}, {"establecimiento", &DatosCP::establecimiento},
            {"contrato", &DatosCP::contrato}, {"pesoBruto", &DatosCP::pesoBruto}, {"pesoTara", &DatosCP::pesoTara},
            {"km", &DatosCP::km}, {"tarifa", &DatosCP::tarifa}, {"tarifaReferencia", &DatosCP::tarifaReferencia},
            {"fletePagado", &DatosCP::fletePagado}, {"fletePagar", &DatosCP::fletePagar}};
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // A valid stored row gives a snapshot to prove the refusal wrote nothing.
        const qint64 cpid = grabar(e.d(), m.completa(), -1, m.blancoLibre);
        const QStringList antes = fila(e.d(), cpid);
        DatosCP x = m.completa();
        // Writes the bad value through the member pointer.
        x.*campos.value(campo) = valor;
        // Both a new waybill (-1) and a correction of cpid must throw with the same text; QFAIL
        // fires if GrabarCP returns instead.
        for (qint64 destino : {qint64(-1), cpid}) {
            try {
                PersistenciaCP::GrabarCP(e.d(), x, destino, m.blancoLibre, kArgentina);
                QFAIL("se grabó");
            } catch (const TolvaError& error) {
                QCOMPARE(error.texto(), mensaje);
            }
        }
        QCOMPARE(e.contar(QStringLiteral("CP")), 1);
        QCOMPARE(fila(e.d(), cpid), antes);
    }

    // The blank is marked only while it is available: never twice, never an annulled one.
    void marcarEmitida()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        // Re-reads CPxArchivoProcesada on each call for the free, issued and annulled blanks, in
        // that order.
        const auto procesadas = [&] {
            QStringList l;
            for (qint64 id : {m.blancoLibre, m.blancoEmitido, m.blancoAnulado})
                l << textoGuardado(e.d().valorUnico(QStringLiteral("SELECT CPxArchivoProcesada FROM CPxArchivo WHERE CPxArchivoID = ?"),
                                                    {id}));
            return l;
        };
        // Already issued, annulled and nonexistent (999999) blanks all return false.
        QVERIFY(!PersistenciaCP::marcarEmitida(e.d(), m.blancoEmitido));
        QVERIFY(!PersistenciaCP::marcarEmitida(e.d(), m.blancoAnulado));
        QVERIFY(!PersistenciaCP::marcarEmitida(e.d(), 999999));
        // The annulled blank still reads "0", so the refusal for it does not come from this
        // column.
        QCOMPARE(procesadas(), (QStringList{"0", "1", "0"}));
        // Only the free blank flips to "1", and a second call on it returns false.
        QVERIFY(PersistenciaCP::marcarEmitida(e.d(), m.blancoLibre));
        QCOMPARE(procesadas(), (QStringList{"1", "1", "0"}));
        QVERIFY(!PersistenciaCP::marcarEmitida(e.d(), m.blancoLibre));
    }

    // A correction loads back what was stored, the tariffs as "0.00" with the decimal
    // comma and the stored plates rather than the driver's usual ones.
    void cargar_correccion()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        const qint64 cpid = grabar(e.d(), m.completa(), -1, m.blancoLibre);
        DatosCP esperado = m.completa();
        // mostrarTarifa renders two decimals with the locale's comma, so the loaded tariff is
        // "12,50".
        esperado.tarifa = QStringLiteral("12,50");
        comparar(PersistenciaCP::CargarCP(e.d(), cpid, PersistenciaCP::Carga::Correccion, kArgentina), esperado);
        // blancoDeCarta answers with the blank stored in the row's CPArchivoID.
        QCOMPARE(PersistenciaCP::blancoDeCarta(e.d(), cpid), std::optional<qint64>(m.blancoLibre));
    }

    // A copy takes neither the CTG, the number, the weights, the driver nor the plates.
    void cargar_copia()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        const qint64 cpid = grabar(e.d(), m.completa(), -1, m.blancoLibre);
        // The copy keeps everything else from completa, including the tariffs.
        DatosCP esperado = m.completa();
        esperado.tarifa = QStringLiteral("12,50");
        esperado.ctg.clear();
        esperado.numero.clear();
        esperado.pesoBruto.clear();
        esperado.pesoTara.clear();
        esperado.pesoNeto.clear();
        esperado.chofer = {};
        esperado.camion.clear();
        esperado.acoplado.clear();
        comparar(PersistenciaCP::CargarCP(e.d(), cpid, PersistenciaCP::Carga::Copia, kArgentina), esperado);
    }

    // Weighed at destination: the correction shows the estimate and no weights; the copy neither.
    // "Sin fecha", "Condicional" and a zero or missing tariff come back as such.
    void cargar_pesadaSinFecha_data()
    {
        QTest::addColumn<bool>("correccion");
        QTest::newRow("corrección") << true;
        QTest::newRow("copia") << false;
    }
    void cargar_pesadaSinFecha()
    {
        QFETCH(bool, correccion);
        EntornoPrueba e;
        MaestrosPrueba m(e);
        DatosCP x = m.completa();
        x.fechaCarga.reset();
        x.calidad = DatosCP::Calidad::Condicional;
        x.pesadaDestino = true;
        x.kgsEstimados = QStringLiteral("28000");
        // A stored tariff of 0 loads back empty, matching tarifa_mostrar's "cero" row.
        x.tarifa = QStringLiteral("0");
        // An emptied reference tariff is stored as null and loads back empty.
        x.tarifaReferencia.clear();
        const qint64 cpid = grabar(e.d(), x, -1, m.blancoLibre);
        const DatosCP y = PersistenciaCP::CargarCP(
            e.d(), cpid, correccion ? PersistenciaCP::Carga::Correccion : PersistenciaCP::Carga::Copia, kArgentina);
        QCOMPARE(y.fechaCarga, std::optional<QDate>());
        QCOMPARE(y.calidad, DatosCP::Calidad::Condicional);
        QVERIFY(y.pesadaDestino);
        // The estimate survives only in a correction; the copy drops it.
        QCOMPARE(y.kgsEstimados, correccion ? QStringLiteral("28000") : QString());
        // Concatenating the three weights checks in one comparison that all are empty.
        QCOMPARE(y.pesoBruto + y.pesoTara + y.pesoNeto, QString());
        QCOMPARE(y.tarifa, QString());
        QCOMPARE(y.tarifaReferencia, QString());
    }

    // A party deleted after the waybill was stored shows as an empty name without CUIT;
    // storing the waybill again stores -1 for it.
    void cargar_parteBorrada()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        const qint64 cpid = grabar(e.d(), m.completa(), -1, m.blancoLibre);
        // Removes the broker row the waybill points to.
        e.d().ejecutar(QStringLiteral("DELETE FROM Corredores WHERE CorredorID = ?"), {m.claves.value(ListaCP::Corredor)});
        // Removes the locality the destination place refers to; the place row itself stays.
        e.d().ejecutar(QStringLiteral("DELETE FROM Localidades WHERE LocalidadNombre = ?"), {QStringLiteral("Rosario")});
        const DatosCP y = PersistenciaCP::CargarCP(e.d(), cpid, PersistenciaCP::Carga::Correccion, kArgentina);
        QCOMPARE(y.corredor.nombre, QString());
        QCOMPARE(y.corredor.cuit, QString());
        // Parties whose rows remain still resolve normally.
        QCOMPARE(y.intermediario.nombre, kIntermediario);
        QCOMPARE(y.lugarDestino.direccion, kLugarDestino);
        // Locality and province both come back empty while the address is kept.
        QCOMPARE(y.lugarDestino.localidad + y.lugarDestino.provincia, QString());
        // Storing the loaded data again: the broker's empty name becomes -1, while the destination
        // place keeps its key because its own row still exists.
        QCOMPARE(grabar(e.d(), y, cpid, m.blancoLibre), cpid);
        QVERIFY(fila(e.d(), cpid).contains(QStringLiteral("CPCorredorID=-1")));
        QVERIFY(fila(e.d(), cpid).contains(QStringLiteral("CPLugarDestinoID=") + clave(m, ListaCP::LugarDestino)));
    }

    void cargar_desaparecida()
    {
        EntornoPrueba e;
        // Nothing was stored in this environment, so id 42 names no row; CargarCP throws instead
        // of returning an empty DatosCP.
        QVERIFY_THROWS_EXCEPTION(TolvaError, PersistenciaCP::CargarCP(e.d(), 42, PersistenciaCP::Carga::Copia, kArgentina));
    }

    void tarifa_leer_data()
    {
        QTest::addColumn<QLocale>("local");
        QTest::addColumn<QString>("texto");
        // Valid tariffs are never negative, so -1 marks the rows that must be refused.
        QTest::addColumn<double>("valor");  // -1: refused
        const QLocale eeuu(QLocale::English, QLocale::UnitedStates);
        // Either separator is read as decimal whatever the locale: "12,5" and "12.5" both give
        // 12.5 under both locales.
        QTest::newRow("coma") << kArgentina << "12,5" << 12.5;
        QTest::newRow("punto con coma local") << kArgentina << "12.5" << 12.5;
        QTest::newRow("coma con punto local") << eeuu << "12,5" << 12.5;
        QTest::newRow("punto") << eeuu << "12.5" << 12.5;
        QTest::newRow("sin entero") << kArgentina << ",5" << 0.5;
        QTest::newRow("sin decimales") << kArgentina << "7," << 7.0;
        QTest::newRow("blancos") << kArgentina << " 7 " << 7.0;
        // Rounded to two decimals: 1.126 gives 1.13.
        QTest::newRow("redondeo") << kArgentina << "1,126" << 1.13;
        // Two separators are read as a thousands separator plus a decimal one, and refused.
        QTest::newRow("miles") << kArgentina << "1.234,5" << -1.0;
        QTest::newRow("dos comas") << kArgentina << "12,5,0" << -1.0;
        QTest::newRow("negativa") << kArgentina << "-3" << -1.0;
        QTest::newRow("solo coma") << kArgentina << "," << -1.0;
        // Scientific notation is refused even under the point locale.
        QTest::newRow("exponente") << eeuu << "1e3" << -1.0;
    }
    void tarifa_leer()
    {
        QFETCH(QLocale, local);
        QFETCH(QString, texto);
        QFETCH(double, valor);
        // Rows marked -1 must throw; the rest must parse to exactly the given value.
        if (valor < 0) {
            QVERIFY_THROWS_EXCEPTION(TolvaError, PersistenciaCP::leerTarifa(texto, local, QStringLiteral("La tarifa")));
            return;
        }
        QCOMPARE(PersistenciaCP::leerTarifa(texto, local, QStringLiteral("La tarifa")), std::optional<double>(valor));
    }

    void tarifa_mostrar_data()
    {
        QTest::addColumn<QLocale>("local");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("texto");
        const QLocale eeuu(QLocale::English, QLocale::UnitedStates);
        // Two decimals, the locale's separator, and no thousands grouping: 1234.5 gives "1234,50",
        // or "1234.50" under the point locale.
        QTest::newRow("coma") << kArgentina << QVariant(12.5) << "12,50";
        QTest::newRow("sin miles") << kArgentina << QVariant(1234.5) << "1234,50";
        QTest::newRow("punto") << eeuu << QVariant(1234.5) << "1234.50";
        // Zero, negative and null values all render as an empty text.
        QTest::newRow("cero") << kArgentina << QVariant(0.0) << "";
        QTest::newRow("negativa") << kArgentina << QVariant(-1.0) << "";
        // A null variant of type double, unlike QVariant(), which has no type.
        QTest::newRow("nula") << kArgentina << QVariant(QMetaType(QMetaType::Double)) << "";
    }
    void tarifa_mostrar()
    {
        QFETCH(QLocale, local);
        QFETCH(QVariant, valor);
        QFETCH(QString, texto);
        QCOMPARE(PersistenciaCP::mostrarTarifa(valor, local), texto);
    }

    // Names are found as typed, whatever their quotes, apostrophes, semicolons and accents,
    // with letter case ignored (accented capitals too) but accents counting; the first row
    // of a repeated name answers.
    void busquedas()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        Td& d = e.d();
        using namespace BusquedasCP;
        // A second intermediary with the same name and CUIT "99"; the lookup must still answer
        // with the first row's CUIT.
        e.d().Insertar(QStringLiteral("Intermediarios"), {{QStringLiteral("IntermediarioNombre"), kIntermediario},
                                                          {QStringLiteral("IntermediarioCUIT"), QStringLiteral("99")}});
        QCOMPARE(cuitParte(d, ListaCP::Intermediario, QStringLiteral("agro \"ñandú\"; o'brien y cía")),
                 std::optional<QString>(QStringLiteral("20-12345678-6")));
        QCOMPARE(cuitParte(d, ListaCP::Corredor, kCorredor), std::optional<QString>(QStringLiteral("20-00000006-0")));
        // Text resembling SQL is matched as a plain name and finds nothing.
        QCOMPARE(cuitParte(d, ListaCP::Corredor, QStringLiteral("Corredor Angel'; DROP TABLE CP; --")),
                 std::optional<QString>());
        // An empty name finds nothing.
        QCOMPARE(cuitParte(d, ListaCP::Destino, QString()), std::optional<QString>());
        QCOMPARE(clave(d, ListaCP::Grano, QStringLiteral("TRIGO \"PAN\"")), m.claves.value(ListaCP::Grano));
        // An unknown name yields -1, the same key stored for an empty list.
        QCOMPARE(clave(d, ListaCP::Pagador, QStringLiteral("nadie")), qint64(-1));
        QCOMPARE(nombreRegistrado(d, ListaCP::Destinatario, QStringLiteral("destinatario ñuñoa; \"X\"")),
                 std::optional<QString>(kDestinatario));
        // Arguments are the name, then the table, name column and key column to search.
        QCOMPARE(PersistenciaCP::BuscarID(d, kTitular, QStringLiteral("Titulares"), QStringLiteral("TitularNombre"),
                                          QStringLiteral("TitularID")),
                 m.titularID);

        // Uppercase with an accented capital still matches, and the driver's CUIT and usual plates
        // come back.
        const std::optional<Chofer> chofer = buscarChofer(d, QStringLiteral("JOSÉ \"PEPE\" O'NEIL"));
        QVERIFY(chofer);
        QCOMPARE(QStringList({chofer->cuit, chofer->camion, chofer->acoplado}),
                 QStringList({"20-22222222-3", "ABC123", "XYZ789"}));
        // The same name without the accent is not found, since accents count.
        QVERIFY(!buscarChofer(d, QStringLiteral("Jose \"Pepe\" O'Neil")));

        const std::optional<Lugar> origen = buscarLugar(d, ListaCP::Procedencia, QStringLiteral("RUTA 8 \"KM 20\"; CAMPO"));
        QVERIFY(origen);
        QCOMPARE(QStringList({origen->localidad, origen->provincia, origen->establecimiento}),
                 QStringList({"Río Cuarto", "CORDOBA", "La Ñata"}));
        const std::optional<Lugar> destino = buscarLugar(d, ListaCP::LugarDestino, kLugarDestino);
        QVERIFY(destino);
        QCOMPARE(QStringList({destino->localidad, destino->provincia, destino->establecimiento}),
                 QStringList({"Rosario", "SANTA FE", ""}));
        // A procedencia name is not found among LugarDestino rows, so each list searches only its
        // own rows.
        QVERIFY(!buscarLugar(d, ListaCP::LugarDestino, kProcedencia));

        const std::optional<Titular> titular = leerTitular(d, m.titularID);
        QVERIFY(titular);
        QCOMPARE(titular->nombre, kTitular);
        const std::optional<BlancoCP> blanco = leerBlanco(d, m.blancoLibre);
        QVERIFY(blanco);
        // The expiry comes back as day/month/year text.
        QCOMPARE(QStringList({blanco->numero, blanco->vencimiento}), QStringList({"553000012345", "31/12/2012"}));
    }

    // Filling in from the names: the CUITs, localities and provinces the lists would show,
    // emptied for a name without row; what the user may change stays.
    void completar()
    {
        EntornoPrueba e;
        MaestrosPrueba m(e);
        DatosCP x;
        DatosCP esperado = m.completa();
        // Only the names from each list are copied into an empty DatosCP; CUITs and places are
        // left for completar.
        for (const DescriptorListaCP& t : listasCP())
            x.nombre(t.lista) = esperado.nombre(t.lista);
        x.procedencia.texto = QStringLiteral("impreso");
        x.camion = QStringLiteral("Q");
        // A name with no row: the CUIT typed with it must be emptied.
        x.destino = {QStringLiteral("NADIE"), QStringLiteral("20-12345678-6")};
        BusquedasCP::completar(e.d(), x);
        // Destino is skipped here because its name was replaced above.
        for (ListaCP lista : listasConCUIT())
            if (lista != ListaCP::Destino)
                QCOMPARE(x.parte(lista).cuit, esperado.parte(lista).cuit);
        QCOMPARE(x.destino.cuit, QString());
        QCOMPARE(QStringList({x.procedencia.localidad, x.procedencia.provincia, x.procedencia.texto}),
                 QStringList({"Río Cuarto", "CORDOBA", "impreso"}));
        QCOMPARE(x.lugarDestino.localidad, QStringLiteral("Rosario"));
        QCOMPARE(x.camion, QStringLiteral("Q"));
        // establecimiento stays empty even though the procedencia row carries "La Ñata".
        QCOMPARE(x.establecimiento, QString());
    }
};

// Generates main with a QCoreApplication and no GUI; the .moc include below is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TstPersistenciaCP)
#include "tst_persistenciacp.moc"
