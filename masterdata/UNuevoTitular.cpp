/*
 * Dialog that asks for a new holder's business name and CUIT. The CUIT field is formatted as it is
 * typed, and Aceptar closes the dialog only when AltaTitular::validar accepts both texts.
 */
#include "masterdata/UNuevoTitular.h"

#include "app/UAccion.h"
#include "data/Cuit.h"
#include "data/UCuitEdicion.h"
#include "data/UDialogo.h"
#include "masterdata/AltaTitular.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFNuevoTitular::TFNuevoTitular(Prompts& prompts, QWidget* padre)
    : QDialog(padre), prompts_(prompts)
{
    setWindowTitle(QStringLiteral("Nuevo Titular"));
    edtRazonSocial = new QLineEdit;
    edtRazonSocial->setMaxLength(120);
    edtCUIT = new QLineEdit;
    // 13 characters is the length of NN-NNNNNNNN-N: 2, a dash, 8, a dash, 1.
    edtCUIT->setMaxLength(13);
    Cuit::conectarFormateaCUIT(edtCUIT);

    butAceptar = new QPushButton(QStringLiteral("Aceptar"));
    butCancelar = new QPushButton(QStringLiteral("Cancelar"));
    butAceptar->setDefault(true);
    connect(butAceptar, &QPushButton::clicked, this, accion(this, &TFNuevoTitular::butAceptarClick));
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Razón Social"), edtRazonSocial);
    campos->addRow(QStringLiteral("CUIT"), edtCUIT);
    disponerDialogo(this, campos, butAceptar, butCancelar);
    resize(420, sizeHint().height());
}

void TFNuevoTitular::butAceptarClick()
{
    // On failure the dialog stays open; a non-blank name moves focus to the CUIT, while a blank
    // name leaves focus where it was.
    if (!AltaTitular::validar(edtRazonSocial->text(), edtCUIT->text(), prompts_)) {
        if (!edtRazonSocial->text().trimmed().isEmpty())
            edtCUIT->setFocus();
        return;
    }
    accept();
}
