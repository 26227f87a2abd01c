/*
 * Windows for parties with a name and a CUIT. The public constructor fixes two columns and a 540
 * by 361 size, and the protected one lets subclasses bring their own columns and size. Add and
 * modify both use the TFAgregaItem dialog, write through TablasMaestras with the window's
 * descriptor and finish with reejecutar.
 */
#include "masterdata/UTablaCUIT.h"

#include "data/datamodule.h"
#include "editor/UAgregaItem.h"
#include "masterdata/TablasMaestras.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

TFTablaCUIT::TFTablaCUIT(Principal& principal, QWidget* padre)
    : TFTablaCUIT(principal, padre,
                  {{QStringLiteral("Nombre"), QStringLiteral("Nombre"), 255},
                   {QStringLiteral("CUIT"), QStringLiteral("CUIT"), 105}},
                  QSize(540, 361))
{
}

TFTablaCUIT::TFTablaCUIT(Principal& principal, QWidget* padre, const QVector<ColumnaGrilla>& columnas,
                         const QSize& tamano)
    : TFTabla(principal, padre)
{
    setWindowTitle(QStringLiteral("Tabla"));
    prepararGrilla(columnas, tamano);
}

void TFTablaCUIT::butAgregarClick()
{
    TFAgregaItem dialogo(prompts_, this);
    // The dialog title follows the window's current title, so a window its caller has retitled
    // shows that title here.
    dialogo.setWindowTitle(QStringLiteral("Agregar ") + windowTitle());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    TablasMaestras::agregarParte(d_, descriptor, dialogo.edtNombre->text(), dialogo.edtCUIT->text());
    reejecutar();
}

void TFTablaCUIT::butModificarClick()
{
    if (filaActual() < 0)
        return;
    // The key is taken before the dialog runs, so the row saved is the one current when the button
    // was pressed.
    const QVariant id = valorActual(QStringLiteral("ID"));
    TFAgregaItem dialogo(prompts_, this);
    dialogo.setWindowTitle(QStringLiteral("Modificar ") + windowTitle());
    dialogo.edtNombre->setText(valorActual(QStringLiteral("Nombre")).toString());
    const QString cuit = valorActual(QStringLiteral("CUIT")).toString();
    if (!cuit.trimmed().isEmpty()) {
        // Signals of the CUIT edit are blocked while the stored value loads, so handlers tied to
        // its text changes do not run for it.
        const QSignalBlocker bloqueo(dialogo.edtCUIT);
        dialogo.edtCUIT->setText(cuit);
    } else {
        // A blank or whitespace-only CUIT opens with the no-CUIT box checked and the edit
        // disabled, so the edit's text stays empty for modificarParte.
        dialogo.chkSinCUIT->setChecked(true);
        dialogo.edtCUIT->setEnabled(false);
    }
    if (dialogo.exec() != QDialog::Accepted)
        return;
    if (avisarSiNoExiste(
            TablasMaestras::modificarParte(d_, descriptor, id, dialogo.edtNombre->text(), dialogo.edtCUIT->text())))
        return;
    reejecutar();
}
