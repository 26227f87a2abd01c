/*
 * Tests the text-length rules. Esquema::largo returns the declared maximum length of a column, 0
 * for unlimited text or numbers, and throws for an unknown table or column. The Textos functions
 * check a text against that length and against control characters: problema returns the message,
 * verificar shows it through Prompts and returns whether the text passed, and exigir throws
 * TolvaError carrying the same message. sinControles turns each control character into a blank.
 */
#include "data/Esquema.h"
#include "data/Textos.h"
#include "data/TolvaError.h"
#include "support/PromptsGuion.h"

#include <QTest>

namespace {
// The expected messages, built from the label "La Razón Social" and the column's length of 120.
const QString kControles = QStringLiteral("La Razón Social no puede tener tabulaciones, saltos de línea ni otros caracteres de control.");
const QString kLargo120 = QStringLiteral("La Razón Social no puede tener más de 120 caracteres.");
} // namespace

class TstTextos : public QObject {
    Q_OBJECT
private slots:
    void largo_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<int>("largo");
        QTest::newRow("nombre del titular") << "Titulares" << "TitularNombre" << 120;
        QTest::newRow("CUIT") << "Choferes" << "ChoferCUIT" << 13;
        QTest::newRow("patente") << "Choferes" << "ChoferCamion" << 6;
        // Both unlimited text and a numeric column report 0.
        QTest::newRow("texto sin límite") << "CP" << "CPObservaciones" << 0;
        QTest::newRow("número") << "CP" << "CPNeto" << 0;
    }
    void largo()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        QFETCH(int, largo);
        QCOMPARE(Esquema::largo(tabla, columna), largo);
    }

    void largo_columnaAjena()
    {
        // An unknown column in a known table and a known column in an unknown table both throw.
        QVERIFY_THROWS_EXCEPTION(TolvaError, Esquema::largo(QStringLiteral("Titulares"), QStringLiteral("Nada")));
        QVERIFY_THROWS_EXCEPTION(TolvaError, Esquema::largo(QStringLiteral("Nada"), QStringLiteral("TitularNombre")));
    }

    // The text is checked as given, against Titulares.TitularNombre (120 characters).
    void verificar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("vacío") << "" << "";
        QTest::newRow("120 caracteres") << QString(120, QLatin1Char('A')) << "";
        QTest::newRow("121 caracteres") << QString(121, QLatin1Char('A')) << kLargo120;
        QTest::newRow("10.000 caracteres") << QString(10000, QLatin1Char('A')) << kLargo120;
        // 118 'Ñ' plus two emoji give 120 characters but 122 UTF-16 units, since each emoji is a
        // surrogate pair. It must pass, so the limit counts characters and not QString units.
        QTest::newRow("120 con acentos y fuera del plano básico")
            << QString(118, QChar(0x00D1)) + QString::fromUtf8("🌾🌾") << "";
        QTest::newRow("tabulación") << "AGRO\tS.A." << kControles;
        QTest::newRow("salto de línea") << "AGRO\nS.A." << kControles;
        QTest::newRow("retorno") << "AGRO\r" << kControles;
        // ESC followed by a terminal sequence.
        QTest::newRow("escape") << "AGRO \x1b[2J" << kControles;
        QTest::newRow("nulo") << QString(QChar(0)) + "AGRO" << kControles;
        QTest::newRow("DEL") << "AGRO\x7f" << kControles;
        // U+0085 is a C1 control character, and it counts like the ASCII controls.
        QTest::newRow("C1") << QStringLiteral("AGRO") + QChar(0x0085) << kControles;
        QTest::newRow("comillas y punto y coma") << "O'Neill \"Agro\"; Ñandú" << "";
        // At 201 characters this text is also too long, yet the control message is expected.
        // Controls are checked before length.
        QTest::newRow("controles antes que largo") << QString(200, QLatin1Char('A')) + "\t" << kControles;
    }
    void verificar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        const QString tabla = QStringLiteral("Titulares");
        const QString columna = QStringLiteral("TitularNombre");
        const QString rotulo = QStringLiteral("La Razón Social");
        QCOMPARE(Textos::problema(texto, tabla, columna, rotulo), mensaje);
        // PromptsGuion records each message with its title instead of showing it.
        PromptsGuion prompts;
        QCOMPARE(Textos::verificar(texto, tabla, columna, rotulo, prompts), mensaje.isEmpty());
        if (mensaje.isEmpty()) {
            QVERIFY(prompts.registros.isEmpty());
            // On a passing text, exigir must return without throwing.
            Textos::exigir(texto, tabla, columna, rotulo);
        } else {
            QCOMPARE(prompts.registros.size(), 1);
            QCOMPARE(prompts.registros.at(0).titulo, QStringLiteral("Atención"));
            QCOMPARE(prompts.registros.at(0).texto, mensaje);
            try {
                Textos::exigir(texto, tabla, columna, rotulo);
                // Reached only if exigir accepted a text that problema rejected.
                QFAIL("exigir aceptó el texto");
            } catch (const TolvaError& error) {
                QCOMPARE(error.texto(), mensaje);
            }
        }
    }

    void sinControles()
    {
        // Each control becomes one blank. \r and ESC leave two blanks before "[31m", and DEL
        // followed by U+0085 leaves two blanks before "Ñ".
        QCOMPARE(Textos::sinControles(QStringLiteral("A\tB\nC\r\x1b[31mD\x7f") + QChar(0x0085) + QStringLiteral("Ñ")),
                 QStringLiteral("A B C  [31mD  Ñ"));
    }
};

QTEST_GUILESS_MAIN(TstTextos)
#include "tst_textos.moc"
