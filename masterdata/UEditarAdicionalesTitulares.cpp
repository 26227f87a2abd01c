/*
 * Builds the dialog for a holder's real and legal addresses, each with its locality list and
 * yellow province field, plus a telephone. Each address has its own SelectorLocalidad over its
 * list, hidden name label and province field. Showing runs both selectors' show steps and focuses
 * the real address; each list's index change runs its own selector, and a locality added from the
 * real list also reloads the legal list.
 */
#include "masterdata/UEditarAdicionalesTitulares.h"

#include "app/UAccion.h"
#include "data/UDialogo.h"
#include "masterdata/UEditarAdicionales.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFEditarAdicionalesTitulares::TFEditarAdicionalesTitulares(Td& d, Prompts& prompts, QWidget* padre)
    : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Editar datos adicionales"));
    lblRazonSocial = new QLabel;
    edtDomicilioReal = new QLineEdit;
    edtDomicilioReal->setMaxLength(100);
    cmbLocalidad = new QComboBox;
    edtProvincia = campoProvincia();
    edtDomicilioLegal = new QLineEdit;
    edtDomicilioLegal->setMaxLength(100);
    cmbLocalidadDL = new QComboBox;
    edtProvinciaDL = campoProvincia();
    edtTelefono = new QLineEdit;
    // The telephone takes at most 29 characters; the two addresses take 100 each.
    edtTelefono->setMaxLength(29);
    lblLocalidadID = new QLabel(this);
    lblLocalidadID->setVisible(false);
    lblLocalidadDLID = new QLabel(this);
    lblLocalidadDLID->setVisible(false);
    butAceptar = new QPushButton(QStringLiteral("Aceptar"));
    butCancelar = new QPushButton(QStringLiteral("Cancelar"));
    butAceptar->setDefault(true);

    // Builds one row: the locality list and the province field share the width equally, with a
    // fixed "Provincia" label between them.
    auto lugar = [](QComboBox* lista, QLineEdit* provincia) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(lista, 1);
        fila->addWidget(new QLabel(QStringLiteral("Provincia")));
        fila->addWidget(provincia, 1);
        return fila;
    };
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Razón Social"), lblRazonSocial);
    campos->addRow(QStringLiteral("Domicilio Real"), edtDomicilioReal);
    campos->addRow(QStringLiteral("Localidad"), lugar(cmbLocalidad, edtProvincia));
    campos->addRow(QStringLiteral("Domicilio Legal"), edtDomicilioLegal);
    campos->addRow(QStringLiteral("Localidad"), lugar(cmbLocalidadDL, edtProvinciaDL));
    campos->addRow(QStringLiteral("Teléfono"), edtTelefono);
    disponerDialogo(this, campos, butAceptar, butCancelar);
    setFixedSize(QSize(446, 266).expandedTo(sizeHint()));
    // The tab order runs real address, its list, legal address, its list, telephone; the province
    // fields take no focus and stay out of it.
    setTabOrder(edtDomicilioReal, cmbLocalidad);
    setTabOrder(cmbLocalidad, edtDomicilioLegal);
    setTabOrder(edtDomicilioLegal, cmbLocalidadDL);
    setTabOrder(cmbLocalidadDL, edtTelefono);

    // The first selector drives the real address and the second the legal one; the hidden labels
    // are parented to the dialog but never placed in a layout.
    real_ = std::make_unique<SelectorLocalidad>(d, prompts, this, cmbLocalidad, lblLocalidadID, edtProvincia);
    legal_ = std::make_unique<SelectorLocalidad>(d, prompts, this, cmbLocalidadDL, lblLocalidadDLID, edtProvinciaDL);
    connect(cmbLocalidad, &QComboBox::currentIndexChanged, this,
            accion(this, &TFEditarAdicionalesTitulares::cmbLocalidadCloseUp));
    connect(cmbLocalidadDL, &QComboBox::currentIndexChanged, this,
            accion(this, &TFEditarAdicionalesTitulares::cmbLocalidadDLCloseUp));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFEditarAdicionalesTitulares::~TFEditarAdicionalesTitulares() = default;

void TFEditarAdicionalesTitulares::showEvent(QShowEvent* evento)
{
    ejecutarAccion([this] { FormShow(); });
    QDialog::showEvent(evento);
}

void TFEditarAdicionalesTitulares::FormShow()
{
    // Both lists are filled and preselected from their hidden labels before focus goes to the real
    // address.
    real_->mostrar();
    legal_->mostrar();
    edtDomicilioReal->setFocus();
}

void TFEditarAdicionalesTitulares::cmbLocalidadCloseUp()
{
    // A locality added here is offered at once in the legal-address list too.
    if (real_->cambio())
        legal_->recargar();
}

void TFEditarAdicionalesTitulares::cmbLocalidadDLCloseUp()
{
    legal_->cambio();
}
