/*
 * The places window, with columns for address, locality, province and establishment, and add and
 * modify through TFAgregaDireccion. esProcedencia on the descriptor decides whether the
 * establishment field is shown. ocultarEstablecimiento reshapes the grid for the windows that have
 * no establishment.
 */
#include "masterdata/UTablaLugares.h"

#include "data/datamodule.h"
#include "editor/UAgregaDireccion.h"
#include "masterdata/TablasMaestras.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

TFTablaLugares::TFTablaLugares(Principal& principal, QWidget* padre)
    : TFTabla(principal, padre)
{
    setWindowTitle(QStringLiteral("Tabla"));
    // dbgLugares is the same view as SMDBGrid1, so column changes made through it reach the
    // frame's grid.
    dbgLugares = SMDBGrid1;
    prepararGrilla({{QStringLiteral("Direccion"), QStringLiteral("Dirección"), 300},
                    {QStringLiteral("Localidad"), QStringLiteral("Localidad"), 140},
                    {QStringLiteral("Provincia"), QStringLiteral("Provincia"), 120},
                    {QStringLiteral("Establecimiento"), QStringLiteral("Establecimiento"), 170}},
                   QSize(778, 361));
}

void TFTablaLugares::ocultarEstablecimiento()
{
    // Column 3 is Establecimiento, the fourth in the constructor's list. The address column grows
    // from 300 to 466 pixels to take up that room.
    dbgLugares->setColumnHidden(3, true);
    dbgLugares->setColumnWidth(0, 466);
}

void TFTablaLugares::butAgregarClick()
{
    const bool procedencia = TablasMaestras::esProcedencia(descriptor);
    TFAgregaDireccion dialogo(d_, prompts_, this);
    dialogo.setWindowTitle(QStringLiteral("Datos del lugar"));
    dialogo.mostrarEstablecimiento(procedencia);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The add passes the dialog's localidadID(), while the modify below passes the combo's current
    // text.
    TablasMaestras::agregarLugar(d_, descriptor, dialogo.edtDireccion->text(), dialogo.localidadID(),
                                 dialogo.edtEstablecimiento->text());
    reejecutar();
}

void TFTablaLugares::butModificarClick()
{
    if (filaActual() < 0)
        return;
    const bool procedencia = TablasMaestras::esProcedencia(descriptor);
    const QVariant id = valorActual(QStringLiteral("ID"));
    TFAgregaDireccion dialogo(d_, prompts_, this);
    dialogo.setWindowTitle(QStringLiteral("Datos del lugar"));
    dialogo.edtDireccion->setText(valorActual(QStringLiteral("Direccion")).toString());
    dialogo.lblLocalidadID->setText(valorActual(QStringLiteral("Localidad")).toString());
    dialogo.edtProvincia->setText(valorActual(QStringLiteral("Provincia")).toString());
    dialogo.mostrarEstablecimiento(procedencia);
    // The stored establishment is loaded only for origins, where the field is shown.
    if (procedencia)
        dialogo.edtEstablecimiento->setText(valorActual(QStringLiteral("Establecimiento")).toString());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    if (avisarSiNoExiste(TablasMaestras::modificarLugar(d_, descriptor, id, dialogo.edtDireccion->text(),
                                                        dialogo.cmbLocalidad->currentText(),
                                                        dialogo.edtEstablecimiento->text())))
        return;
    reejecutar();
}
