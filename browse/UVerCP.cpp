/*
 * Builds the dialog that lists the blanks of one batch and lets the user give the blank of the
 * current row a status and an observation. The constructor lays out a top panel (status list,
 * observation edit, button) over a grid that Grilla binds to d_.qmyVerCP; abrir fills that query
 * through VerCP::abrir. A double click copies the row's stored status and observation into the
 * panel, and the button hands them, with the row's emitted mark, to VerCP::cambiarEstado.
 * Depending on the outcome it focuses a control or rereads the list and returns to the same blank.
 * Key presses of every control pass through eventFilter, so Escape clears the observation instead
 * of closing the dialog.
 */
#include "browse/UVerCP.h"

#include "app/UAccion.h"
#include "browse/VerCP.h"
#include "data/UGrilla.h"
#include "data/datamodule.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kAltoPanel = 65;
constexpr int kAnchoObservaciones = 490;
// Base colour painted behind the grid's cells; construirGrilla sets it on the grid's palette.
const QColor kColorFilasImpares(240, 250, 255);

// Tahoma where the system has it, else the program's Arial, at a height in pixels.
QFont letra(int pixeles, bool negrita = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Arial")});
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    return f;
}

} // namespace

TFVerCP::TFVerCP(Td& d, Prompts& prompts, QWidget* padre)
    : QDialog(padre), d_(d), prompts_(prompts)
{
    setWindowTitle(QStringLiteral("Cartas de Porte del archivo"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setFont(letra(11));
    construirPanel();
    construirGrilla();
    // Adding Panel1 and gridCP to this layout makes them children of the dialog; the filter loop
    // below depends on it, since findChildren only reaches controls already parented, and any
    // control added later gets no Escape handling.
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(Panel1);
    todo->addWidget(gridCP, 1);
    resize(800, 456);

    // The window sees every key before its controls (Escape empties the observation).
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);

    connect(sButton1, &QPushButton::clicked, this, accion(this, &TFVerCP::sButton1Click));
    connect(gridCP, &QTableView::doubleClicked, this, accion([this] { gridCPDblClick(); }));
}

void TFVerCP::construirPanel()
{
    Panel1 = new QWidget;
    Panel1->setFixedHeight(kAltoPanel);
    lblEstado = new QLabel(QStringLiteral("Estado:"));
    lblObservaciones = new QLabel(QStringLiteral("Observaciones:"));
    for (QLabel* rotulo : {lblEstado, lblObservaciones})
        rotulo->setFont(letra(13, true));
    cmbEstado = new QComboBox;
    cmbEstado->addItems(VerCP::entradasEstado());
    // As many visible entries as there are, so all four show without a scroll bar.
    cmbEstado->setMaxVisibleItems(cmbEstado->count());
    // Nothing chosen at first: until the user picks an entry or double-clicks a row, the button
    // gets Cambio::SinEstado back.
    cmbEstado->setCurrentIndex(-1);
    cmbEstado->setMinimumWidth(145);
    lblEstado->setBuddy(cmbEstado);
    edtOBS = new QLineEdit;
    edtOBS->setFixedWidth(kAnchoObservaciones);
    lblObservaciones->setBuddy(edtOBS);
    sButton1 = new QPushButton(QStringLiteral("Cambiar estado"));
    // Without auto-default the button does not become the dialog's default, so Enter in the
    // observation edit does not start a status change.
    sButton1->setAutoDefault(false);
    sButton1->setMinimumWidth(110);

    // Stacks a label over its control with a 2-pixel gap; the row places the two stacks side by
    // side.
    auto columna = [](QLabel* rotulo, QWidget* control) {
        auto* c = new QVBoxLayout;
        c->setSpacing(2);
        c->addWidget(rotulo);
        c->addWidget(control);
        return c;
    };
    auto* fila = new QHBoxLayout(Panel1);
    fila->setContentsMargins(8, 6, 8, 8);
    fila->setSpacing(12);
    fila->addLayout(columna(lblEstado, cmbEstado));
    fila->addLayout(columna(lblObservaciones, edtOBS));
    fila->addStretch();
    // Bottom-aligned so the button lines up with the list and the edit rather than with their
    // labels.
    fila->addWidget(sButton1, 0, Qt::AlignBottom);
}

void TFVerCP::construirGrilla()
{
    gridCP = new QTableView;
    grilla_ = new Grilla(gridCP, &d_.qmyVerCP, VerCP::columnas());
    gridCP->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    gridCP->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette paleta = gridCP->palette();
    paleta.setColor(QPalette::Base, kColorFilasImpares);
    // The selected row stays marked while the focus is in the status list or the edit.
    for (const QPalette::ColorRole rol : {QPalette::Highlight, QPalette::HighlightedText})
        paleta.setColor(QPalette::Inactive, rol, paleta.color(QPalette::Active, rol));
    gridCP->setPalette(paleta);
}

void TFVerCP::abrir(qint64 archivoID)
{
    VerCP::abrir(d_, archivoID);
    grilla_->seleccionarFila(-1);
}

void TFVerCP::centrarEnPantalla()
{
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect area = pantalla->availableGeometry();
    // Example: an available area of 1920×1040 at the origin and the 800×456 window give x = 560
    // and y = 292.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

qint64 TFVerCP::blancoActual() const
{
    const int fila = grilla_->filaActual();
    // Covers both no current row (-1) and a row index beyond the query after it was reread.
    if (fila < 0 || fila >= d_.qmyVerCP.filas())
        return -1;
    return d_.qmyVerCP.valor(fila, QStringLiteral("CPxArchivoID")).toLongLong();
}

bool TFVerCP::FormKeyPress(QKeyEvent* evento)
{
    // Any other key returns false and goes on to the control or the dialog as usual.
    if (evento->key() != Qt::Key_Escape)
        return false;
    edtOBS->clear();
    return true;
}

bool TFVerCP::eventFilter(QObject* objeto, QEvent* evento)
{
    // An open drop-down list is a window of its own: Escape closes it as usual.
    const auto* control = qobject_cast<QWidget*>(objeto);
    // Returning true stops the event here, so the focused control never receives the Escape.
    if (evento->type() == QEvent::KeyPress && control && control->window() == this
        && FormKeyPress(static_cast<QKeyEvent*>(evento)))
        return true;
    return QDialog::eventFilter(objeto, evento);
}

void TFVerCP::keyPressEvent(QKeyEvent* evento)
{
    // Escape does not close the window: it is closed with its title-bar button.
    if (FormKeyPress(evento)) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFVerCP::gridCPDblClick()
{
    const int fila = grilla_->filaActual();
    if (fila < 0 || fila >= d_.qmyVerCP.filas())
        return;
    // entradaDeCodigo turns a stored code into its list entry, e.g. 1 shows "Vencida"; no status
    // (-1) or an unknown code leaves the list with nothing chosen.
    cmbEstado->setCurrentIndex(VerCP::entradaDeCodigo(d_.qmyVerCP.valor(fila, QStringLiteral("CPxArchivoEstado")).toInt()));
    edtOBS->setText(d_.qmyVerCP.valor(fila, QStringLiteral("Observaciones")).toString());
}

void TFVerCP::gridCPTitleClick(int columna)
{
    grilla_->OrdenarGrilla(columna);
}

void TFVerCP::sButton1Click()
{
    const qint64 blanco = blancoActual();
    // An empty list has no blank to act on.
    if (blanco < 0)
        return;
    using C = VerCP::Cambio;
    // The emitted mark the list shows: another program may have emitted on the blank since.
    const bool emitidaVista =
        d_.qmyVerCP.valor(grilla_->filaActual(), QStringLiteral("CPxArchivoProcesada")).toBool();
    // SinEstado opens the status list, Rechazado sends the focus back to the edit, NoConfirmado
    // leaves everything as it is; the last three reread, because the stored row changed, vanished
    // or was emitted on.
    switch (VerCP::cambiarEstado(d_, prompts_, blanco, emitidaVista, cmbEstado->currentIndex(), edtOBS->text())) {
    case C::SinEstado:
        cmbEstado->setFocus();
        cmbEstado->showPopup();
        return;
    case C::Rechazado:
        edtOBS->setFocus();
        return;
    case C::NoConfirmado:
        return;
    case C::Inexistente:
    case C::EmitidaMientrasTanto:
    case C::Hecho:
        releer(blanco);
        return;
    }
}

void TFVerCP::releer(qint64 blancoID)
{
    // The query is run again, then the blank is sought by its key, since its row position may have
    // moved.
    d_.Refrescar(d_.qmyVerCP);
    grilla_->seleccionarPorValor(QStringLiteral("CPxArchivoID"), blancoID);
}
