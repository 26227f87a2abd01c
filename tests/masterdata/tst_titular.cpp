/*
 * Checks AltaTitular without any window: validar against a PromptsGuion that records messages
 * instead of showing them, and guardar against a fresh, empty database from EntornoPrueba. Each
 * data-driven slot pairs with a _data slot whose columns are fetched by name, so column order must
 * match the order in which each row streams its values. validar must return true exactly when
 * nothing was shown, and otherwise record one message with its title. guardar is checked for
 * trimming, CUIT formatting, the CPdata mark and throwing TolvaError before any row is written.
 */
#include "masterdata/AltaTitular.h"
#include "data/Cuit.h"
#include "data/TolvaError.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"

#include <QTest>

class TstTitular : public QObject {
    Q_OBJECT
private slots:
    // The checks of "Aceptar", in their order: both texts, then the CUIT.
    void validar_data()
    {
        QTest::addColumn<QString>("razonSocial");
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("sin nombre") << "" << "30-71234567-1" << AltaTitular::kMensajeFaltanDatos << "Atención";
        QTest::newRow("nombre en blanco") << "   " << "30-71234567-1" << AltaTitular::kMensajeFaltanDatos << "Atención";
        QTest::newRow("sin CUIT") << "AGRO" << " " << AltaTitular::kMensajeFaltanDatos << "Atención";
        // The CUIT "12" is bad too, but only the missing-data message appears, so the text checks
        // run first and stop validation.
        QTest::newRow("ambos vacíos y CUIT malo") << "" << "12" << AltaTitular::kMensajeFaltanDatos << "Atención";
        // A CUIT problem carries the title "Error", unlike the "Atención" of the text checks.
        QTest::newRow("diez dígitos") << "AGRO" << "30-7123456-1" << Cuit::kMensajeLargo << "Error";
        QTest::newRow("verificador") << "AGRO" << "30-71234567-2" << Cuit::kMensajeVerificador << "Error";
        QTest::newRow("válido") << "AGRO" << "30-71234567-1" << "" << "";
        // Eleven bare digits pass as well as the hyphenated form.
        QTest::newRow("válido sin guiones") << "AGRO" << "20284567889" << "" << "";
        QTest::newRow("nombre de 121") << QString(121, QLatin1Char('A')) << "30-71234567-1"
                                       << "La Razón Social no puede tener más de 120 caracteres." << "Atención";
        // The raw string is 2 + 120 + 1 = 123 characters and still passes, so the 120 limit
        // applies after trimming.
        QTest::newRow("120 con blancos alrededor") << "  " + QString(120, QLatin1Char('A')) + " " << "30-71234567-1" << ""
                                                   << "";
        QTest::newRow("nombre con salto de línea")
            << "AGRO\nS.A." << "30-71234567-1"
            << "La Razón Social no puede tener tabulaciones, saltos de línea ni otros caracteres de control."
            << "Atención";
        // A letter among the digits is reported with the length message, not a separate one.
        QTest::newRow("letra entre once dígitos") << "AGRO" << "3071234567A1" << Cuit::kMensajeLargo << "Error";
    }
    void validar()
    {
        QFETCH(QString, razonSocial);
        QFETCH(QString, cuit);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        PromptsGuion prompts;
        // The result must be the negation of "a message is expected": true only for the valid
        // rows.
        QCOMPARE(AltaTitular::validar(razonSocial, cuit, prompts), mensaje.isEmpty());
        if (mensaje.isEmpty()) {
            QVERIFY(prompts.registros.isEmpty());
        } else {
            // Exactly one prompt: validation stops at the first failed check.
            QCOMPARE(prompts.registros.size(), 1);
            QCOMPARE(prompts.registros.at(0).texto, mensaje);
            QCOMPARE(prompts.registros.at(0).titulo, titulo);
        }
    }

    void guardar_formatoYDisenio_data()
    {
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<bool>("doble");
        QTest::addColumn<QString>("cpdata");
        QTest::newRow("once dígitos, normal") << "30712345671" << false << "";
        // Surrounding blanks and hyphens are accepted; double height stores CPdata "2", while a
        // normal titular stores an empty string.
        QTest::newRow("formateado, doble altura") << " 30-71234567-1 " << true << "2";
    }
    void guardar_formatoYDisenio()
    {
        QFETCH(QString, cuit);
        QFETCH(bool, doble);
        QFETCH(QString, cpdata);
        EntornoPrueba e;
        // Quotes, a semicolon and Ñ must come back unchanged, with only the outer blanks removed,
        // and the returned id is the new row's TitularID.
        const qint64 id = AltaTitular::guardar(e.d(), QStringLiteral("  O'Neill \"Agro\"; Ñandú  "), cuit, doble);
        e.d().AbrirConsulta(e.d().qmyAUX, QStringLiteral("SELECT * FROM Titulares WHERE TitularID = ?"), {id});
        QCOMPARE(e.d().qmyAUX.valor(0, QStringLiteral("TitularNombre")).toString(), QStringLiteral("O'Neill \"Agro\"; Ñandú"));
        QCOMPARE(e.d().qmyAUX.valor(0, QStringLiteral("TitularCUIT")).toString(), QStringLiteral("30-71234567-1"));
        QCOMPARE(e.d().qmyAUX.valor(0, QStringLiteral("CPdata")).toString(), cpdata);
        // A field that guardar does not receive stays NULL rather than empty.
        QVERIFY(e.d().qmyAUX.valor(0, QStringLiteral("TitularTelefono")).isNull());
    }

    // Below the dialog too: what validar refuses is never stored.
    void guardar_rechazaSinGuardar_data()
    {
        QTest::addColumn<QString>("razonSocial");
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("nombre de 121") << QString(121, QLatin1Char('A')) << "30-71234567-1"
                                       << "La Razón Social no puede tener más de 120 caracteres.";
        QTest::newRow("nombre con escape")
            << "AGRO\x1b[2J" << "30-71234567-1"
            << "La Razón Social no puede tener tabulaciones, saltos de línea ni otros caracteres de control.";
        QTest::newRow("CUIT con letra") << "AGRO" << "3071234567A1" << Cuit::kMensajeLargo;
        // Trailing SQL after eleven digits makes the CUIT too long, so it is refused before
        // reaching the database.
        QTest::newRow("CUIT seguido de SQL") << "AGRO" << "30712345671; DROP TABLE Titulares" << Cuit::kMensajeLargo;
    }
    void guardar_rechazaSinGuardar()
    {
        QFETCH(QString, razonSocial);
        QFETCH(QString, cuit);
        QFETCH(QString, mensaje);
        EntornoPrueba e;
        try {
            AltaTitular::guardar(e.d(), razonSocial, cuit, false);
            // Reached only if guardar returns instead of throwing.
            QFAIL("se guardó el titular");
        } catch (const TolvaError& error) {
            QCOMPARE(error.texto(), mensaje);
        }
        // The table must still be empty, so the refusal happens before any insert.
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 0);
    }

    // guardar does not enforce CUIT uniqueness: two titulares sharing one CUIT are both stored.
    void guardar_noRechazaUnCUITRepetido()
    {
        EntornoPrueba e;
        AltaTitular::guardar(e.d(), QStringLiteral("UNO"), QStringLiteral("30-71234567-1"), false);
        AltaTitular::guardar(e.d(), QStringLiteral("DOS"), QStringLiteral("30-71234567-1"), false);
        QCOMPARE(e.contar(QStringLiteral("Titulares"), QStringLiteral("TitularCUIT = ?"), {QStringLiteral("30-71234567-1")}), 2);
    }

};

QTEST_GUILESS_MAIN(TstTitular)
#include "tst_titular.moc"
