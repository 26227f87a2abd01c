/*
 * Drives the real widgets of TFNuevoTitular and TFTipoCP, each built with a PromptsGuion so that
 * the messages they would show are recorded and can be compared. The tests type into fields and
 * click buttons, then check visibility and the dialog result. QTEST_MAIN is used because widgets
 * need a full application object.
 */
#include "data/Cuit.h"
#include "masterdata/UNuevoTitular.h"
#include "masterdata/UTipoCP.h"
#include "support/PromptsGuion.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TstTitularVentanas : public QObject {
    Q_OBJECT
private slots:
    void dialogo_aceptarSoloConDatosValidos()
    {
        PromptsGuion prompts;
        TFNuevoTitular dialogo(prompts);
        dialogo.show();
        dialogo.edtRazonSocial->setText(QStringLiteral("AGRO"));
        // Typing the digits key by key is what makes the field insert its hyphens; setText would
        // bypass that.
        QTest::keyClicks(dialogo.edtCUIT, QStringLiteral("30712345672"));
        QCOMPARE(dialogo.edtCUIT->text(), QStringLiteral("30-71234567-2"));
        // The check digit is wrong, so Aceptar shows the verifier message and the dialog stays
        // open.
        dialogo.butAceptar->click();
        QVERIFY(dialogo.isVisible());
        QCOMPARE(prompts.textos(), QStringList{Cuit::kMensajeVerificador});
        // The hyphenated text already has the field's final form, so setText is enough here.
        dialogo.edtCUIT->setText(QStringLiteral("30-71234567-1"));
        dialogo.butAceptar->click();
        QVERIFY(!dialogo.isVisible());
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    }

    void tipoCP_textosYRespuestas()
    {
        PromptsGuion prompts;
        TFTipoCP si(prompts);
        QCOMPARE(si.windowTitle(), QStringLiteral("Tipo de Carta de Porte"));
        QCOMPARE(si.size(), QSize(700, 376));
        QCOMPARE(si.butNo->text(), QStringLiteral("No"));
        QCOMPARE(si.butSi->text(), QStringLiteral("Sí"));
        si.show();
        si.butSi->click();
        QVERIFY(si.dobleAltura());
        TFTipoCP no(prompts);
        no.show();
        no.butNo->click();
        QVERIFY(!no.dobleAltura());
        QVERIFY(!no.isVisible());
        QVERIFY(prompts.registros.isEmpty());
    }

    // The close box and Escape do not answer: the question stays with its message.
    void tipoCP_cerrarSinContestar()
    {
        PromptsGuion prompts;
        TFTipoCP tipo(prompts);
        tipo.show();
        // The window must be exposed before close() so that the close event is handled as for a
        // shown window; the dialog then refuses it and close() returns false.
        QVERIFY(QTest::qWaitForWindowExposed(&tipo));
        QVERIFY(!tipo.close());
        QVERIFY(tipo.isVisible());
        QTest::keyClick(&tipo, Qt::Key_Escape);
        QVERIFY(tipo.isVisible());
        // Two records: one for the close box and one for Escape, both the same information
        // message.
        QCOMPARE(prompts.registros.size(), 2);
        QCOMPARE(prompts.registros.at(0).texto, QStringLiteral("Por favor conteste Sí o No"));
        QCOMPARE(prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(prompts.registros.at(0).icono, Prompts::Icono::Informacion);
        // Only an answer button dismisses the dialog.
        tipo.butNo->click();
        QVERIFY(!tipo.isVisible());
    }
};

QTEST_MAIN(TstTitularVentanas)
#include "tst_titular_ventanas.moc"
