/*
 * Party windows that also show address and locality, with a fourth button that edits those two
 * fields in TFEditarAdicionales. After the dialog is accepted the user must confirm, and the
 * change is written through TablasMaestras::editarDomicilio with the descriptor and then reloaded
 * with reejecutar.
 */
#include "masterdata/UTablaCUITAdicionales.h"

#include "app/UAccion.h"
#include "data/Prompts.h"
#include "data/datamodule.h"
#include "masterdata/TablasMaestras.h"
#include "masterdata/UEditarAdicionales.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFTablaCUITAdicionales::TFTablaCUITAdicionales(Principal& principal, QWidget* padre)
    : TFTablaCUIT(principal, padre,
                  {{QStringLiteral("Nombre"), QStringLiteral("Nombre"), 255},
                   {QStringLiteral("CUIT"), QStringLiteral("CUIT"), 105},
                   {QStringLiteral("Domicilio"), QStringLiteral("Domicilio"), 213},
                   {QStringLiteral("Localidad"), QStringLiteral("Localidad"), 145}},
                  QSize(777, 352))
{
    butEditarAdicionales = new QPushButton(QStringLiteral("Editar datos adicionales"));
    // The layout is the frame's button row. Unlike agregarBoton, this adds the button after the
    // stretch, so it sits apart at the right end of the panel.
    static_cast<QHBoxLayout*>(Panel1->layout())->addWidget(butEditarAdicionales);
    connect(butEditarAdicionales, &QPushButton::clicked, this, accion(this, &TFTablaCUITAdicionales::butEditarAdicionalesClick));
}

void TFTablaCUITAdicionales::butEditarAdicionalesClick()
{
    if (filaActual() < 0)
        return;
    const QVariant id = valorActual(QStringLiteral("ID"));
    TFEditarAdicionales dialogo(d_, prompts_, this);
    dialogo.lblRazonSocial->setText(valorActual(QStringLiteral("Nombre")).toString());
    dialogo.edtDomicilioReal->setText(valorActual(QStringLiteral("Domicilio")).toString());
    dialogo.lblLocalidadID->setText(valorActual(QStringLiteral("Localidad")).toString());
    // When the user declines the confirmation, the same dialog shows again with what was typed.
    // Leaving it without accepting is the only way out without saving.
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        if (prompts_.pregunta(kTituloAtencion, TablasMaestras::kPreguntaConfirmaDatos, Prompts::Icono::Pregunta))
            break;
    }
    // The locality is sent as the combo's current text, not as the label filled above.
    if (avisarSiNoExiste(TablasMaestras::editarDomicilio(d_, descriptor, id, dialogo.edtDomicilioReal->text(),
                                                         dialogo.cmbLocalidad->currentText())))
        return;
    reejecutar();
}
