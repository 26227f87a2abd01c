/*
 * Checks that ListaConAgregar fills a combo box with the names that its query callback returns,
 * placed between a blank first entry and a trailing "[Agregar...]" entry. It also checks that only
 * a choice of that trailing entry runs the add callback. The test inserts two grains, loads the
 * list, selects one by name and confirms that an ordinary choice does nothing. It then picks the
 * add entry, once with an add that stores a name and once with an add that returns empty.
 */
#include "data/ListaNombres.h"
#include "data/UListaConAgregar.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

class TstListas : public QObject {
    Q_OBJECT

    static QStringList entradas(const QComboBox& lista)
    {
        QStringList textos;
        for (int i = 0; i < lista.count(); ++i)
            textos << lista.itemText(i);
        return textos;
    }

private slots:
    // "[Agregar...]" runs the add step; what it stores is listed and selected, a cancelled
    // add leaves nothing selected, and any other choice adds nothing.
    void elegirAgregar_data()
    {
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<QStringList>("despues");
        QTest::addColumn<QString>("elegido");
        QTest::newRow("agregado") << "ARVEJA" << QStringList{QString(), "ARVEJA", "SOJA", "TRIGO", "[Agregar...]"}
                                  << "ARVEJA";
        QTest::newRow("cancelado") << "" << QStringList{QString(), "SOJA", "TRIGO", "[Agregar...]"} << "";
    }
    void elegirAgregar()
    {
        QFETCH(QString, nuevo);
        QFETCH(QStringList, despues);
        QFETCH(QString, elegido);
        EntornoPrueba e;
        // TRIGO goes in before SOJA, so the expected SOJA-first order comes from the query's ORDER
        // BY and not from the order of insertion.
        for (const char* nombre : {"TRIGO", "SOJA"})
            e.d().Insertar(QStringLiteral("Granos"), {{QStringLiteral("GranoNombre"), QString::fromUtf8(nombre)}});
        QComboBox combo;
        int pedidos = 0;
        ListaConAgregar lista(
            &combo,
            [&] { return EntradasLista(e.d(), QStringLiteral("GranoNombre"), QStringLiteral("SELECT GranoNombre FROM Granos ORDER BY GranoNombre")); },
            [&] {
                // Counts how many times the add step runs: zero after an ordinary choice and
                // exactly one after choosing "[Agregar...]".
                ++pedidos;
                // An empty nuevo stands for a cancelled add, so nothing is stored and the empty
                // name is returned.
                if (!nuevo.isEmpty())
                    e.d().Insertar(QStringLiteral("Granos"), {{QStringLiteral("GranoNombre"), nuevo}});
                return nuevo;
            });
        // The spy is attached before cargar, so loading and selecting by name must together emit
        // no currentIndexChanged at all.
        QSignalSpy cambios(&combo, &QComboBox::currentIndexChanged);
        lista.cargar();
        QCOMPARE(entradas(combo), (QStringList{QString(), "SOJA", "TRIGO", "[Agregar...]"}));
        QCOMPARE(combo.currentIndex(), 0);
        // Lower-case "trigo" selects the stored "TRIGO".
        QVERIFY(lista.seleccionar(QStringLiteral("trigo")));
        QCOMPARE(combo.currentText(), QStringLiteral("TRIGO"));
        // On an ordinary entry, elegir returns false and leaves the add callback alone.
        QVERIFY(!lista.elegir());
        QCOMPARE(pedidos, 0);
        QCOMPARE(cambios.count(), 0);

        // The last item is "[Agregar...]".
        combo.setCurrentIndex(combo.count() - 1);
        QCOMPARE(lista.elegir(), !nuevo.isEmpty());
        QCOMPARE(pedidos, 1);
        QCOMPARE(entradas(combo), despues);
        QCOMPARE(combo.currentText(), elegido);
        QCOMPARE(combo.currentIndex() >= 0, !nuevo.isEmpty());
        // A name that is not in the list returns false and also clears the selection to -1, even
        // right after a successful add.
        QVERIFY(!lista.seleccionar(QStringLiteral("CEBADA")));
        QCOMPARE(combo.currentIndex(), -1);
    }
};

QTEST_MAIN(TstListas)
#include "tst_listas.moc"
