/*
 * Qt Test cases for ConsultaReportes, the report list's query and grid. Most cases build a fresh
 * EntornoPrueba and CartasReportes, open the query with a Pedido, and then read the rows of
 * qmyReportes by CPID, or the cell texts through ModeloGrilla. Other cases check fixed
 * descriptions: column titles and widths, list labels, the joins in the SQL, the export table and
 * the number format. init sets the Argentine Spanish locale, so expected texts use comma decimals
 * and dot thousands; cleanup restores the system locale.
 */
#include "CartasReportes.h"

#include "browse/ConsultaReportes.h"
#include "data/Esquema.h"
#include "data/ModeloGrilla.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"

#include <QTest>

using ConsultaReportes::Lista;

namespace {

// The 37 grid titles in column order. Indexes into this order are used below: 3 Titular, 0 Fecha,
// 25 Tarifa de Referencia, 24 Tarifa, 18 Peso Bruto, 1 Número CP.
const QStringList kTitulos = {
    "Fecha de carga", "Número CP", "CTG", "Titular", "Campaña", "Grano/Especie", "Tipo", "Contrato",
    "Establecimiento", "Procedencia", "Procedencia Localidad", "Procedencia Provincia", "Lugar de destino",
    "Lugar de destino Localidad", "Lugar de destino Provincia", "Carga pesada en destino", "Declaración de calidad",
    "Kgs estimados", "Peso Bruto kg", "Peso Tara kg", "Peso Neto kg", "Km a recorrer", "Flete pagado",
    "Flete a pagar", "Tarifa", "Tarifa de Referencia", "Camión", "Acoplado", "Intermediario", "Remitente Comercial",
    "Corredor", "Representante/Entregador", "Destinatario", "Destino", "Transportista", "Chofer", "Pagador Flete"};

// Returns the keys in query order, so comparisons also check the sort.
QList<qint64> claves(Td& d)
{
    QList<qint64> lista;
    for (int i = 0; i < d.qmyReportes.filas(); ++i)
        lista << d.qmyReportes.valor(i, QStringLiteral("CPID")).toLongLong();
    return lista;
}

QStringList textosFila(const ModeloGrilla& modelo, int fila)
{
    QStringList textos;
    for (int c = 0; c < modelo.columnCount(); ++c)
        textos << modelo.texto(fila, c);
    return textos;
}

// Returns -1 when the waybill is not listed.
int filaDe(Td& d, qint64 cpid)
{
    for (int i = 0; i < d.qmyReportes.filas(); ++i)
        if (d.qmyReportes.valor(i, QStringLiteral("CPID")).toLongLong() == cpid)
            return i;
    return -1;
}

} // namespace

using Eleccion = QList<QPair<int, QString>>;

class TstConsultaReportes : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // Every list on "[Todos]": the waybills whose blank has no status, oldest loading date
    // first (none first of all); the 37 fields, the hidden ones after them, and the cells
    // as the grid shows them with comma decimals; missing references give empty cells.
    void todas_columnasOrdenYCeldas()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        ConsultaReportes::abrir(e.d(), {});
        // A missing date sorts first, then 10/01 before 05/03. The annulled waybill and the one
        // without a blank are absent.
        QCOMPARE(claves(e.d()), (QList<qint64>{c.sinFecha, c.incompleta, c.completa}));

        QStringList campos;
        for (const ColumnaGrilla& columna : ConsultaReportes::columnas())
            campos << columna.campo;
        // Query fields must be the visible columns' fields followed by the hidden ones, in that
        // order.
        QCOMPARE(e.d().qmyReportes.campos(), campos + ConsultaReportes::camposOcultos());
        QCOMPARE(ConsultaReportes::camposOcultos(),
                 (QStringList{"CPID", "CPArchivoID", "CPxArchivoEstado", "CPxArchivoNombre1"}));

        const ModeloGrilla modelo(&e.d().qmyReportes, ConsultaReportes::columnas());
        // Row 2 is completa. Its empty cells at indexes 17, 23 and 25 are zero or unset numbers.
        QCOMPARE(textosFila(modelo, 2),
                 (QStringList{"05/03/2026", "553000000001", "12345678", CartasReportes::kAgro, "2025/2026", "Soja",
                              "Grado 2", "Sin contrato", "La Esperanza", "Ruta 9 km 512", "Río Cuarto", "CORDOBA",
                              "Terminal 6", "Rosario", "SANTA FE", "Sí", "Conforme", "", "45.000", "15.000",
                              "30.000", "512", "X", "", "1.234,50", "", "AB123C", "EF456G", "Acopio del Sur",
                              "Cereales Güemes", "Corredora Pampeana", "Entregas Rosario", "Exportadora del Litoral",
                              "Puerto Destino", "Transportes D'Amico", "Juan Pérez", "Cereales Güemes"}));
        // Starts with 37 empty strings. Only the indexes set below hold text; every other
        // reference of this waybill points nowhere.
        QStringList incompleta(37);
        incompleta[0] = "10/01/2026";
        incompleta[1] = "553000000002";
        incompleta[3] = CartasReportes::kPerez;
        incompleta[4] = "2024/2025";
        incompleta[9] = "Campo \"El Ombú\"";
        incompleta[15] = "No";
        incompleta[16] = "Condicional";
        incompleta[24] = "85,50";
        QCOMPARE(textosFila(modelo, 1), incompleta);
        // Row 0 is sinFecha, whose date cell is empty.
        QCOMPARE(modelo.texto(0, 0), QString());
        QCOMPARE(e.d().qmyReportes.valor(2, QStringLiteral("CPArchivoID")).toLongLong(), c.blancoCompleta);
        // -1 is the "sin estado" value used in the status test.
        QCOMPARE(e.d().qmyReportes.valor(2, QStringLiteral("CPxArchivoEstado")).toInt(), -1);
    }

    void columnas_titulosYAnchos()
    {
        QStringList titulos;
        QList<int> anchos;
        for (const ColumnaGrilla& columna : ConsultaReportes::columnas()) {
            titulos << columna.titulo;
            anchos << columna.ancho;
        }
        QCOMPARE(titulos, kTitulos);
        // One width per title, in the same order as kTitulos.
        QCOMPARE(anchos, (QList<int>{128, 77, 68, 160, 66, 122, 72, 72, 120, 200, 120, 120, 200, 140, 140, 130, 120,
                                     80, 80, 80, 80, 80, 80, 80, 66, 80, 66, 66, 160, 160, 160, 160, 160, 160, 160,
                                     160, 120}));
    }

    // A blank with any status, or no blank row at all, takes the waybill off the list.
    void estadoDelBlanco_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("listada");
        // -1 means no status; every other status removes the waybill.
        QTest::newRow("sin estado") << -1 << true;
        QTest::newRow("Anulada") << 0 << false;
        QTest::newRow("Vencida") << 1 << false;
        QTest::newRow("Extraviada") << 2 << false;
    }
    void estadoDelBlanco()
    {
        QFETCH(int, estado);
        QFETCH(bool, listada);
        EntornoPrueba e;
        const CartasReportes c(e);
        // Changes only completa's blank, and does so before the query opens.
        e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoEstado = ? WHERE CPxArchivoID = ?"),
                       {estado, c.blancoCompleta});
        ConsultaReportes::abrir(e.d(), {});
        QCOMPARE(claves(e.d()).contains(c.completa), listada);
        QVERIFY(!claves(e.d()).contains(c.anulada));
        QVERIFY(!claves(e.d()).contains(c.sinBlanco));
    }

    // Each list alone and two together; names compared as the database compares names,
    // whole (a name with quotes matches only itself, bound as a value).
    void filtros_data()
    {
        QTest::addColumn<Eleccion>("eleccion");
        QTest::addColumn<QStringList>("numeros");
        const QString agro = CartasReportes::kAgro;
        // The first number of each pair is the list index: 0 Titular, 1 Campaña, 2 Grano, 3
        // Procedencia, 4 Lugar destino, 5 Número CP. Expected numbers follow the list order, with
        // no date first.
        QTest::newRow("titular con comillas") << Eleccion{{0, agro}} << QStringList{"553000000003", "553000000001"};
        // Lower case still matches, so the holder comparison ignores case, including for "Ñ".
        QTest::newRow("titular en minúsculas") << Eleccion{{0, agro.toLower()}}
                                               << QStringList{"553000000003", "553000000001"};
        // Only part of the name matches nothing, because names are compared whole.
        QTest::newRow("parte del titular") << Eleccion{{0, "AGRO \"Ñandú\""}} << QStringList{};
        // Text that closes a quote matches nothing, because it is bound as a value rather than
        // joined into the SQL.
        QTest::newRow("comillas que cierran") << Eleccion{{0, "\" OR \"\"=\""}} << QStringList{};
        QTest::newRow("campaña") << Eleccion{{1, "2025/2026"}} << QStringList{"553000000003", "553000000001"};
        QTest::newRow("grano") << Eleccion{{2, "Trigo"}} << QStringList{"553000000003"};
        QTest::newRow("procedencia") << Eleccion{{3, "Campo \"El Ombú\""}} << QStringList{"553000000002"};
        QTest::newRow("lugar de destino") << Eleccion{{4, "Terminal 6"}} << QStringList{"553000000001"};
        QTest::newRow("número") << Eleccion{{5, "553000000002"}} << QStringList{"553000000002"};
        // numeroLibre has a blank but no CP row.
        QTest::newRow("número nunca emitido") << Eleccion{{5, "553000000009"}} << QStringList{};
        QTest::newRow("titular y grano") << Eleccion{{0, agro}, {2, "Soja"}} << QStringList{"553000000001"};
        QTest::newRow("titular y grano de otro") << Eleccion{{0, CartasReportes::kPerez}, {2, "Soja"}} << QStringList{};
    }
    void filtros()
    {
        QFETCH(Eleccion, eleccion);
        QFETCH(QStringList, numeros);
        EntornoPrueba e;
        const CartasReportes c(e);
        ConsultaReportes::Pedido pedido;
        // filtro returns the slot for that list, which is assigned the chosen text.
        for (const auto& [lista, texto] : eleccion)
            ConsultaReportes::filtro(pedido.filtros, Lista(lista)) = texto;
        ConsultaReportes::abrir(e.d(), pedido);
        QStringList listados;
        for (int i = 0; i < e.d().qmyReportes.filas(); ++i)
            listados << e.d().qmyReportes.valor(i, QStringLiteral("CPNumero")).toString();
        QCOMPARE(listados, numeros);
        // Opening the query leaves all five CP rows in the table.
        QCOMPARE(e.contar(QStringLiteral("CP")), 5);
    }

    // Selection mode: only the holder's waybills, newest first, whatever the lists say.
    void seleccion_delTitularMasNuevaPrimero()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        // Adds a third listed waybill for AGRO on its own file and blank.
        const qint64 otra = e.agregarCarta(e.agregarBlanco(e.agregarArchivo(c.agro, QStringLiteral("b.pdf")),
                                                           QStringLiteral("553000000100"), true),
                                           c.agro, QStringLiteral("553000000100"));
        ConsultaReportes::Pedido pedido;
        pedido.seleccion = true;
        pedido.titularSeleccion = CartasReportes::kAgro;
        ConsultaReportes::abrir(e.d(), pedido);
        // Even in selection mode, the annulled waybill stays off the list.
        QCOMPARE(claves(e.d()), (QList<qint64>{otra, c.sinFecha, c.completa}));
        pedido.titularSeleccion = CartasReportes::kPerez;
        ConsultaReportes::abrir(e.d(), pedido);
        QCOMPARE(claves(e.d()), (QList<qint64>{c.incompleta}));
    }

    // "[Todos]" first; only the harvests without repeats (newest first, no empty one);
    // equal names twice; every imported number, emitted or not.
    void listas_entradas()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        const QString todos = ConsultaReportes::kTodos;
        QCOMPARE(todos, QStringLiteral("[Todos]"));
        QCOMPARE(ConsultaReportes::entradas(e.d(), Lista::Titular), (QStringList{todos, c.kAgro, c.kPerez}));
        // The two 2025/2026 rows give one entry. Rows with no harvest add no empty one.
        QCOMPARE(ConsultaReportes::entradas(e.d(), Lista::Campana), (QStringList{todos, "2025/2026", "2024/2025"}));
        QCOMPARE(ConsultaReportes::entradas(e.d(), Lista::Grano), (QStringList{todos, "Soja", "Soja", "Trigo"}));
        QCOMPARE(ConsultaReportes::entradas(e.d(), Lista::Procedencia),
                 (QStringList{todos, "Campo \"El Ombú\"", "Ruta 9 km 512"}));
        QCOMPARE(ConsultaReportes::entradas(e.d(), Lista::LugarDestino), (QStringList{todos, "Terminal 6"}));
        // 553000000005 is missing because its waybill has no blank. 553000000009 is present, with
        // no waybill.
        QCOMPARE(ConsultaReportes::entradas(e.d(), Lista::NumeroCP),
                 (QStringList{todos, "553000000001", "553000000002", "553000000003", "553000000004", "553000000009"}));
        QStringList etiquetas;
        for (int i = 0; i < ConsultaReportes::kCantidadListas; ++i)
            etiquetas << ConsultaReportes::descripcion(Lista(i)).etiqueta;
        QCOMPARE(etiquetas, (QStringList{"Titular", "Campaña", "Grano", "Procedencia", "Lugar destino", "Número CP"}));
    }

    // ",##0;; " and ",##0.00;; ": thousands grouped by the locale, a minus sign, zero blank.
    void formatos_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        // Each row gives a value, a number of decimals, a locale name and the expected text.
        QTest::newRow("miles") << QVariant(qlonglong(45000)) << 0 << "es_AR" << "45.000";
        QTest::newRow("millones") << QVariant(qlonglong(1234567)) << 0 << "es_AR" << "1.234.567";
        QTest::newRow("negativo") << QVariant(-1500) << 0 << "es_AR" << "-1.500";
        QTest::newRow("cero") << QVariant(0) << 0 << "es_AR" << "";
        // A null LongLong gives an empty text, like zero.
        QTest::newRow("nulo") << QVariant(QMetaType(QMetaType::LongLong)) << 0 << "es_AR" << "";
        QTest::newRow("real") << QVariant(1234.5) << 2 << "es_AR" << "1.234,50";
        QTest::newRow("real redondeado") << QVariant(1234567.891) << 2 << "es_AR" << "1.234.567,89";
        QTest::newRow("real negativo") << QVariant(-85.5) << 2 << "es_AR" << "-85,50";
        QTest::newRow("real cero") << QVariant(0.0) << 2 << "es_AR" << "";
        // 0.004 rounds to 0,00, which is blank; the negative case must not become "-0,00".
        QTest::newRow("casi cero") << QVariant(0.004) << 2 << "es_AR" << "";
        QTest::newRow("casi cero negativo") << QVariant(-0.004) << 2 << "es_AR" << "";
        // An integer asked for with two decimals is shown with them: 90 gives "90,00".
        QTest::newRow("entero como real") << QVariant(qlonglong(90)) << 2 << "es_AR" << "90,00";
        QTest::newRow("punto decimal") << QVariant(1234.5) << 2 << "en_US" << "1,234.50";
        QTest::newRow("coma de miles") << QVariant(45000) << 0 << "en_US" << "45,000";
    }
    void formatos()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, decimales);
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QCOMPARE(textoNumero(valor, decimales, QLocale(locale)), texto);
    }

    // The list asks for no DISTINCT: its rows are distinct because every lookup joins on the
    // key of its table (so finds at most one row) and the waybill's key is one of the columns.
    void uniones_unaFilaPorCarta()
    {
        QVERIFY(ConsultaReportes::camposOcultos().contains(QStringLiteral("CPID")));
        // The SQL for an empty Pedido, with no filters.
        const QString sql = ConsultaReportes::sentencia({}).sql;
        QVERIFY(!sql.contains(QStringLiteral("DISTINCT"), Qt::CaseInsensitive));
        const QVector<ConsultaReportes::UnionReporte> uniones = ConsultaReportes::uniones();
        QCOMPARE(uniones.size(), 19);
        for (const ConsultaReportes::UnionReporte& u : uniones) {
            // Each join's key column must be its table's key per Esquema::clave, so it matches at
            // most one row.
            QCOMPARE(QString::fromLatin1(u.clave), Esquema::clave(QString::fromLatin1(u.tabla)));
            const QString alias = QString::fromLatin1(u.alias ? u.alias : u.tabla);
            // The expected text has the form " LEFT JOIN Tabla AS alias ON referencia =
            // alias.clave". When there is no alias, both the " AS" part and the alias are the
            // table name alone.
            QVERIFY2(sql.contains(QStringLiteral(" LEFT JOIN %1%2 ON %3 = %4.%5")
                                      .arg(QString::fromLatin1(u.tabla),
                                           u.alias ? QStringLiteral(" AS ") + alias : QString(),
                                           QString::fromLatin1(u.referencia), alias, QString::fromLatin1(u.clave))),
                     u.tabla);
        }
    }

    // The export's table: the columns given, in their order, with title and kind; the rows
    // given, in their order; each cell the field's value by its kind, null for none.
    void tablaExportar_columnasYFilasDadas()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        ConsultaReportes::abrir(e.d(), {});
        const ModeloGrilla modelo(&e.d().qmyReportes, ConsultaReportes::columnas());
        const int completa = filaDe(e.d(), c.completa);
        const int sinFecha = filaDe(e.d(), c.sinFecha);
        // The column indexes follow kTitulos, and the rows are completa and then sinFecha, in the
        // order given.
        const TablaExportar tabla = ConsultaReportes::tablaExportar(modelo, {3, 0, 25, 24, 18, 1}, {completa, sinFecha});
        using T = TablaExportar::Columna::Tipo;
        QCOMPARE(tabla.hoja, QStringLiteral("Cartas de porte"));
        QCOMPARE(tabla.columnas.size(), 6);
        const QList<std::tuple<QString, T, bool>> esperadas = {
            {"Titular", T::Texto, false}, {"Fecha de carga", T::Fecha, false}, {"Tarifa de Referencia", T::Real, true},
            {"Tarifa", T::Real, true}, {"Peso Bruto kg", T::Entero, false}, {"Número CP", T::Texto, false}};
        for (int i = 0; i < esperadas.size(); ++i) {
            QCOMPARE(tabla.columnas.at(i).titulo, std::get<0>(esperadas.at(i)));
            QCOMPARE(tabla.columnas.at(i).tipo, std::get<1>(esperadas.at(i)));
            QCOMPARE(tabla.columnas.at(i).dosDecimales, std::get<2>(esperadas.at(i)));
        }
        QCOMPARE(tabla.filas.size(), 2);
        const QVector<QVariant>& primera = tabla.filas.at(0);
        QCOMPARE(primera.at(0), QVariant(CartasReportes::kAgro));
        QCOMPARE(primera.at(1), QVariant(QDate(2026, 3, 5)));
        // A zero reference tariff is exported as a Double 0.0, not null, even though the grid
        // shows it empty.
        QCOMPARE(primera.at(2).typeId(), QMetaType::Double);
        QCOMPARE(primera.at(2).toDouble(), 0.0);
        QCOMPARE(primera.at(3), QVariant(1234.5));
        QCOMPARE(primera.at(4), QVariant(qlonglong(45000)));
        QCOMPARE(primera.at(5), QVariant(QStringLiteral("553000000001")));
        const QVector<QVariant>& segunda = tabla.filas.at(1);
        // sinFecha has no date and no tariffs, so those cells are null; its gross weight 28000
        // comes through as an integer.
        QVERIFY(segunda.at(1).isNull());
        QVERIFY(segunda.at(2).isNull());
        QVERIFY(segunda.at(3).isNull());
        QCOMPARE(segunda.at(4), QVariant(qlonglong(28000)));
    }
};

QTEST_GUILESS_MAIN(TstConsultaReportes)
#include "tst_consulta_reportes.moc"
