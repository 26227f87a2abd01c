/*
 * Table-driven tests of the CUIT checks. Td::esCUIT gives a plain yes or no, while
 * Cuit::VerificaCUIT reports a failure through Prompts with one of two messages. Cuit::formatear
 * puts eleven digits into the 2-8-1 hyphenated form and leaves other text as it is.
 */
#include "data/Cuit.h"
#include "data/datamodule.h"
#include "support/PromptsGuion.h"

#include <QTest>

class TstCuit : public QObject {
    Q_OBJECT
private slots:
    void esCUIT_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        // Worked case for 2012345678: the weights 5,4,3,2,7,6,5,4,3,2 give
        // 10+0+3+4+21+24+25+24+21+16 = 148. 148 mod 11 is 5, and 11 - 5 gives the check digit 6.
        QTest::newRow("resto 5, dígito 6") << "20123456786" << true;
        // Remainder 1 would give 10, which is not one digit, so the expected digit is 9; remainder
        // 0 gives 0.
        QTest::newRow("resto 1, dígito 9") << "20000000019" << true;
        QTest::newRow("resto 0, dígito 0") << "20000000060" << true;
        QTest::newRow("dígito equivocado") << "20123456785" << false;
        QTest::newRow("titular A") << "30712345671" << true;
        QTest::newRow("titular B") << "20284567889" << true;
        QTest::newRow("con letras") << "2012345678A" << false;
        QTest::newRow("corto") << "2012345678" << false;
        // esCUIT is expected to accept text after the eleven digits, unlike VerificaCUIT below.
        QTest::newRow("sigue texto") << "20123456786 AGRO" << true;
    }
    void esCUIT()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QCOMPARE(Td::esCUIT(texto), valido);
    }

    void VerificaCUIT_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("con guiones") << "20-12345678-6" << "";
        QTest::newRow("sin guiones y blancos") << "  20123456786 " << "";
        QTest::newRow("resto 1 con 9") << "20-00000001-9" << "";
        QTest::newRow("resto 0 con 0") << "20-00000006-0" << "";
        // A wrong check digit, including a wrong digit for the two special remainders, gives
        // kMensajeVerificador. Anything that is not eleven digits in the expected places gives
        // kMensajeLargo.
        QTest::newRow("dígito equivocado") << "20-12345678-5" << Cuit::kMensajeVerificador;
        QTest::newRow("resto 1 sin 9") << "20-00000001-0" << Cuit::kMensajeVerificador;
        QTest::newRow("resto 0 sin 0") << "20-00000006-1" << Cuit::kMensajeVerificador;
        QTest::newRow("diez dígitos") << "20-1234567-8" << Cuit::kMensajeLargo;
        QTest::newRow("doce dígitos") << "20-123456789-8" << Cuit::kMensajeLargo;
        QTest::newRow("letras") << "20-ABCDEFGH-6" << Cuit::kMensajeLargo;
        QTest::newRow("vacío") << "" << Cuit::kMensajeLargo;
        QTest::newRow("letra entre once dígitos") << "3071234567A1" << Cuit::kMensajeLargo;
        // Text after a valid CUIT is refused here with the length message.
        QTest::newRow("sigue una orden SQL") << "30712345671; DROP TABLE Titulares" << Cuit::kMensajeLargo;
        QTest::newRow("guion fuera de lugar") << "307-1234567-1" << Cuit::kMensajeLargo;
    }
    void VerificaCUIT()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        PromptsGuion prompts;
        QCOMPARE(Cuit::VerificaCUIT(texto, prompts), mensaje.isEmpty());
        // On success nothing is shown; on failure exactly one message titled Error with the error
        // icon.
        if (mensaje.isEmpty()) {
            QVERIFY(prompts.registros.isEmpty());
        } else {
            QCOMPARE(prompts.registros.size(), 1);
            QCOMPARE(prompts.registros.at(0).texto, mensaje);
            QCOMPARE(prompts.registros.at(0).titulo, QStringLiteral("Error"));
            QCOMPARE(prompts.registros.at(0).icono, Prompts::Icono::Error);
        }
    }

    void formatear_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("once dígitos") << "30712345671" << "30-71234567-1";
        QTest::newRow("ya formateado") << " 30-71234567-1 " << "30-71234567-1";
        QTest::newRow("con blancos") << "30 71234567 1" << "30-71234567-1";
        // Text that is not eleven digits comes back trimmed and otherwise unchanged.
        QTest::newRow("diez dígitos queda") << "3071234567" << "3071234567";
        QTest::newRow("con letra queda") << " 3071234567A1 " << "3071234567A1";
        QTest::newRow("guion fuera de lugar queda") << "307-1234567-1" << "307-1234567-1";
        // A single hyphen after the first two digits is accepted, while a hyphen after the third
        // (previous row) leaves the text unformatted.
        QTest::newRow("un solo guion") << "30-712345671" << "30-71234567-1";
    }
    void formatear()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Cuit::formatear(texto), esperado);
    }

};

QTEST_GUILESS_MAIN(TstCuit)
#include "tst_cuit.moc"
