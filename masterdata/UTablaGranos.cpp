/*
 * Windows for lists that hold only a name: one Nombre column, with add and modify going through
 * TFAgregaItem with the CUIT field hidden, writing by the descriptor and reloading with
 * reejecutar.
 */
#include "masterdata/UTablaGranos.h"

#include "data/datamodule.h"
#include "editor/UAgregaItem.h"
#include "masterdata/TablasMaestras.h"

#include <QLineEdit>

TFTablaGranos::TFTablaGranos(Principal& principal, QWidget* padre)
    : TFTabla(principal, padre)
{
    setWindowTitle(QStringLiteral("Tabla"));
    prepararGrilla({{QStringLiteral("Nombre"), QStringLiteral("Nombre"), 255}}, QSize(540, 361));
}

void TFTablaGranos::butAgregarClick()
{
    TFAgregaItem dialogo(prompts_, this);
    dialogo.setWindowTitle(QStringLiteral("Agregar ") + windowTitle());
    // With the CUIT hidden only the name is read back, and it goes alone to agregarNombre.
    dialogo.mostrarCUIT(false);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    TablasMaestras::agregarNombre(d_, descriptor, dialogo.edtNombre->text());
    reejecutar();
}

void TFTablaGranos::butModificarClick()
{
    if (filaActual() < 0)
        return;
    // The key column is ID, the default campoClave that the inherited delete also uses.
    const QVariant id = valorActual(QStringLiteral("ID"));
    TFAgregaItem dialogo(prompts_, this);
    dialogo.setWindowTitle(QStringLiteral("Modificar ") + windowTitle());
    dialogo.mostrarCUIT(false);
    dialogo.edtNombre->setText(valorActual(QStringLiteral("Nombre")).toString());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    if (avisarSiNoExiste(TablasMaestras::modificarNombre(d_, descriptor, id, dialogo.edtNombre->text())))
        return;
    reejecutar();
}
