#include "data/UCargaCombo.h"
#include "data/UGrilla.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

class TstGrilla : public QObject {
    Q_OBJECT

    // The values of a grid column as the grid shows them, top to bottom.
    QStringList columnaVisible(const Grilla& grilla, int columna)
    {
        QStringList valores;
        for (int fila = 0; fila < grilla.proxy()->rowCount(); ++fila)
            valores << grilla.proxy()->index(fila, columna).data().toString();
        return valores;
    }

private slots:
    void CargaCombo_vacioNombresYAgregar()
    {
        EntornoPrueba e;
        for (const char* nombre : {"TRIGO", "SOJA", "MAÍZ \"pisingallo\""})
            e.d().Insertar(QStringLiteral("Granos"), {{QStringLiteral("GranoNombre"), QString::fromUtf8(nombre)}});
        QComboBox combo;
        CargaCombo(e.d(), &combo, QStringLiteral("GranoNombre"),
                   QStringLiteral("SELECT GranoNombre FROM Granos ORDER BY GranoNombre"));
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        QCOMPARE(items, (QStringList{QString(), QStringLiteral("MAÍZ \"pisingallo\""), QStringLiteral("SOJA"),
                                     QStringLiteral("TRIGO"), QStringLiteral("[Agregar...]")}));
        QCOMPARE(combo.currentIndex(), 0);
    }

    // First click descending, second ascending, third descending; a calculated column
    // only beeps; a rebuild drops the sort.
    void OrdenarGrilla_alternaYNoOrdenaCalculadas()
    {
        EntornoPrueba e;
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
        QCOMPARE(columnaVisible(grilla, 1), (QStringList{"20", "5", "3"}));
        QVERIFY(!grilla.OrdenarGrilla(2));
        QCOMPARE(columnaVisible(grilla, 1), (QStringList{"20", "5", "3"}));
        e.d().Refrescar(e.d().qmyArchivosCP);
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"b", "a", "c"}));
        QVERIFY(!vista.horizontalHeader()->isSortIndicatorShown());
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
        grilla.seleccionarFila(1);  // "a"
        const QHeaderView* encabezado = vista.horizontalHeader();
        QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {},
                          QPoint(encabezado->sectionViewportPosition(0) + 10, encabezado->height() / 2));
        QCOMPARE(columnaVisible(grilla, 0), (QStringList{"c", "b", "a"}));
        QCOMPARE(grilla.filaActual(), 1);
        QCOMPARE(vista.currentIndex().data().toString(), QStringLiteral("a"));
    }
};

QTEST_MAIN(TstGrilla)
#include "tst_grilla.moc"
