/*
 * Appends a hyphen when the text reaches 2 or 11 characters, so typing 20123456789 shows
 * 20-12345678-9.
 */
#include "data/UCuitEdicion.h"

#include <QLineEdit>

namespace Cuit {

void FormateaCUIT(QLineEdit* edit)
{
    for (int largo : {2, 11}) {
        if (edit->text().size() == largo) {
            // setText runs this function again through textChanged, but at length 3 or 12, where
            // nothing more is added.
            edit->setText(edit->text() + QLatin1Char('-'));
            edit->setCursorPosition(edit->text().size());
        }
    }
}

void conectarFormateaCUIT(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { FormateaCUIT(edit); });
}

} // namespace Cuit
