/*
 * Checks the static helpers behind the waybill editor: net weight, the tariff key filter, harvest
 * years, the freight marks, listing and opening imported blanks, adding master entries on the
 * spot, and the texts of the editor's questions. Slots ending in _data fill named columns, and the
 * matching slot reads each row with QFETCH. The database cases build their own EntornoPrueba, so
 * each one starts from a fresh environment.
 */
#include "data/datamodule.h"
#include "editor/DatosCP.h"
#include "editor/EdicionCP.h"
#include "masterdata/Localidades.h"
#include "support/EntornoPrueba.h"

#include <QTest>

class TstEdicionCP : public QObject {
    Q_OBJECT
private slots:
    // Gross minus tare on every change; a blank weight is 0 and the net may be negative.
    void pesoNeto_data()
    {
        // All three columns are text, as in the editor's fields, so the expected net is compared
        // as a string, "-12000" included.
        QTest::addColumn<QString>("bruto");
        QTest::addColumn<QString>("tara");
        QTest::addColumn<QString>("neto");
        QTest::newRow("ambos") << "30000" << "12000" << "18000";
        // A blank gross counts as 0, so 0 - 12000 gives -12000.
        QTest::newRow("sin bruto") << "" << "12000" << "-12000";
        QTest::newRow("sin tara") << "30000" << "" << "30000";
        QTest::newRow("ninguno") << "" << "" << "0";
    }
    void pesoNeto()
    {
        QFETCH(QString, bruto);
        QFETCH(QString, tara);
        QFETCH(QString, neto);
        QCOMPARE(EdicionCP::pesoNeto(bruto, tara), neto);
    }

    // Digits, backspace and one decimal separator of the system, typed as a point or a
    // comma; nothing else (an empty result: the key enters nothing).
    void teclaTarifa_data()
    {
        // The columns are the field's text before the key, the key pressed, the system's decimal
        // separator and the character expected to be entered.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QChar>("tecla");
        QTest::addColumn<QChar>("separador");
        QTest::addColumn<QString>("entra");
        QTest::newRow("dígito") << "12" << QChar('5') << QChar(',') << "5";
        QTest::newRow("primera coma") << "12" << QChar(',') << QChar(',') << ",";
        QTest::newRow("segunda coma") << "12,5" << QChar(',') << QChar(',') << "";
        // A point typed where the system uses a comma comes back as the comma, so the field only
        // ever holds the system's separator.
        QTest::newRow("punto con coma del sistema") << "12" << QChar('.') << QChar(',') << ",";
        // Once "12,5" holds a separator, neither a point nor a comma adds another one.
        QTest::newRow("punto tras la coma") << "12,5" << QChar('.') << QChar(',') << "";
        QTest::newRow("punto del sistema") << "12" << QChar('.') << QChar('.') << ".";
        QTest::newRow("coma con punto del sistema") << "85" << QChar(',') << QChar('.') << ".";
        QTest::newRow("letra") << "12" << QChar('a') << QChar(',') << "";
        QTest::newRow("signo") << "" << QChar('-') << QChar(',') << "";
        QTest::newRow("retroceso") << "12,5" << QChar('\b') << QChar(',') << "\b";
    }
    void teclaTarifa()
    {
        QFETCH(QString, texto);
        QFETCH(QChar, tecla);
        QFETCH(QChar, separador);
        QFETCH(QString, entra);
        // An empty optional means the key is refused; it maps to an empty QString so it compares
        // equal to the "" rows.
        const std::optional<QChar> resultado = EdicionCP::teclaTarifa(texto, tecla, separador);
        QCOMPARE(resultado ? QString(*resultado) : QString(), entra);
    }

    // The harvest a new waybill starts with, and the arrow buttons from the year it starts with.
    void cosecha_data()
    {
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("siguiente");
        // November 30 still gives 2011/2012 and December 1 gives 2012/2013, so the initial harvest
        // changes in December.
        QTest::newRow("enero") << QDate(2012, 1, 1) << "2011/2012" << "2010/2011" << "2012/2013";
        QTest::newRow("noviembre") << QDate(2012, 11, 30) << "2011/2012" << "2010/2011" << "2012/2013";
        QTest::newRow("diciembre") << QDate(2012, 12, 1) << "2012/2013" << "2011/2012" << "2013/2014";
    }
    void cosecha()
    {
        QFETCH(QDate, hoy);
        QFETCH(QString, inicial);
        QFETCH(QString, anterior);
        QFETCH(QString, siguiente);
        QCOMPARE(cosechaInicial(hoy), inicial);
        // A step of -1 or +1 moves both years of the harvest, for example 2011/2012 to 2010/2011
        // or 2012/2013; the third argument is the harvest used when the first does not start with
        // a year.
        QCOMPARE(EdicionCP::cosechaCorrida(inicial, -1, inicial), anterior);
        QCOMPARE(EdicionCP::cosechaCorrida(inicial, 1, inicial), siguiente);
        // A harvest loaded from a waybill that does not start with a year moves from the initial one.
        QCOMPARE(EdicionCP::cosechaCorrida(QStringLiteral("campaña"), 1, inicial), siguiente);
    }

    // At most one of the two marks holds "X"; a click on a marked one empties it.
    void marcarFlete()
    {
        // The first argument is the clicked mark and the second is the other one. The first call
        // marks pagado. The second marks aPagar and empties pagado. The third, a click on an
        // already marked aPagar, empties it.
        QString pagado, aPagar;
        EdicionCP::marcarFlete(pagado, aPagar);
        QCOMPARE(pagado, QStringLiteral("X"));
        EdicionCP::marcarFlete(aPagar, pagado);
        QCOMPARE(aPagar, QStringLiteral("X"));
        QCOMPARE(pagado, QString());
        EdicionCP::marcarFlete(aPagar, pagado);
        QCOMPARE(aPagar, QString());
        QCOMPARE(pagado, QString());
    }

    // The batch's blanks neither emitted nor with a status, in the table's order; the check of
    // the picture that older versions did not keep.
    void blancosDisponibles()
    {
        // Of the five blanks in archivo, the rule excludes the second and third, and 006 belongs
        // to the other batch. The expected list keeps 003 before 001, so the listing is not sorted
        // by number.
        EntornoPrueba e;
        const qint64 titular = e.agregarTitular(QStringLiteral("AGRO"));
        const qint64 archivo = e.agregarArchivo(titular, QStringLiteral("lote.pdf"));
        const qint64 otro = e.agregarArchivo(titular, QStringLiteral("otro.pdf"));
        const qint64 primero = e.agregarBlanco(archivo, QStringLiteral("553000000003"));
        e.agregarBlanco(archivo, QStringLiteral("553000000004"), true);
        e.agregarBlanco(archivo, QStringLiteral("553000000005"), false, 1);
        e.agregarBlanco(otro, QStringLiteral("553000000006"));
        const qint64 ultimo = e.agregarBlanco(archivo, QStringLiteral("553000000001"));
        // Only the last blank gets a picture, so tieneImagen is false for the first blank and true
        // for the last.
        e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoImgCP = ? WHERE CPxArchivoID = ?"),
                       {QByteArray("png"), ultimo});
        EdicionCP::abrirDisponibles(e.d(), archivo);
        QStringList numeros;
        for (int fila = 0; fila < e.d().qmyBlancos.filas(); ++fila)
            numeros << e.d().qmyBlancos.valor(fila, QStringLiteral("CPxArchivoCP")).toString();
        QCOMPARE(numeros, (QStringList{"553000000003", "553000000001"}));
        QVERIFY(!EdicionCP::tieneImagen(e.d(), primero));
        QVERIFY(EdicionCP::tieneImagen(e.d(), ultimo));
        // abrirBlanco reopens qmyBlancos on the single blank, so the row count drops to 1.
        EdicionCP::abrirBlanco(e.d(), ultimo);
        QCOMPARE(e.d().qmyBlancos.filas(), 1);
    }

    // A party, a driver, a name and a place added on the spot are stored trimmed, exactly as
    // typed otherwise, and returned as stored.
    void agregar()
    {
        EntornoPrueba e;
        Td& d = e.d();
        // The quotes, semicolon, apostrophe and non-ASCII letters would show up in the stored row
        // if any quoting or encoding changed them.
        const QString nombre = QStringLiteral("Nuevo \"Ñandú\"; O'Brien y Cía");
        QCOMPARE(EdicionCP::agregarParte(d, ListaCP::Corredor, QStringLiteral("  ") + nombre + QStringLiteral(" "),
                                         QStringLiteral("20-12345678-6")),
                 nombre);
        QCOMPARE(e.contar(QStringLiteral("Corredores"), QStringLiteral("CorredorNombre = ? AND CorredorCUIT = ?"),
                          {nombre, QStringLiteral("20-12345678-6")}),
                 1);
        // The plates carry leading and trailing spaces, and the count matches them without spaces,
        // so they are trimmed too.
        QCOMPARE(EdicionCP::agregarParte(d, ListaCP::Chofer, nombre, QString(), QStringLiteral(" ABC123"),
                                         QStringLiteral("XYZ789 ")),
                 nombre);
        QCOMPARE(e.contar(QStringLiteral("Choferes"),
                          QStringLiteral("ChoferNombre = ? AND ChoferCamion = 'ABC123' AND ChoferAcoplado = 'XYZ789'"),
                          {nombre}),
                 1);
        QCOMPARE(EdicionCP::agregarNombre(d, ListaCP::Tipo, nombre), nombre);
        QCOMPARE(e.contar(QStringLiteral("Tipos"), QStringLiteral("TipoNombre = ?"), {nombre}), 1);
        // The province is looked up by name, so the test environment must already contain SANTA
        // FE.
        const qint64 santaFe =
            d.valorUnico(QStringLiteral("SELECT ProvinciaID FROM Provincias WHERE ProvinciaNombre = 'SANTA FE'")).toLongLong();
        const QVariant rosario = Localidades::agregar(d, QStringLiteral("Rosario"), santaFe);
        QCOMPARE(EdicionCP::agregarLugar(d, ListaCP::Procedencia, nombre, rosario, QStringLiteral(" La Ñata ")), nombre);
        QCOMPARE(e.contar(QStringLiteral("Procedencias"),
                          QStringLiteral("ProcedenciaDireccion = ? AND ProcedenciaLocalidadID = ? AND "
                                         "ProcedenciaEstablecimiento = ?"),
                          {nombre, rosario, QStringLiteral("La Ñata")}),
                 1);
        // sqlLista gives the query the editor fills the chosen list with, ordered by name.
        QCOMPARE(EdicionCP::sqlLista(ListaCP::Chofer), QStringLiteral("SELECT ChoferNombre FROM Choferes ORDER BY ChoferNombre"));
    }

    // The texts of the editor's questions.
    void textos()
    {
        // The typed name goes inside the question's quotes with its own quotes left as they are.
        QCOMPARE(EdicionCP::preguntaNoExiste(ListaCP::Representante, QStringLiteral("Él \"x\"")),
                 QStringLiteral("El Representante/Entregador \"Él \"x\"\" no existe, desea agregarlo?"));
        QCOMPARE(EdicionCP::preguntaEmitir(EmisionCP::Modo::UnArchivo),
                 QStringLiteral("¿Confirma la emisión de la Carta de Porte? Se creará un PDF con los datos ingresados"));
        QCOMPARE(EdicionCP::preguntaEmitir(EmisionCP::Modo::HojasSeparadas),
                 QStringLiteral("¿Confirma la emisión de la Carta de Porte? Se creará un PDF en hojas separadas con los "
                                "datos ingresados"));
        QCOMPARE(EdicionCP::preguntaAbrir(QStringLiteral("/x/CP1.pdf"), EmisionCP::Modo::UnArchivo),
                 QStringLiteral("Se ha generado el PDF con la Carta de Porte en /x/CP1.pdf, desea abrirla ahora?"));
        // In separate-sheet mode the message names the folder of the path, /x, rather than the
        // file.
        QCOMPARE(EdicionCP::preguntaAbrir(QStringLiteral("/x/CP1.pdf"), EmisionCP::Modo::HojasSeparadas),
                 QStringLiteral("Se ha generado el PDF en hojas separadas con la Carta de Porte en /x, desea abrir la "
                                "carpeta ahora?"));
        QCOMPARE(EdicionCP::preguntaReemplazar(QStringLiteral("/x/CP1.pdf")),
                 QStringLiteral("El archivo /x/CP1.pdf ya existe. ¿Desea reemplazarlo?"));
        // The suggested name is "CP" plus the blank's number plus ".pdf"; no filter or extension
        // is set, and no replace confirmation is asked.
        const Prompts::DialogoArchivo dialogo = EdicionCP::dlgGuardarCP(QStringLiteral("553000012345"));
        QCOMPARE(dialogo.nombreInicial, QStringLiteral("CP553000012345.pdf"));
        QVERIFY(dialogo.filtro.isEmpty() && dialogo.extension.isEmpty());
        QVERIFY(!dialogo.confirmarReemplazo);
    }
};

// The moc include is needed because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstEdicionCP)
#include "tst_edicioncp.moc"
