/*
 * Builds the users dialog by hand at fixed pixel positions and passes each button press to the
 * Usuarios functions. It then reacts to the Resultado they return by clearing edits or moving
 * focus. The grid shows d_.qmyUSUARIOS through a Grilla. One click on a row enables Baja; a double
 * click loads the row into the edits and switches from Alta to Modificación. The first show opens
 * the query and empties the edits, and Escape, caught on every child by the event filter, empties
 * them again.
 */
#include "system/UUsuarios.h"

#include "app/UAccion.h"
#include "data/UGrilla.h"
#include "data/Prompts.h"
#include "data/datamodule.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFUsuarios::TFUsuarios(Td& d, Prompts& prompts, QWidget* padre)
    : QDialog(padre), d_(d), prompts_(prompts)
{
    setWindowTitle(QStringLiteral("Administración de usuarios"));
    setFixedSize(695, 346);

    // Each label ends just left of its edit and starts right of whatever is to its left
    // (the window's edge or the first column of edits), so it never covers an edit.
    auto etiqueta = [this](const QString& texto, QLineEdit* edit, int izquierda) {
        auto* label = new QLabel(texto, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QRect lugar = edit->geometry();
        // Worked example: edtNOMBRE sits at x 74, so its label spans x 4 with width 74 - 4 - 4 =
        // 66. The password labels start at columna2 (318) and, with edtPASS1 at x 431, get width
        // 431 - 4 - 318 = 109.
        label->setGeometry(izquierda, lugar.y(), lugar.x() - 4 - izquierda, lugar.height());
        label->setBuddy(edit);
    };
    auto edit = [this](int x, int y, int ancho) {
        auto* e = new QLineEdit(this);
        e->setGeometry(x, y, ancho, 21);
        return e;
    };
    edtNOMBRE = edit(74, 8, 240);
    edtAPELLIDO = edit(74, 38, 240);
    edtUSUARIO = edit(74, 68, 240);
    edtPASS1 = edit(431, 8, 226);
    edtPASS2 = edit(431, 38, 226);
    // The passwords show "*" for each character, whatever the style's own mask is.
    for (QLineEdit* clave : {edtPASS1, edtPASS2}) {
        clave->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        clave->setEchoMode(QLineEdit::Password);
    }
    etiqueta(QStringLiteral("Nombre :"), edtNOMBRE, 4);
    etiqueta(QStringLiteral("Apellido :"), edtAPELLIDO, 4);
    etiqueta(QStringLiteral("Usuario :"), edtUSUARIO, 4);
    // QRect::right() is x + width - 1, so this is 74 + 240 - 1 + 5 = 318, five pixels past the
    // first column of edits.
    const int columna2 = edtNOMBRE->geometry().right() + 5;
    etiqueta(QStringLiteral("Contraseña :"), edtPASS1, columna2);
    etiqueta(QStringLiteral("Repita contraseña :"), edtPASS2, columna2);

    auto boton = [this](const QString& texto, int x) {
        auto* b = new QPushButton(texto, this);
        b->setGeometry(x, 112, 150, 25);
        // Push buttons in a QDialog are auto-default, so Enter in an edit would press one of them;
        // turning it off keeps Enter from running Alta, Baja or Modificación.
        b->setAutoDefault(false);
        return b;
    };
    botALTA = boton(QStringLiteral("Alta"), 25);
    botBAJA = boton(QStringLiteral("Baja"), 267);
    botMODIF = boton(QStringLiteral("Modificación"), 507);

    gridUSUARIOS = new QTableView(this);
    gridUSUARIOS->setGeometry(8, 152, 679, 186);
    auto columna = [](const QString& campo, int ancho) {
        ColumnaGrilla c;
        c.campo = campo;
        c.titulo = campo;
        c.ancho = ancho;
        return c;
    };
    // The column names are the aliases that sqlUsuarios gives; UsuarioID and Clave are in the
    // query but not shown.
    grilla_ = new Grilla(gridUSUARIOS, &d_.qmyUSUARIOS,
                         {columna(QStringLiteral("Nombre"), 140), columna(QStringLiteral("Apellido"), 140),
                          columna(QStringLiteral("Usuario"), 200)});

    // Tab order starts at the grid and then goes through the edits and buttons in their order on
    // screen.
    setTabOrder(gridUSUARIOS, edtNOMBRE);
    setTabOrder(edtNOMBRE, edtAPELLIDO);
    setTabOrder(edtAPELLIDO, edtUSUARIO);
    setTabOrder(edtUSUARIO, edtPASS1);
    setTabOrder(edtPASS1, edtPASS2);
    setTabOrder(edtPASS2, botALTA);
    setTabOrder(botALTA, botBAJA);
    setTabOrder(botBAJA, botMODIF);

    // The window sees every key before its controls (Escape empties the edits).
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);

    connect(botALTA, &QPushButton::clicked, this, accion(this, &TFUsuarios::botALTAClick));
    connect(botBAJA, &QPushButton::clicked, this, accion(this, &TFUsuarios::botBAJAClick));
    connect(botMODIF, &QPushButton::clicked, this, accion(this, &TFUsuarios::botMODIFClick));
    connect(gridUSUARIOS, &QTableView::clicked, this, accion(this, &TFUsuarios::gridUSUARIOSCellClick));
    connect(gridUSUARIOS, &QTableView::doubleClicked, this, accion(this, &TFUsuarios::gridUSUARIOSDblClick));
}

void TFUsuarios::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!mostrada_) {
        mostrada_ = true;
        // mostrada_ makes FormShow run only on the first show, not each time the dialog is shown
        // again.
        ejecutarAccion([this] { FormShow(); });
    }
}

void TFUsuarios::FormShow()
{
    Usuarios::abrir(d_);
    borraCampos();
}

void TFUsuarios::borraCampos()
{
    for (QLineEdit* e : {edtNOMBRE, edtAPELLIDO, edtUSUARIO, edtPASS1, edtPASS2})
        e->clear();
    edtNOMBRE->setFocus();
    botALTA->setEnabled(true);
    botBAJA->setEnabled(false);
    botMODIF->setEnabled(false);
}

bool TFUsuarios::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true stops the key here, so neither the focused control nor QDialog's own Escape
    // handling (which closes the dialog) ever sees it.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        borraCampos();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFUsuarios::keyPressEvent(QKeyEvent* evento)
{
    // Escape returns to the empty state; it does not close the window.
    if (evento->key() == Qt::Key_Escape) {
        // Reached only when the dialog itself has focus; when a child has focus, the filter above
        // has already handled Escape.
        borraCampos();
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

DatosUsuario TFUsuarios::datos() const
{
    // Brace initialisation follows DatosUsuario's field order: nombre, apellido, usuario, clave,
    // claveRepetida.
    return {edtNOMBRE->text(), edtAPELLIDO->text(), edtUSUARIO->text(), edtPASS1->text(), edtPASS2->text()};
}

qint64 TFUsuarios::usuarioActual() const
{
    const int fila = grilla_->filaActual();
    // Also covers a current row left past the end after the query was reopened with fewer rows.
    if (fila < 0 || fila >= d_.qmyUSUARIOS.filas())
        return -1;
    return d_.qmyUSUARIOS.valor(fila, QStringLiteral("UsuarioID")).toLongLong();
}

void TFUsuarios::botALTAClick()
{
    using R = Usuarios::Resultado;
    // The confirmation question is asked inside alta, so the window only decides what the edits
    // look like afterwards.
    switch (Usuarios::alta(d_, prompts_, datos())) {
    case R::Hecho:
        borraCampos();
        break;
    case R::UsuarioExiste:
        edtUSUARIO->setFocus();
        break;
    case R::NombreExiste:
        // borraCampos puts focus on the first name; setting focus again afterwards moves it to the
        // surname.
        borraCampos();
        edtAPELLIDO->setFocus();
        break;
    default:
        // ClavesDistintas, Incompletos, TextoInvalido and Cancelado land here.
        break;   // the edits keep what was typed
    }
}

void TFUsuarios::botMODIFClick()
{
    const qint64 usuario = usuarioActual();
    // Without a current row nothing happens and no message is shown.
    if (usuario < 0)
        return;
    using R = Usuarios::Resultado;
    switch (Usuarios::modificar(d_, prompts_, usuario, datos())) {
    // Only the mismatched passwords are cleared, so the other typed values survive the retry.
    case R::ClavesDistintas:
        edtPASS1->clear();
        edtPASS2->clear();
        edtPASS1->setFocus();
        break;
    case R::Incompletos:
        break;
    default:
        // Hecho, TextoInvalido, Cancelado and NoExiste all return to the empty state.
        borraCampos();
        break;
    }
}

void TFUsuarios::botBAJAClick()
{
    const qint64 usuario = usuarioActual();
    if (usuario < 0)
        return;
    const Usuarios::Resultado r = Usuarios::baja(d_, prompts_, usuario);
    // NoExiste also resets, since the row is gone from the refreshed grid.
    if (r != Usuarios::Resultado::Cancelado)
        borraCampos();
}

void TFUsuarios::gridUSUARIOSCellClick()
{
    if (usuarioActual() >= 0)
        botBAJA->setEnabled(true);
}

void TFUsuarios::gridUSUARIOSDblClick()
{
    // The same bounds check as usuarioActual, done here because the row index itself is needed to
    // read the cells.
    const int fila = grilla_->filaActual();
    if (fila < 0 || fila >= d_.qmyUSUARIOS.filas())
        return;
    botMODIF->setEnabled(true);
    botBAJA->setEnabled(true);
    botALTA->setEnabled(false);
    const Consulta& q = d_.qmyUSUARIOS;
    edtAPELLIDO->setText(q.valor(fila, QStringLiteral("Apellido")).toString());
    edtNOMBRE->setText(q.valor(fila, QStringLiteral("Nombre")).toString());
    edtUSUARIO->setText(q.valor(fila, QStringLiteral("Usuario")).toString());
    // Both password edits get the stored Clave, so an unchanged password passes the equality check
    // in verificar.
    edtPASS1->setText(q.valor(fila, QStringLiteral("Clave")).toString());
    edtPASS2->setText(q.valor(fila, QStringLiteral("Clave")).toString());
}

void TFUsuarios::gridUSUARIOSTitleClick(int columna)
{
    grilla_->OrdenarGrilla(columna);
}
