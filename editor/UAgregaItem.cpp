/*
 * Builds the name dialog, which takes a name, optionally a CUIT with a "Sin CUIT" exemption, and
 * for drivers the truck and trailer plates. editPatente builds the two plate edits, which keep
 * their text in upper case as it is typed. Checking "Sin CUIT" clears and disables the CUIT.
 * Aceptar verifies the CUIT through Cuit::VerificaCUIT only when the CUIT is shown and not
 * exempted, and otherwise closes straight away.
 */
#include "editor/UAgregaItem.h"

#include "app/UAccion.h"
#include "data/Cuit.h"
#include "data/UCuitEdicion.h"
#include "data/UDialogo.h"
#include "data/Prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The tooltip shown on the plate edits and their labels.
const QString kAyudaCamion = QStringLiteral(
    "Camión y Acoplado  son datos opcionales.\n"
    "Si se completan, al generar una carta de porte\n"
    "se incluirán estos datos en el formulario, con\n"
    "la posibilidad de modificarlos.");

QLineEdit* editPatente()
{
    auto* edit = new QLineEdit;
    edit->setMaxLength(6);
    edit->setToolTip(kAyudaCamion);
    // setText moves the cursor to the end, so the position is restored afterwards. setText fires
    // textChanged again, but the text is already upper case then, so it stops there.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& texto) {
        const QString mayusculas = texto.toUpper();
        if (mayusculas != texto) {
            const int cursor = edit->cursorPosition();
            edit->setText(mayusculas);
            edit->setCursorPosition(cursor);
        }
    });
    return edit;
}

TFAgregaItem::TFAgregaItem(Prompts& prompts, QWidget* padre)
    : QDialog(padre), prompts_(prompts)
{
    edtNombre = new QLineEdit;
    edtNombre->setMaxLength(50);
    lblCUIT = new QLabel(QStringLiteral("CUIT"));
    edtCUIT = new QLineEdit;
    edtCUIT->setMaxLength(13);
    // Formats the CUIT while it is typed.
    Cuit::conectarFormateaCUIT(edtCUIT);
    chkSinCUIT = new QCheckBox;
    chkSinCUIT->setChecked(false);
    lblSinCUIT = new QLabel(QStringLiteral("Sin CUIT"));
    lblSinCUIT->setBuddy(chkSinCUIT);
    lblCamion = new QLabel(QStringLiteral("Camión"));
    edtCamion = editPatente();
    lblAcoplado = new QLabel(QStringLiteral("Acoplado"));
    edtAcoplado = editPatente();
    lblCamion->setToolTip(kAyudaCamion);
    lblAcoplado->setToolTip(kAyudaCamion);
    butAceptar = new QPushButton(QStringLiteral("Aceptar"));
    butCancelar = new QPushButton(QStringLiteral("Cancelar"));
    butAceptar->setDefault(true);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Nombre")), 0, 0);
    campos->addWidget(edtNombre, 0, 1, 1, 5);
    campos->addWidget(lblCUIT, 1, 0);
    campos->addWidget(edtCUIT, 1, 1);
    campos->addWidget(chkSinCUIT, 1, 2);
    campos->addWidget(lblSinCUIT, 1, 3);
    campos->addWidget(lblCamion, 2, 0);
    campos->addWidget(edtCamion, 2, 1);
    campos->addWidget(lblAcoplado, 2, 2, 1, 2);
    campos->addWidget(edtAcoplado, 2, 4);
    campos->setColumnStretch(5, 1);
    disponerDialogo(this, campos, butAceptar, butCancelar);
    // Truck and trailer start hidden. The caller shows them where they apply.
    mostrarCamion(false);
    // The size is fixed at 416 by 143, or at the size hint where that is larger.
    setFixedSize(QSize(416, 143).expandedTo(sizeHint()));

    connect(chkSinCUIT, &QCheckBox::toggled, this, accion(this, &TFAgregaItem::chkSinCUITClick));
    connect(butAceptar, &QPushButton::clicked, this, accion(this, &TFAgregaItem::butAceptarClick));
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFAgregaItem::mostrarCUIT(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(lblCUIT), static_cast<QWidget*>(edtCUIT),
                       static_cast<QWidget*>(chkSinCUIT), static_cast<QWidget*>(lblSinCUIT)})
        w->setVisible(visible);
}

void TFAgregaItem::mostrarCamion(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(lblCamion), static_cast<QWidget*>(edtCamion),
                       static_cast<QWidget*>(lblAcoplado), static_cast<QWidget*>(edtAcoplado)})
        w->setVisible(visible);
}

void TFAgregaItem::chkSinCUITClick()
{
    if (chkSinCUIT->isChecked()) {
        // The CUIT is cleared, so an exempted name carries no CUIT. Unchecking enables the edit
        // again, still empty.
        edtCUIT->clear();
        edtCUIT->setEnabled(false);
    } else {
        edtCUIT->setEnabled(true);
    }
}

void TFAgregaItem::edtCUITChange()
{
    Cuit::FormateaCUIT(edtCUIT);
}

void TFAgregaItem::butAceptarClick()
{
    // isHidden is true only after the CUIT was hidden explicitly, for example by
    // mostrarCUIT(false). Unlike isVisible it holds before the dialog is shown. A hidden or
    // exempted CUIT is not verified.
    if (!edtCUIT->isHidden() && !chkSinCUIT->isChecked() && !Cuit::VerificaCUIT(edtCUIT->text(), prompts_)) {
        edtCUIT->setFocus();
        return;
    }
    accept();
}
