/*
 * Builds the dialog for a party's fiscal address and its locality. A SelectorLocalidad binds the
 * locality list, the hidden name label and the yellow province field. Showing the dialog runs the
 * selector's show step and puts focus on the address; each index change of the list runs the
 * selector's change step. Aceptar and Cancelar only accept or reject the dialog.
 */
#include "masterdata/UEditarAdicionales.h"

#include "app/UAccion.h"
#include "data/UDialogo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Read-only with no focus, so typing never reaches it and tabbing passes it by; it only shows the
// province of the chosen locality.
QLineEdit* campoProvincia()
{
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFF80; }"));
    return edit;
}

TFEditarAdicionales::TFEditarAdicionales(Td& d, Prompts& prompts, QWidget* padre)
    : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Editar datos adicionales"));
    lblRazonSocial = new QLabel;
    edtDomicilioReal = new QLineEdit;
    edtDomicilioReal->setMaxLength(100);
    cmbLocalidad = new QComboBox;
    cmbLocalidad->setEditable(false);
    edtProvincia = campoProvincia();
    // Parented to the dialog but never put in a layout and hidden, it only carries the locality
    // name between the caller and the selector.
    lblLocalidadID = new QLabel(this);
    lblLocalidadID->setVisible(false);
    butAceptar = new QPushButton(QStringLiteral("Aceptar"));
    butCancelar = new QPushButton(QStringLiteral("Cancelar"));
    butAceptar->setDefault(true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Razón Social"), lblRazonSocial);
    campos->addRow(QStringLiteral("Domicilio Fiscal"), edtDomicilioReal);
    auto* lugar = new QHBoxLayout;
    lugar->addWidget(cmbLocalidad, 1);
    lugar->addWidget(new QLabel(QStringLiteral("Provincia")));
    lugar->addWidget(edtProvincia, 1);
    campos->addRow(QStringLiteral("Localidad"), lugar);
    disponerDialogo(this, campos, butAceptar, butCancelar);
    // The window is at least 427x157, grows to the size hint when that is larger, and then cannot
    // be resized.
    setFixedSize(QSize(427, 157).expandedTo(sizeHint()));

    // The selector is built before the change signal is connected, so the slot never runs while
    // localidad_ is null.
    localidad_ = std::make_unique<SelectorLocalidad>(d, prompts, this, cmbLocalidad, lblLocalidadID, edtProvincia);
    connect(cmbLocalidad, &QComboBox::currentIndexChanged, this, accion(this, &TFEditarAdicionales::cmbLocalidadCloseUp));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFEditarAdicionales::~TFEditarAdicionales() = default;

void TFEditarAdicionales::showEvent(QShowEvent* evento)
{
    // FormShow runs inside ejecutarAccion before the base show handling.
    ejecutarAccion([this] { FormShow(); });
    QDialog::showEvent(evento);
}

void TFEditarAdicionales::FormShow()
{
    localidad_->mostrar();
    edtDomicilioReal->setFocus();
}

void TFEditarAdicionales::cmbLocalidadCloseUp()
{
    localidad_->cambio();
}
