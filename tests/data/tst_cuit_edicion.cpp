/*
 * Checks the typing aid that Cuit::conectarFormateaCUIT attaches to a QLineEdit: a hyphen is
 * appended when the text reaches 2 or 11 characters, and the cursor ends after it.
 */
#include "data/UCuitEdicion.h"

#include <QLineEdit>
#include <QTest>

class TstCuitEdicion : public QObject {
    Q_OBJECT
private slots:
    // Typing the eleven digits one by one yields the 13-character form.
    void FormateaCUIT_alTipear()
    {
        QLineEdit edit;
        Cuit::conectarFormateaCUIT(&edit);
        QTest::keyClicks(&edit, QStringLiteral("20"));
        QCOMPARE(edit.text(), QStringLiteral("20-"));
        QCOMPARE(edit.cursorPosition(), 3);
        // Eight more digits bring the text to "20-12345678", 11 characters, so the second hyphen
        // follows.
        QTest::keyClicks(&edit, QStringLiteral("12345678"));
        QCOMPARE(edit.text(), QStringLiteral("20-12345678-"));
        QTest::keyClicks(&edit, QStringLiteral("6"));
        QCOMPARE(edit.text(), QStringLiteral("20-12345678-6"));
    }

    // Deleting back to 2 or 11 characters appends the hyphen again; other lengths stay.
    void FormateaCUIT_alBorrar()
    {
        QLineEdit edit;
        Cuit::conectarFormateaCUIT(&edit);
        edit.setText(QStringLiteral("20-1"));
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("20-"));
        // Deleting the hyphen leaves "20", two characters, so the hyphen comes back at once.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("20-"));
        edit.setText(QStringLiteral("20-123"));
        QCOMPARE(edit.text(), QStringLiteral("20-123"));
    }
};

QTEST_MAIN(TstCuitEdicion)
#include "tst_cuit_edicion.moc"
