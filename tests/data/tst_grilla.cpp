/*
 * Qt Test cases for the grid wrapper and the combo loader. Each case builds its own EntornoPrueba,
 * opens a query into one of its datasets, and wraps a QTableView in a Grilla. It then checks the
 * rows the proxy shows, the header's sort mark, height and colour, and the combo's items.
 * columnaVisible reads back through the proxy, so sorting and filtering are what get checked;
 * clicEnTitulo drives real mouse clicks on the header. The cases that click or measure the header
 * show the view and wait for it to be exposed first, since the header has no usable geometry
 * before that.
 */
#include "data/UCargaCombo.h"
#include "data/UGrilla.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"
#include "support/UCapturaEncabezado.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

// Q_OBJECT lets moc find the private slots; every private slot runs as a test, and each _data slot
// supplies the rows for the slot of the same name without the suffix.
class TstGrilla : public QObject {
    Q_OBJECT

    // The values of a grid column as the grid shows them, top to bottom.
    QStringList columnaVisible(const Grilla& grilla, int columna)
    {
        // Reads through proxy() rather than the dataset, so the list follows the current sort and
        // filter; a proxy with no rows gives an empty list.
        QStringList valores;
        for (int fila = 0; fila < grilla.proxy()->rowCount(); ++fila)
            valores << grilla.proxy()->index(fila, columna).data().toString();
        return valores;
    }

    // Clicks 10 pixels inside the section's left edge at half the header height, in viewport
    // coordinates, so it hits that column's title even if the header is scrolled; it needs a
    // laid-out, shown header.
    static void clicEnTitulo(QHeaderView* encabezado, int columna)
    {
        QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {},
                          QPoint(encabezado->sectionViewportPosition(columna) + 10, encabezado->height() / 2));
    }

private slots:
    void CargaCombo_vacioNombresYAgregar()
    {
        EntornoPrueba e;
        // The names come from UTF-8 literals, one with an accent and embedded quotes, and are
        // converted with fromUtf8 so they are stored unchanged.
        for (const char* nombre : {"TRIGO", "SOJA", "MAÍZ \"pisingallo\""})
            e.d().Insertar(QStringLiteral("Granos"), {{QStringLiteral("GranoNombre"), QString::fromUtf8(nombre)}});
        QComboBox combo;
        CargaCombo(e.d(), &combo, QStringLiteral("GranoNombre"),
                   QStringLiteral("SELECT GranoNombre FROM Granos ORDER BY GranoNombre"));
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        // Expected: a leading empty item, then the names in the query's ORDER BY order, then the
        // trailing "[Agregar...]" entry; current index 0 is the empty item.
        QCOMPARE(items, (QStringList{QString(), QStringLiteral("MAÍZ \"pisingallo\""), QStringLiteral("SOJA"),
                                     QStringLiteral("TRIGO"), QStringLiteral("[Agregar...]")}));
        QCOMPARE(combo.currentIndex(), 0);
    }

    // First click descending, second ascending, third descending; a calculated column
    // only beeps; a rebuild drops the sort.
    void OrdenarGrilla_alternaYNoOrdenaCalculadas()
    {
        EntornoPrueba e;
        // "Disponibles" is not a selected field, so grid column 2 has no query field behind it;
        // the three rows are deliberately out of order.
        e.d().AbrirConsulta(e.d().qmyArchivosCP,
                            QStringLiteral("SELECT 'b' AS Nombre, 5 AS CantidadCP, 0 AS Emitidas, 0 AS DisponiblesAnuladas"
                                           " UNION ALL SELECT 'a', 20, 0, 0 UNION ALL SELECT 'c', 3, 0, 0"));
        QTableView vista;
        Grilla grilla(&vista, &e.d().qmyArchivosCP,
                      {{QStringLiteral("Nombre"), QStringLiteral("Nombre"), 80},
                       {QStringLiteral("CantidadCP"), QStringLiteral("Cantidad"), 80},
                       {QStringLiteral("Disponibles"), QStringLiteral("Disponibles"), 80}});
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"b", "a", "c"}));
        QVERIFY(grilla.OrdenarGrilla(0));
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"c", "b", "a"}));
        QVERIFY(grilla.OrdenarGrilla(0));
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"a", "b", "c"}));
        QVERIFY(grilla.OrdenarGrilla(0));
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"c", "b", "a"}));
        // Numbers sort as numbers; another column starts descending again.
        QVERIFY(grilla.OrdenarGrilla(1));
        // Numeric order: as text, the order would have been 5, 3, 20.
        QCOMPARE(columnaVisible(grilla, 1), (QStringList{"20", "5", "3"}));
        // The false return means the request was refused, and column 1 keeps its previous order.
        QVERIFY(!grilla.OrdenarGrilla(2));
        QCOMPARE(columnaVisible(grilla, 1), (QStringList{"20", "5", "3"}));
        // After Refrescar, the rows return to the query's order and the header hides its sort
        // mark.
        e.d().Refrescar(e.d().qmyArchivosCP);
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"b", "a", "c"}));
        QVERIFY(!vista.horizontalHeader()->isSortIndicatorShown());
    }

    // The order of a title click, ascending: empty values first, then numbers by value, texts
    // by the Spanish collation without regard to letter case; equal values (also texts that
    // differ only in case) keep the dataset's order, which the second column shows.
    void OrdenarGrilla_valores_data()
    {
        // valores is a ", "-separated list of SQL literals; orden gives the original row indices
        // expected after an ascending sort.
        QTest::addColumn<QString>("valores");
        QTest::addColumn<QStringList>("orden");
        // Trace: banana0 Árbol1 ñandú2 avión3 Zorro4 árbol5 nube6 sorts as Árbol1, árbol5 (a
        // case-only tie, kept in dataset order), avión3, banana0, nube6, ñandú2 (after n), Zorro4.
        QTest::newRow("textos") << "'banana', 'Árbol', 'ñandú', 'avión', 'Zorro', 'árbol', 'nube'"
                                << QStringList{"1", "5", "3", "0", "6", "2", "4"};
        // The two NULLs (rows 1 and 3) come first in dataset order, then a(2), then x(0).
        QTest::newRow("vacíos primero") << "'x', NULL, 'a', NULL" << QStringList{"1", "3", "2", "0"};
        // NULL(1), -5(2), 2(3), 2.5(5), then the tied 10s in dataset order, 0 before 4.
        QTest::newRow("números") << "10, NULL, -5, 2, 10, 2.5" << QStringList{"1", "2", "3", "5", "0", "4"};
    }
    void OrdenarGrilla_valores()
    {
        QFETCH(QString, valores);
        QFETCH(QStringList, orden);
        // The locale is set before the grid is built, so text comparison uses the Spanish
        // collation; it is reset at the end for later tests.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        EntornoPrueba e;
        QStringList filas;
        // Each literal becomes one SELECT carrying its index as Fila, so a literal must not itself
        // contain ", ".
        const QStringList lista = valores.split(QStringLiteral(", "));
        for (int i = 0; i < lista.size(); ++i)
            filas << QStringLiteral("SELECT %1 AS Valor, %2 AS Fila").arg(lista.at(i)).arg(i);
        e.d().AbrirConsulta(e.d().qmyTabla, filas.join(QStringLiteral(" UNION ALL ")));
        QTableView vista;
        Grilla grilla(&vista, &e.d().qmyTabla,
                      {{QStringLiteral("Valor"), QStringLiteral("Valor"), 80}, {QStringLiteral("Fila"), QStringLiteral("Fila"), 80}});
        // Sorts the proxy directly rather than through OrdenarGrilla, so the direction is explicit
        // and not toggled.
        grilla.proxy()->sort(0, Qt::AscendingOrder);
        QCOMPARE(columnaVisible(grilla, 1), orden);
        // The filter line on a sorted grid keeps the sort, before and after it is cleared.
        grilla.proxy()->setFiltroColumna(1, QStringLiteral("1"));
        QCOMPARE(columnaVisible(grilla, 1), QStringList{"1"});
        grilla.proxy()->setFiltroColumna(1, QString());
        QCOMPARE(columnaVisible(grilla, 1), orden);
        QLocale::setDefault(QLocale::system());
    }

    // A title click through the header sorts too, and the selected row stays selected.
    void OrdenarGrilla_porClicEnTituloConservaSeleccion()
    {
        EntornoPrueba e;
        e.d().AbrirConsulta(e.d().qmyTabla, QStringLiteral("SELECT 'b' AS Nombre UNION ALL SELECT 'a' UNION ALL SELECT 'c'"));
        QTableView vista;
        Grilla grilla(&vista, &e.d().qmyTabla, {{QStringLiteral("Nombre"), QStringLiteral("Nombre"), 80}});
        vista.resize(300, 200);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // Row 1 holds "a" before sorting.
        grilla.seleccionarFila(1);  // "a"
        const QHeaderView* encabezado = vista.horizontalHeader();
        // The click is written out here because encabezado is const and clicEnTitulo takes a
        // non-const header.
        QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {},
                          QPoint(encabezado->sectionViewportPosition(0) + 10, encabezado->height() / 2));
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"c", "b", "a"}));
        // After the descending sort "a" is third on screen, yet filaActual stays 1, while the
        // view's current index still shows "a".
        QCOMPARE(grilla.filaActual(), 1);
        QCOMPARE(vista.currentIndex().data().toString(), QStringLiteral("a"));
    }

    // Clicks on the titles themselves (the header flips its own sort mark on every click):
    // the same title three times gives descending, ascending, descending; another title
    // starts descending; a calculated column changes neither the rows nor the mark.
    void OrdenarGrilla_clicsEnLosTitulosAlternan()
    {
        EntornoPrueba e;
        e.d().AbrirConsulta(e.d().qmyArchivosCP,
                            QStringLiteral("SELECT 'b' AS Nombre, 5 AS CantidadCP, 0 AS Emitidas, 0 AS DisponiblesAnuladas"
                                           " UNION ALL SELECT 'a', 3, 0, 0 UNION ALL SELECT 'c', 20, 0, 0"));
        QTableView vista;
        Grilla grilla(&vista, &e.d().qmyArchivosCP,
                      {{QStringLiteral("Nombre"), QStringLiteral("Nombre"), 80},
                       {QStringLiteral("CantidadCP"), QStringLiteral("Cantidad"), 80},
                       {QStringLiteral("Disponibles"), QStringLiteral("Disponibles"), 80}});
        vista.resize(400, 200);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QHeaderView* encabezado = vista.horizontalHeader();
        // One click: the column clicked, the expected names in column 0 afterwards, and the
        // expected sort-mark order and section.
        struct Paso {
            int columna;
            QStringList nombres;
            Qt::SortOrder marca;
            int columnaMarcada;
        };
        // Step six clicks the calculated column 2: rows and mark stay exactly as after step five.
        const QVector<Paso> pasos{
            {0, {"c", "b", "a"}, Qt::DescendingOrder, 0},
            {0, {"a", "b", "c"}, Qt::AscendingOrder, 0},
            {0, {"c", "b", "a"}, Qt::DescendingOrder, 0},
            {1, {"c", "b", "a"}, Qt::DescendingOrder, 1},
            {1, {"a", "b", "c"}, Qt::AscendingOrder, 1},
            {2, {"a", "b", "c"}, Qt::AscendingOrder, 1},
            {0, {"c", "b", "a"}, Qt::DescendingOrder, 0},
        };
        for (int i = 0; i < pasos.size(); ++i) {
            const Paso& paso = pasos.at(i);
            clicEnTitulo(encabezado, paso.columna);
            // The failure message carries the click number and the actual names, to show which
            // step went wrong.
            QVERIFY2(columnaVisible(grilla, 0) == paso.nombres,
                     qPrintable(QStringLiteral("clic %1: %2").arg(i + 1).arg(columnaVisible(grilla, 0).join(','))));
            QVERIFY(encabezado->isSortIndicatorShown());
            QCOMPARE(encabezado->sortIndicatorSection(), paso.columnaMarcada);
            QCOMPARE(encabezado->sortIndicatorOrder(), paso.marca);
        }
        // A rebuilt dataset forgets the sort: the next click starts descending again.
        e.d().Refrescar(e.d().qmyArchivosCP);
        // Back to the dataset order b, a, c before the next click.
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"b", "a", "c"}));
        clicEnTitulo(encabezado, 0);
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"c", "b", "a"}));
    }

    // The title row is 24 pixels high; a band adds a band row of the same height. The
    // band is one heading centred over its columns, without a divider inside it.
    void encabezado_bandaUnaSobreSusColumnas_data()
    {
        QTest::addColumn<QStringList>("bandas");
        QTest::addColumn<int>("alto");
        QTest::addColumn<int>("primera");
        QTest::addColumn<int>("ultima");
        const QString larga = QStringLiteral("Anuladas, Vencidas y Extraviadas");
        // With all band texts empty, the header stays at 24 pixels, and primera -1 skips the band
        // check.
        QTest::newRow("sin bandas") << QStringList{{}, {}, {}, {}} << 24 << -1 << -1;
        QTest::newRow("dos columnas en el medio") << QStringList{{}, larga, larga, {}} << 48 << 1 << 2;
        QTest::newRow("tres columnas al principio") << QStringList{"Datos", "Datos", "Datos", {}} << 48 << 0 << 2;
    }
    void encabezado_bandaUnaSobreSusColumnas()
    {
        QFETCH(QStringList, bandas);
        QFETCH(int, alto);
        QFETCH(int, primera);
        QFETCH(int, ultima);
        EntornoPrueba e;
        e.d().AbrirConsulta(e.d().qmyTabla, QStringLiteral("SELECT 1 AS A, 2 AS B, 3 AS C, 4 AS D"));
        QVector<ColumnaGrilla> columnas;
        for (int i = 0; i < bandas.size(); ++i)
            columnas.push_back({QString(QChar('A' + i)), QStringLiteral("Título %1").arg(i), 90, bandas.at(i)});
        QTableView vista;
        Grilla grilla(&vista, &e.d().qmyTabla, columnas);
        vista.resize(500, 200);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // 48 is the 24-pixel title row plus a 24-pixel band row.
        QCOMPARE(vista.horizontalHeader()->height(), alto);
        if (primera >= 0) {
            // An empty result means the band over columns primera to ultima is drawn correctly;
            // otherwise its text becomes the failure message.
            const QString problema = CapturaEncabezado::problemaDeBanda(vista.horizontalHeader(), primera, ultima);
            QVERIFY2(problema.isEmpty(), qPrintable(problema));
        }
    }

    void encabezado_colorDeTitulos()
    {
        EntornoPrueba e;
        e.d().AbrirConsulta(e.d().qmyTabla, QStringLiteral("SELECT 'a' AS Nombre"));
        QTableView vista;
        Grilla grilla(&vista, &e.d().qmyTabla, {{QStringLiteral("Nombre"), QStringLiteral("Nombre"), 80}});
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // The default title colour is E0E0E0; after setColorTitulos, the captured colour must be
        // the new one.
        QCOMPARE(CapturaEncabezado::colorTitulo(vista.horizontalHeader(), 0), QColor(0xE0, 0xE0, 0xE0));
        grilla.setColorTitulos(QColor(0x80, 0x80, 0xFF));
        QCOMPARE(CapturaEncabezado::colorTitulo(vista.horizontalHeader(), 0), QColor(0x80, 0x80, 0xFF));
    }
};

// QTEST_MAIN supplies main() and runs every slot. The .moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TstGrilla)
#include "tst_grilla.moc"
