/*
 * The holders window derives from the frame rather than from TFTabla. It has no descriptor, loads
 * the fixed query kSqlTitulares, and offers only the delete and the editing of a holder's
 * additional data. Its seven columns fall under two group titles. The delete gives the work folder
 * to TablasMaestras::eliminarTitular, and afterwards Principal is told through titularesCambiados.
 */
#include "masterdata/UTablaTitulares.h"

#include "app/UAccion.h"
#include "app/UPrincipal.h"
#include "data/CursorEspera.h"
#include "data/Prompts.h"
#include "data/datamodule.h"
#include "masterdata/TablasMaestras.h"
#include "masterdata/UEditarAdicionalesTitulares.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFTablaTitulares::TFTablaTitulares(Principal& principal, QWidget* padre)
    : TFMarcoTabla(principal, padre)
{
    setWindowTitle(QStringLiteral("Tabla"));
    // Eliminar is added first, so it sits to the left of Editar datos adicionales.
    Button2 = agregarBoton(QStringLiteral("Eliminar"));
    butEditarAdicionales = agregarBoton(QStringLiteral("Editar datos adicionales"));
    const QString titular = QStringLiteral("Titular");
    const QString adicionales = QStringLiteral("Datos adicionales");
    // The fourth value of each column names its group: Nombre and CUIT under Titular, and the
    // addresses, localities and telephone under Datos adicionales.
    prepararGrilla({{QStringLiteral("Nombre"), QStringLiteral("Nombre"), 255, titular},
                    {QStringLiteral("CUIT"), QStringLiteral("CUIT"), 105, titular},
                    {QStringLiteral("TitularDomicilioReal"), QStringLiteral("Domicilio Real"), 200, adicionales},
                    {QStringLiteral("LocalidadDR"), QStringLiteral("Localidad"), 72, adicionales},
                    {QStringLiteral("TitularDomicilioLegal"), QStringLiteral("Domicilio Legal"), 200, adicionales},
                    {QStringLiteral("LocalidadDL"), QStringLiteral("Localidad"), 72, adicionales},
                    {QStringLiteral("TitularTelefono"), QStringLiteral("Teléfono"), 120, adicionales}},
                   QSize(872, 361));

    connect(Button2, &QPushButton::clicked, this, accion(this, &TFTablaTitulares::Button2Click));
    connect(butEditarAdicionales, &QPushButton::clicked, this, accion(this, &TFTablaTitulares::butEditarAdicionalesClick));
}

void TFTablaTitulares::abrirGrilla()
{
    cargarGrilla(TablasMaestras::kSqlTitulares);
}

void TFTablaTitulares::butEditarAdicionalesClick()
{
    if (filaActual() < 0)
        return;
    const QVariant id = valorActual(QStringLiteral("TitularID"));
    TFEditarAdicionalesTitulares dialogo(d_, prompts_, this);
    dialogo.lblRazonSocial->setText(valorActual(QStringLiteral("Nombre")).toString());
    dialogo.edtDomicilioReal->setText(valorActual(QStringLiteral("TitularDomicilioReal")).toString());
    dialogo.lblLocalidadID->setText(valorActual(QStringLiteral("LocalidadDR")).toString());
    dialogo.edtDomicilioLegal->setText(valorActual(QStringLiteral("TitularDomicilioLegal")).toString());
    dialogo.lblLocalidadDLID->setText(valorActual(QStringLiteral("LocalidadDL")).toString());
    dialogo.edtTelefono->setText(valorActual(QStringLiteral("TitularTelefono")).toString());
    // When the user declines the confirmation, the same dialog shows again with the typed data.
    // Leaving it without accepting is the only way out without saving.
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted)
            return;
        if (prompts_.pregunta(kTituloAtencion, TablasMaestras::kPreguntaConfirmaDatos, Prompts::Icono::Pregunta))
            break;
    }
    // Both localities go as the combos' current text, together with the real and legal addresses
    // and the telephone, keyed by TitularID.
    const int filas = TablasMaestras::editarAdicionalesTitular(
        d_, id, dialogo.edtDomicilioReal->text(), dialogo.cmbLocalidad->currentText(),
        dialogo.edtDomicilioLegal->text(), dialogo.cmbLocalidadDL->currentText(), dialogo.edtTelefono->text());
    if (avisarSiNoExiste(filas))
        return;
    reejecutar();
}

void TFTablaTitulares::Button2Click()
{
    if (filaActual() < 0)
        return;
    // Here the question comes before the key is read, with no reload between the two.
    if (!prompts_.pregunta(kTituloAtencion, TablasMaestras::kPreguntaEliminarTitular, Prompts::Icono::Advertencia))
        return;
    const QVariant id = valorActual(QStringLiteral("TitularID"));
    int filas = 0;
    {
        // The wait cursor lasts only for the delete, so it is gone before any message appears.
        const CursorEspera espera;
        filas = TablasMaestras::eliminarTitular(d_, id, principal_.carpetaTrabajo());
    }
    // If rows were deleted, the dataset reopens; if none were, avisarSiNoExiste has already warned
    // and reopened.
    if (!avisarSiNoExiste(filas))
        reabrir();
    // titularesCambiados runs in both cases, even when no row was deleted.
    principal_.titularesCambiados();
}
