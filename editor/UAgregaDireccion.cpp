/*
 * Builds the place dialog. MemoSinSaltos is a wrapping text box that keeps its text on one
 * paragraph. TFAgregaDireccion collects the address, a locality from a list that can add new ones,
 * the locality's province shown read-only, and optionally the establishment. The hidden
 * lblLocalidadID works both ways. Before showing, the caller may put a locality name in it; on
 * first show FormShow loads the list, selects that name and swaps it for the locality's key. Each
 * choice in the combo then updates the key and the province, and Aceptar requires a locality found
 * by name and stores its key.
 */
#include "editor/UAgregaDireccion.h"

#include "app/UAccion.h"
#include "data/UCargaCombo.h"
#include "data/UDialogo.h"
#include "data/Prompts.h"
#include "data/datamodule.h"
#include "editor/UAgregaLocallidad.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>

MemoSinSaltos::MemoSinSaltos(QWidget* padre)
    : QPlainTextEdit(padre)
{
    // Tab moves the focus instead of inserting a tab character.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void MemoSinSaltos::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // The ignored event passes up to the dialog, which presses its default button Aceptar
        // instead of breaking the line.
        evento->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(evento);
}

void MemoSinSaltos::insertFromMimeData(const QMimeData* origen)
{
    QString texto = origen->text();
    // "\r\n" is replaced first, so a two-character break becomes one space rather than two.
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Only the plain text is inserted, so pasted formatting is dropped.
    insertPlainText(texto);
}

TFAgregaDireccion::TFAgregaDireccion(Td& d, Prompts& prompts, QWidget* padre)
    : QDialog(padre), d_(d), prompts_(prompts)
{
    edtDireccion = new MemoSinSaltos;
    edtDireccion->setFixedHeight(44);
    cmbLocalidad = new QComboBox;
    cmbLocalidad->setEditable(false);
    edtProvincia = new QLineEdit;
    edtProvincia->setReadOnly(true);
    edtProvincia->setFocusPolicy(Qt::NoFocus);
    edtProvincia->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFF80; }"));
    lblEstablecimiento = new QLabel(QStringLiteral("Establecimiento"));
    edtEstablecimiento = new QLineEdit;
    edtEstablecimiento->setMaxLength(29);
    // The label is not in any layout, so it is given the dialog as parent to be owned and deleted
    // with it.
    lblLocalidadID = new QLabel(this);
    lblLocalidadID->setVisible(false);
    butAceptar = new QPushButton(QStringLiteral("Aceptar"));
    butCancelar = new QPushButton(QStringLiteral("Cancelar"));
    butAceptar->setDefault(true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Dirección"), edtDireccion);
    auto* lugar = new QHBoxLayout;
    lugar->addWidget(cmbLocalidad, 1);
    lugar->addWidget(new QLabel(QStringLiteral("Provincia")));
    lugar->addWidget(edtProvincia, 1);
    campos->addRow(QStringLiteral("Localidad"), lugar);
    campos->addRow(lblEstablecimiento, edtEstablecimiento);
    disponerDialogo(this, campos, butAceptar, butCancelar);
    // The size is fixed at 434 by 178, or at the size hint where that is larger.
    setFixedSize(QSize(434, 178).expandedTo(sizeHint()));

    localidades_ = std::make_unique<ListaConAgregar>(Localidades::lista(d_, prompts_, cmbLocalidad, this));
    // activated fires only on a user's choice, not when the code changes the selection.
    connect(cmbLocalidad, &QComboBox::activated, this, accion(this, &TFAgregaDireccion::cmbLocalidadCloseUp));
    connect(butAceptar, &QPushButton::clicked, this, accion(this, &TFAgregaDireccion::butAceptarClick));
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFAgregaDireccion::mostrarEstablecimiento(bool visible)
{
    lblEstablecimiento->setVisible(visible);
    edtEstablecimiento->setVisible(visible);
}

void TFAgregaDireccion::showEvent(QShowEvent* evento)
{
    if (!mostrado_) {
        mostrado_ = true;
        // The list loads on the first show only, so reopening the same dialog keeps its state.
        ejecutarAccion([this] { FormShow(); });
    }
    QDialog::showEvent(evento);
}

void TFAgregaDireccion::FormShow()
{
    // Read before loading, while the label may still hold a name rather than a key.
    const QString preseleccion = lblLocalidadID->text();
    const QSignalBlocker bloqueo(cmbLocalidad);
    localidades_->cargar();
    if (!preseleccion.isEmpty()) {
        if (!localidades_->seleccionar(preseleccion))
            cmbLocalidad->setCurrentIndex(0);
        // The preselected name becomes the key of the locality it names.
        const Localidades::Encontrada encontrada = Localidades::buscar(d_, cmbLocalidad->currentText());
        lblLocalidadID->setText(encontrada.id.isValid() ? encontrada.id.toString() : QString());
        if (encontrada.id.isValid())
            edtProvincia->setText(encontrada.provincia);
    }
    edtDireccion->setFocus();
}

void TFAgregaDireccion::cmbLocalidadCloseUp()
{
    localidades_->elegir();
    const Localidades::Encontrada encontrada = Localidades::buscar(d_, cmbLocalidad->currentText());
    lblLocalidadID->setText(encontrada.id.isValid() ? encontrada.id.toString() : QString());
    // The province is set even when no locality is found.
    edtProvincia->setText(encontrada.provincia);
}

QVariant TFAgregaDireccion::localidadID() const
{
    bool numero = false;
    // Text that is not a number, such as a name left unconverted or an empty text, gives an
    // invalid key.
    const qint64 id = lblLocalidadID->text().toLongLong(&numero);
    return numero ? QVariant(id) : QVariant();
}

void TFAgregaDireccion::butAceptarClick()
{
    // A place is always stored with its locality.
    const Localidades::Encontrada encontrada = Localidades::buscar(d_, cmbLocalidad->currentText());
    if (!encontrada.id.isValid()) {
        prompts_.mensaje(QStringLiteral("Atención"), Localidades::kFaltaLocalidad, Prompts::Icono::Advertencia);
        cmbLocalidad->setFocus();
        return;
    }
    // The key is written again from the current text, so it matches what was accepted.
    lblLocalidadID->setText(encontrada.id.toString());
    accept();
}
