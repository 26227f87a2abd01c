/*
 * Builds the locality lists and the locality dialog. Localidades::lista returns a ListaConAgregar
 * whose entries come from kSqlNombres and whose add action opens TFAgregaLocalidad, stores the new
 * locality with its province and returns its name. The dialog loads the provinces on its first
 * show. If the caller put a province name in lblProvinciaID, the dialog selects it, and from then
 * on the label holds the chosen province's key.
 */
#include "editor/UAgregaLocallidad.h"

#include "app/UAccion.h"
#include "data/UCargaCombo.h"
#include "data/UDialogo.h"
#include "data/Prompts.h"
#include "data/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace Localidades {

namespace {

QString agregarConDialogo(Td& d, Prompts& prompts, QWidget* padre)
{
    TFAgregaLocalidad dialogo(d, prompts, padre);
    dialogo.setWindowTitle(kTituloAgregar);
    // A cancelled dialog returns an empty name and stores nothing.
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    const QString nombre = dialogo.edtNombre->text().trimmed();
    // butAceptarClick accepts only with a valid province key, so the key read here is a real
    // number.
    agregar(d, nombre, dialogo.provinciaID().toLongLong());
    return nombre;
}

} // namespace

ListaConAgregar lista(Td& d, Prompts& prompts, QComboBox* combo, QWidget* padre)
{
    // Both lambdas keep d and prompts by reference, so those must outlive the list.
    return ListaConAgregar(
        combo, [&d] { return EntradasLista(d, QStringLiteral("LocalidadNombre"), kSqlNombres); },
        [&d, &prompts, padre] { return agregarConDialogo(d, prompts, padre); });
}

int seleccionar(QComboBox* combo, const QString& texto)
{
    return seleccionarTexto(combo, texto);
}

} // namespace Localidades

TFAgregaLocalidad::TFAgregaLocalidad(Td& d, Prompts& prompts, QWidget* padre)
    : QDialog(padre), d_(d), prompts_(prompts)
{
    edtNombre = new QLineEdit;
    edtNombre->setMaxLength(50);
    cmbProvincia = new QComboBox;
    cmbProvincia->setEditable(false);
    // The label starts with its own name as a marker. FormShow treats any other text as a province
    // name to preselect.
    lblProvinciaID = new QLabel(QStringLiteral("lblProvinciaID"), this);
    lblProvinciaID->setVisible(false);
    butAceptar = new QPushButton(QStringLiteral("Aceptar"));
    butCancelar = new QPushButton(QStringLiteral("Cancelar"));
    butAceptar->setDefault(true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Localidad"), edtNombre);
    campos->addRow(QStringLiteral("Provincia"), cmbProvincia);
    disponerDialogo(this, campos, butAceptar, butCancelar);
    setFixedSize(QSize(430, 156).expandedTo(sizeHint()));

    // Both signals are connected, so the key follows both selections made by the code and choices
    // made by the user.
    connect(cmbProvincia, &QComboBox::currentIndexChanged, this, accion(this, &TFAgregaLocalidad::cmbProvinciaChange));
    connect(cmbProvincia, &QComboBox::activated, this, accion(this, &TFAgregaLocalidad::cmbProvinciaChange));
    connect(butAceptar, &QPushButton::clicked, this, accion(this, &TFAgregaLocalidad::butAceptarClick));
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFAgregaLocalidad::showEvent(QShowEvent* evento)
{
    if (!mostrado_) {
        mostrado_ = true;
        ejecutarAccion([this] { FormShow(); });
    }
    QDialog::showEvent(evento);
}

void TFAgregaLocalidad::FormShow()
{
    {
        // Signals are blocked while loading, so the province handler does not run for every entry.
        const QSignalBlocker bloqueo(cmbProvincia);
        CargaCombo(d_, cmbProvincia, QStringLiteral("ProvinciaNombre"), Localidades::kSqlProvincias);
    }
    if (lblProvinciaID->text() != QStringLiteral("lblProvinciaID")) {
        const QSignalBlocker bloqueo(cmbProvincia);
        Localidades::seleccionar(cmbProvincia, lblProvinciaID->text());
        // Called directly because the blocked combo sends no signal. This swaps the name in the
        // label for the province's key, or empties the label.
        cmbProvinciaChange();
    }
    edtNombre->setFocus();
}

void TFAgregaLocalidad::cmbProvinciaChange()
{
    const QVariant id = Localidades::provinciaPorNombre(d_, cmbProvincia->currentText());
    // A name that finds no province empties the label, which makes provinciaID invalid.
    lblProvinciaID->setText(id.isValid() ? id.toString() : QString());
}

QVariant TFAgregaLocalidad::provinciaID() const
{
    bool numero = false;
    // Before FormShow the label still holds its marker text, which is not a number, so the key is
    // invalid.
    const qint64 id = lblProvinciaID->text().toLongLong(&numero);
    return numero ? QVariant(id) : QVariant();
}

void TFAgregaLocalidad::butAceptarClick()
{
    // A locality without its province could not be stored.
    if (!provinciaID().isValid()) {
        prompts_.mensaje(QStringLiteral("Atención"), Localidades::kFaltaProvincia, Prompts::Icono::Advertencia);
        cmbProvincia->setFocus();
        return;
    }
    accept();
}
