/*
 * Tests the add operations of the master tables, one data-driven case per row and a fresh
 * EntornoPrueba for each. A helper finds a table's descriptor by name and sends the texts to the
 * add method for that descriptor's class. One test checks that bad input throws TolvaError with
 * the exact message and leaves the table without rows. The other checks that a 50-character name
 * padded with blanks is trimmed and stored, and that the CUIT is stored in dashed form.
 */
#include "data/Cuit.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "masterdata/TablasMaestras.h"
#include "support/EntornoPrueba.h"

#include <QTest>

namespace {

// Searches descriptoresTablas() in order by sTabla. A table name with no descriptor throws
// TolvaError, so a misspelt test row fails with that name in the message.
const DescriptorTabla& descriptor(const QString& tabla)
{
    for (const DescriptorTabla& t : descriptoresTablas())
        if (t.sTabla == tabla)
            return t;
    throw TolvaError(QStringLiteral("sin descriptor: ") + tabla);
}

// Runs one add of the table windows with the given texts.
void agregar(Td& d, const QString& tabla, const QStringList& t)
{
    const DescriptorTabla& desc = descriptor(tabla);
    // The texts are read by position, so t must hold as many entries as the class uses: two for
    // the CUIT classes and Lugares, four for Choferes, one for Granos and Localidades. Otherwise
    // at() fails. Lugares gets an empty QVariant as its third argument and Localidades a fixed 1.
    switch (desc.clase) {
    case DescriptorTabla::Clase::CUIT:
    case DescriptorTabla::Clase::CUITAdicionales:
        TablasMaestras::agregarParte(d, desc, t.at(0), t.at(1));
        break;
    case DescriptorTabla::Clase::Choferes:
        TablasMaestras::agregarChofer(d, desc, t.at(0), t.at(1), t.at(2), t.at(3));
        break;
    case DescriptorTabla::Clase::Granos:
        TablasMaestras::agregarNombre(d, desc, t.at(0));
        break;
    case DescriptorTabla::Clase::Lugares:
        TablasMaestras::agregarLugar(d, desc, t.at(0), QVariant(), t.at(1));
        break;
    case DescriptorTabla::Clase::Localidades:
        TablasMaestras::agregarLocalidad(d, desc, t.at(0), 1);
        break;
    }
}

} // namespace

class TstTablasMaestras : public QObject {
    Q_OBJECT
private slots:
    // A text beyond its column, a control character or a malformed CUIT: the reason, and no row.
    void agregar_rechazaSinGuardar_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("grano de 51") << "Granos" << QStringList{QString(51, QLatin1Char('G'))}
                                     << "El nombre no puede tener más de 50 caracteres.";
        QTest::newRow("corredor con tabulación") << "Corredores" << QStringList{"PEREZ\tY CIA", "20-12345678-6"}
                                                 << "El nombre no puede tener tabulaciones, saltos de línea ni otros "
                                                    "caracteres de control.";
        QTest::newRow("CUIT con letra") << "Corredores" << QStringList{"PEREZ", "2012345678A6"} << Cuit::kMensajeLargo;
        QTest::newRow("patente de 7") << "Choferes" << QStringList{"JUAN", "20-12345678-6", " ABC1234 ", "AB123CD"}
                                      << "La patente del camión no puede tener más de 6 caracteres.";
        QTest::newRow("establecimiento de 51") << "Procedencias" << QStringList{"RUTA 8", QString(51, QLatin1Char('E'))}
                                               << "El establecimiento no puede tener más de 50 caracteres.";
    }
    void agregar_rechazaSinGuardar()
    {
        QFETCH(QString, tabla);
        QFETCH(QStringList, textos);
        QFETCH(QString, mensaje);
        EntornoPrueba e;
        try {
            // Only TolvaError is caught, and its texto() must equal the row's message exactly. A
            // call that returns normally reaches QFAIL.
            agregar(e.d(), tabla, textos);
            QFAIL("se agregó la fila");
        } catch (const TolvaError& error) {
            QCOMPARE(error.texto(), mensaje);
        }
        // The table must still have no rows, so validation has to reject the input before anything
        // is written.
        QCOMPARE(e.contar(tabla), 0);
    }

    // Trimmed on add, so a name of 50 with blanks around fits; the CUIT is stored formatted.
    void agregarParte_guarda_data()
    {
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("once dígitos") << "20123456786" << "20-12345678-6";
        QTest::newRow("formateado") << "20-12345678-6" << "20-12345678-6";
        QTest::newRow("sin CUIT") << "" << "";
    }
    void agregarParte_guarda()
    {
        QFETCH(QString, cuit);
        QFETCH(QString, guardado);
        EntornoPrueba e;
        const QString nombre = QString(50, QLatin1Char('N'));
        // The name sent is 53 characters (two blanks, 50 N, one blank). It only passes the
        // 50-character limit if trimming happens before the length check. The stored name is the
        // bare 50 N.
        agregar(e.d(), QStringLiteral("Corredores"), {QStringLiteral("  ") + nombre + QStringLiteral(" "), cuit});
        QCOMPARE(e.contar(QStringLiteral("Corredores"), QStringLiteral("CorredorNombre = ? AND CorredorCUIT = ?"),
                          {nombre, guardado}),
                 1);
    }
};

QTEST_GUILESS_MAIN(TstTablasMaestras)
#include "tst_tablas_maestras.moc"
