/*
 * Shows a FuentePaginas one page at a time as an image inside a scroll area, with page and zoom
 * controls. The constructor builds the toolbar, wires the buttons through accion and draws the
 * first page. irAPagina and setZoom only clamp their argument and call mostrar. mostrar is the one
 * place that refreshes the page label, the enabled state of the buttons, the zoom combo and the
 * drawn page. Every page and zoom change, from a button, the combo or a key, ends in one of these
 * two methods.
 */
#include "editor/UVistaPrevia.h"

#include "app/UAccion.h"
#include "data/CursorEspera.h"
#include "data/Paginas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

// The steps must stay ascending: setZoom clamps to first() and last(), and the zoom buttons walk
// the list in order to find the next step below or above the current zoom.
const QList<int>& pasosZoomVistaPrevia()
{
    static const QList<int> pasos{25, 50, 75, 100, 125, 150, 200, 300, 400};
    return pasos;
}

namespace {

// With auto-default off, a focused button does not become the dialog's default, so Enter does not
// press it.
QPushButton* boton(const QString& texto, const QString& ayuda)
{
    auto* b = new QPushButton(texto);
    b->setToolTip(ayuda);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFVistaPrevia::TFVistaPrevia(const FuentePaginas& paginas, Prompts& prompts, Opciones opciones, QWidget* padre)
    : QDialog(padre), paginas_(paginas), prompts_(prompts), opciones_(std::move(opciones))
{
    setWindowTitle(opciones_.titulo.isEmpty() ? QStringLiteral("Vista previa") : opciones_.titulo);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    butPrimera = boton(QStringLiteral("|<"), QStringLiteral("Primera página"));
    butAnterior = boton(QStringLiteral("<"), QStringLiteral("Página anterior"));
    lblPagina = new QLabel;
    butSiguiente = boton(QStringLiteral(">"), QStringLiteral("Página siguiente"));
    butUltima = boton(QStringLiteral(">|"), QStringLiteral("Última página"));
    butAlejar = boton(QStringLiteral("-"), QStringLiteral("Alejar"));
    cmbZoom = new QComboBox;
    for (int paso : pasosZoomVistaPrevia())
        cmbZoom->addItem(QStringLiteral("%1 %").arg(paso), paso);
    cmbZoom->setToolTip(QStringLiteral("Zoom"));
    butAcercar = boton(QStringLiteral("+"), QStringLiteral("Acercar"));
    butImprimir = boton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    butExportar = boton(QStringLiteral("Exportar PDF"), QStringLiteral("Exportar a un archivo PDF"));
    butCerrar = boton(QStringLiteral("Cerrar"), QStringLiteral("Cerrar la vista previa"));
    // Print and export show only when the options ask for them; export shows whenever an
    // exportarPdf function is set.
    butImprimir->setVisible(opciones_.imprimir);
    butExportar->setVisible(bool(opciones_.exportarPdf));

    lblHoja = new QLabel;
    lblHoja->setAlignment(Qt::AlignCenter);
    desplazamiento = new QScrollArea;
    desplazamiento->setWidget(lblHoja);
    desplazamiento->setWidgetResizable(true);
    desplazamiento->setAlignment(Qt::AlignCenter);
    desplazamiento->setBackgroundRole(QPalette::Dark);

    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{butPrimera, butAnterior, lblPagina, butSiguiente, butUltima})
        barra->addWidget(w);
    barra->addSpacing(16);
    for (QWidget* w : std::initializer_list<QWidget*>{butAlejar, cmbZoom, butAcercar})
        barra->addWidget(w);
    barra->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{butImprimir, butExportar, butCerrar})
        barra->addWidget(w);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(barra);
    todo->addWidget(desplazamiento, 1);

    connect(butPrimera, &QPushButton::clicked, this, accion([this] { irAPagina(0); }));
    connect(butAnterior, &QPushButton::clicked, this, accion([this] { irAPagina(pagina_ - 1); }));
    connect(butSiguiente, &QPushButton::clicked, this, accion([this] { irAPagina(pagina_ + 1); }));
    connect(butUltima, &QPushButton::clicked, this, accion([this] { irAPagina(paginas_.cantidad() - 1); }));
    // Alejar walks the steps from the largest down and takes the first one below the current zoom.
    // For example, 110 % goes to 100; at 25 none is found and nothing changes.
    connect(butAlejar, &QPushButton::clicked, this, accion([this] {
        const QList<int>& pasos = pasosZoomVistaPrevia();
        for (auto it = pasos.crbegin(); it != pasos.crend(); ++it)
            if (*it < zoom_)
                return setZoom(*it);
    }));
    // Acercar takes the first step above the current zoom, e.g. 100 goes to 125; at 400 nothing
    // changes.
    connect(butAcercar, &QPushButton::clicked, this, accion([this] {
        for (int paso : pasosZoomVistaPrevia())
            if (paso > zoom_)
                return setZoom(paso);
    }));
    // The combo holds each step's percent as item data, so the chosen index maps straight to a
    // zoom.
    connect(cmbZoom, &QComboBox::activated, this,
            [this](int indice) { ejecutarAccion([&] { setZoom(cmbZoom->itemData(indice).toInt()); }); });
    connect(butImprimir, &QPushButton::clicked, this, accion(this, &TFVistaPrevia::butImprimirClick));
    connect(butExportar, &QPushButton::clicked, this, accion(this, &TFVistaPrevia::butExportarClick));
    connect(butCerrar, &QPushButton::clicked, this, &QDialog::accept);

    resize(900, 760);
    // Drawing here makes the dialog open on page 1 at 100 % with no further call.
    mostrar();
}

void TFVistaPrevia::irAPagina(int pagina)
{
    // Out-of-range pages are clamped, so Previous on page 0 stays at 0; qMax keeps the upper bound
    // at 0 when there are no pages.
    pagina_ = qBound(0, pagina, qMax(0, paginas_.cantidad() - 1));
    mostrar();
}

void TFVistaPrevia::setZoom(int porciento)
{
    const QList<int>& pasos = pasosZoomVistaPrevia();
    // A value between steps, e.g. 110, is kept as given; only the ends are clamped to the first
    // and last step.
    zoom_ = qBound(pasos.first(), porciento, pasos.last());
    mostrar();
}

void TFVistaPrevia::mostrar()
{
    const int cantidad = paginas_.cantidad();
    lblPagina->setText(cantidad == 0 ? QStringLiteral("Sin páginas")
                                     : QStringLiteral("Página %1 de %2").arg(pagina_ + 1).arg(cantidad));
    butPrimera->setEnabled(pagina_ > 0);
    butAnterior->setEnabled(pagina_ > 0);
    // With 3 pages on page index 2, 2 + 1 < 3 is false, so both forward buttons are disabled on
    // the last page.
    butSiguiente->setEnabled(pagina_ + 1 < cantidad);
    butUltima->setEnabled(pagina_ + 1 < cantidad);
    butAlejar->setEnabled(zoom_ > pasosZoomVistaPrevia().first());
    butAcercar->setEnabled(zoom_ < pasosZoomVistaPrevia().last());
    // A zoom that is not a step leaves the combo on its previous entry.
    const int indice = cmbZoom->findData(zoom_);
    if (indice >= 0)
        cmbZoom->setCurrentIndex(indice);
    butImprimir->setEnabled(cantidad > 0);
    butExportar->setEnabled(cantidad > 0);
    // With no pages the sheet is cleared and nothing is drawn; print and export are already
    // disabled above.
    if (cantidad == 0) {
        lblHoja->clear();
        return;
    }
    CursorEspera espera;
    const qreal escala = zoom_ / 100.0;
    const qreal pantalla = devicePixelRatioF();
    // The page size is scaled by the zoom and then by the screen's pixel ratio for the image. For
    // example, a 600×800 page at 150 % on a ratio-2 screen gives an 1800×2400 image, shown at
    // 900×1200 logical pixels.
    const QSizeF tamanio = paginas_.tamanio(pagina_) * escala;
    QImage imagen(qCeil(tamanio.width() * pantalla), qCeil(tamanio.height() * pantalla), QImage::Format_RGB32);
    imagen.setDevicePixelRatio(pantalla);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The painter is scaled only by the zoom, since the image's device pixel ratio already covers
    // the screen factor; dibujar draws in page units.
    pintor.scale(escala, escala);
    paginas_.dibujar(pintor, pagina_);
    // The painter must end before the image becomes the label's pixmap.
    pintor.end();
    lblHoja->setPixmap(QPixmap::fromImage(imagen));
}

void TFVistaPrevia::butImprimirClick()
{
    prompts_.imprimir(windowTitle(), paginas_);
}

void TFVistaPrevia::butExportarClick()
{
    const QString ruta = prompts_.elegirArchivoGuardar(opciones_.dialogoExportar);
    // An empty path returns without writing or opening anything.
    if (ruta.isEmpty())
        return;
    {
        CursorEspera espera;
        opciones_.exportarPdf(ruta);
    }
    prompts_.abrirConEscritorio(ruta);
}

void TFVistaPrevia::keyPressEvent(QKeyEvent* evento)
{
    // Page keys go through irAPagina and clamp like the buttons. Plus and minus click the zoom
    // buttons, which do nothing while disabled at the ends. Other keys go to QDialog.
    switch (evento->key()) {
    case Qt::Key_PageDown: return irAPagina(pagina_ + 1);
    case Qt::Key_PageUp: return irAPagina(pagina_ - 1);
    case Qt::Key_Home: return irAPagina(0);
    case Qt::Key_End: return irAPagina(paginas_.cantidad() - 1);
    case Qt::Key_Plus: return butAcercar->click();
    case Qt::Key_Minus: return butAlejar->click();
    default: QDialog::keyPressEvent(evento);
    }
}
