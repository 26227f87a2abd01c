/*
 * Implements TFReportes, the report browser dialog: six filter lists with Filtrar and Exportar
 * Excel above a table over d_.qmyReportes, plus a hint line and a Seleccionar/Cancelar footer used
 * in selection mode. On the first show, FormShow fills every list and runs the query once. Filtrar
 * rebuilds the request from the lists and reopens ConsultaReportes, and Seleccionar's enabled
 * state follows the proxy's row count through model signals. ModoSeleccion hides the filters and
 * export, shrinks the window, and sets flags that reach the query through pedido. Accepting the
 * dialog needs a non-null CPID on the current row.
 */
#include "browse/UReportes.h"

#include "app/UAccion.h"
#include "browse/ExportarExcel.h"
#include "data/CursorEspera.h"
#include "data/UGrilla.h"
#include "data/datamodule.h"

#include <QComboBox>
#include <QStringListModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QCoreApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

// Shown above the grid only in correction selection mode.
const QString kAyudaLineaFiltro = QStringLiteral(
    "Utilice la primera línea, de fondo amarillo, para filtrar,  escriba la palabara, número o parte de ellos y "
    "pulse Enter para activar el filtro");

namespace {

using ConsultaReportes::Lista;

constexpr int kAltoFiltros = 97;
constexpr int kAltoAyuda = 24;
constexpr int kAltoPie = 41;
constexpr int kAnchoListaIzquierda = 145;
constexpr int kAnchoListaDerecha = 228;
// Outer size of the selection window; centrar keeps the outer width at kAnchoSeleccion once the
// frame is known.
constexpr int kAnchoSeleccion = 800;
constexpr int kAltoSeleccion = 560;
const QColor kColorFilasImpares(240, 250, 255);

// Cells with a one-pixel margin on each side (the item views add one pixel to this metric):
// a twelve-digit waybill number in the program's font needs all but three pixels of its
// 77-pixel column.
class EstiloGrillaAngosta : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Only the horizontal focus-frame margin changes; every other metric comes from the wrapped
    // style.
    int pixelMetric(PixelMetric metrica, const QStyleOption* opcion, const QWidget* control) const override
    {
        if (metrica == PM_FocusFrameHMargin)
            return 0;
        return QProxyStyle::pixelMetric(metrica, opcion, control);
    }
};

// One for the whole program: a widget does not own its style, which must outlive it.
QStyle* estiloGrillaAngosta()
{
    // The QPointer goes null if the application object, its parent, deletes the style, so a later
    // call builds a new one instead of returning a dangling pointer.
    static QPointer<QStyle> estilo;
    if (!estilo) {
        estilo = new EstiloGrillaAngosta;
        estilo->setParent(QCoreApplication::instance());
    }
    return estilo;
}

} // namespace

// exportador starts as ExportarExcel::exportar; butExportarClick calls whatever it holds.
TFReportes::TFReportes(Td& d, Prompts& prompts, QWidget* padre)
    : QDialog(padre), exportador(&ExportarExcel::exportar), d_(d), prompts_(prompts)
{
    setWindowTitle(QStringLiteral("Reportes"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(1024, 640);
    // The panels must exist before the layout below adds them.
    construirFiltros();
    construirGrilla();
    construirPie();

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(pnlFiltros);
    todo->addWidget(pnlAyuda);
    todo->addWidget(dbgReportes, 1);
    todo->addWidget(pnlInferior);

    // The hint and footer start hidden; ModoSeleccion shows the footer, and the hint only for
    // correction.
    pnlAyuda->hide();
    pnlInferior->hide();
    setWindowState(Qt::WindowMaximized);
}

void TFReportes::construirFiltros()
{
    pnlFiltros = new QWidget;
    pnlFiltros->setObjectName(QStringLiteral("pnlFiltros"));
    pnlFiltros->setFixedHeight(kAltoFiltros);
    auto* rejilla = new QGridLayout(pnlFiltros);
    rejilla->setContentsMargins(8, 6, 8, 6);
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(4);

    const auto nueva = [](int ancho) {
        auto* combo = new QComboBox;
        combo->setEditable(false);
        combo->setFixedWidth(ancho);
        // Lists of many thousand numbers: the width is fixed, so nothing measures the entries.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (auto* vista = qobject_cast<QListView*>(combo->view()))
            vista->setUniformItemSizes(true);
        combo->setMaxVisibleItems(20);
        return combo;
    };
    cmbTitular = nueva(kAnchoListaIzquierda);
    cmbCampana = nueva(kAnchoListaIzquierda);
    cmbGrano = nueva(kAnchoListaIzquierda);
    cmbProcedencia = nueva(kAnchoListaDerecha);
    cmbLugarDestino = nueva(kAnchoListaDerecha);
    cmbCP = nueva(kAnchoListaDerecha);
    // Lists 0–2 take label column 0 and combo column 1, lists 3–5 take columns 2 and 3, each on
    // row i % 3. Example: list 4 goes to row 1, with its label in column 2 and its combo in column
    // 3.
    for (int i = 0; i < ConsultaReportes::kCantidadListas; ++i) {
        QComboBox* combo = lista(Lista(i));
        auto* etiqueta = new QLabel(ConsultaReportes::descripcion(Lista(i)).etiqueta);
        etiqueta->setBuddy(combo);
        const int fila = i % 3;
        const int columna = i < 3 ? 0 : 2;
        rejilla->addWidget(etiqueta, fila, columna);
        rejilla->addWidget(combo, fila, columna + 1);
    }
    rejilla->setColumnMinimumWidth(2, 90);

    butFiltrar = new QPushButton(QStringLiteral("Filtrar"));
    butExportar = new QPushButton(QStringLiteral("Exportar Excel"));
    for (QPushButton* boton : {butFiltrar, butExportar}) {
        boton->setMinimumWidth(110);
        boton->setAutoDefault(false);
    }
    rejilla->addWidget(butFiltrar, 0, 4);
    rejilla->addWidget(butExportar, 1, 4);
    rejilla->setColumnMinimumWidth(3, kAnchoListaDerecha);
    // The stretch in the empty column 5 keeps the lists and buttons packed on the left.
    rejilla->setColumnStretch(5, 1);
    connect(butFiltrar, &QPushButton::clicked, this, accion(this, &TFReportes::butFiltrarClick));
    connect(butExportar, &QPushButton::clicked, this, accion(this, &TFReportes::butExportarClick));

    pnlAyuda = new QWidget;
    pnlAyuda->setObjectName(QStringLiteral("pnlAyuda"));
    pnlAyuda->setFixedHeight(kAltoAyuda);
    lblAyuda = new QLabel(kAyudaLineaFiltro);
    // The hint fits the 800-pixel selection window in the grid's small type and never widens it.
    lblAyuda->setFont(QFont(QStringLiteral("Arial"), 8));
    lblAyuda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* ayuda = new QHBoxLayout(pnlAyuda);
    ayuda->setContentsMargins(8, 0, 8, 0);
    ayuda->addWidget(lblAyuda);
}

void TFReportes::construirGrilla()
{
    dbgReportes = new QTableView;
    dbgReportes->setObjectName(QStringLiteral("dbgReportes"));
    grilla_ = new Grilla(dbgReportes, &d_.qmyReportes, ConsultaReportes::columnas());
    dbgReportes->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgReportes->horizontalHeader()->setSectionsMovable(true);
    dbgReportes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgReportes->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dbgReportes->setFrameShape(QFrame::NoFrame);
    grilla_->colorearFilasImpares(kColorFilasImpares);
    // Twelve-digit waybill numbers fit their 77-pixel column with the grid's narrow margins.
    dbgReportes->setStyle(estiloGrillaAngosta());
    // The grid sorts the fetched rows on a title click; the handler is the grid's.
    connect(grilla_->proxy(), &QAbstractItemModel::rowsInserted, this, &TFReportes::actualizarSeleccionar);
    // Together with the other three signals, these follow every change in the proxy's row count.
    connect(grilla_->proxy(), &QAbstractItemModel::rowsRemoved, this, &TFReportes::actualizarSeleccionar);
    connect(grilla_->proxy(), &QAbstractItemModel::layoutChanged, this, &TFReportes::actualizarSeleccionar);
    connect(grilla_->proxy(), &QAbstractItemModel::modelReset, this, &TFReportes::actualizarSeleccionar);
}

void TFReportes::construirPie()
{
    pnlInferior = new QWidget;
    pnlInferior->setObjectName(QStringLiteral("pnlInferior"));
    pnlInferior->setFixedHeight(kAltoPie);
    butSeleccionar = new QPushButton(QStringLiteral("Seleccionar"));
    butCancelar = new QPushButton(QStringLiteral("Cancelar"));
    // Default, so Enter in selection mode presses Seleccionar.
    butSeleccionar->setDefault(true);
    butCancelar->setAutoDefault(false);
    auto* pie = new QHBoxLayout(pnlInferior);
    pie->setContentsMargins(8, 6, 8, 6);
    pie->addStretch();
    pie->addWidget(butSeleccionar);
    pie->addWidget(butCancelar);
    connect(butSeleccionar, &QPushButton::clicked, this, accion(this, &TFReportes::butSeleccionarClick));
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFReportes::ModoSeleccion(Seleccion tipo, const QString& titular)
{
    // Only correction shows the filter line and its hint; the other mode keeps both hidden.
    const bool correccion = tipo == Seleccion::Correccion;
    setWindowTitle(correccion ? QStringLiteral("Seleccione la carta de porte a corregir")
                              : QStringLiteral("Seleccione la carta de porte a copiar"));
    if (correccion)
        grilla_->mostrarLineaFiltro();
    pnlAyuda->setVisible(correccion);
    modoSeleccion_ = true;
    // Stored for pedido, which passes it to the query together with the selection flag.
    titularSeleccion_ = titular;
    butExportar->hide();
    // The window leaves the maximized state first; a maximized window would ignore the resize
    // below.
    setWindowState(Qt::WindowNoState);
    pnlInferior->show();
    pnlFiltros->hide();
    resize(kAnchoSeleccion, kAltoSeleccion);
}

void TFReportes::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Centring runs after the base handler, once the window has a frame geometry.
    if (modoSeleccion_)
        centrar();
    // abierta_ is set inside FormShow, so the lists are filled and the query runs only on the
    // first show.
    if (!abierta_)
        ejecutarAccion([this] { FormShow(); });
}

// The outer width is the given one: the frame the desktop adds is taken off the inside.
void TFReportes::centrar()
{
    // Example: a desktop frame 16 pixels wide gives marco 16, so the inside is resized to 784 and
    // the outer width stays 800. While no frame is reported, marco is 0 and the size is left
    // alone.
    const int marco = frameGeometry().width() - geometry().width();
    if (marco > 0 && width() + marco != kAnchoSeleccion)
        resize(kAnchoSeleccion - marco, height());
    // screen() can be null, and then the window is not moved.
    if (const QScreen* pantalla = screen()) {
        QRect marcoVentana = frameGeometry();
        marcoVentana.moveCenter(pantalla->availableGeometry().center());
        move(marcoVentana.topLeft());
    }
}

QComboBox* TFReportes::lista(Lista lista) const
{
    switch (lista) {
    case Lista::Titular: return cmbTitular;
    case Lista::Campana: return cmbCampana;
    case Lista::Grano: return cmbGrano;
    case Lista::Procedencia: return cmbProcedencia;
    case Lista::LugarDestino: return cmbLugarDestino;
    case Lista::NumeroCP: return cmbCP;
    }
    // Reached only for a value outside the six enumerators.
    return nullptr;
}

void TFReportes::llenarLista(Lista cual)
{
    QComboBox* combo = lista(cual);
    const QStringList entradas = ConsultaReportes::entradas(d_, cual);
    // A plain list model: the number list holds every imported blank, and a combo's own
    // items would cost an object each.
    auto* modelo = qobject_cast<QStringListModel*>(combo->model());
    if (!modelo) {
        modelo = new QStringListModel(combo);
        combo->setModel(modelo);
    }
    modelo->setStringList(entradas);
    // Each fill starts the list on its first entry.
    combo->setCurrentIndex(0);
}

void TFReportes::FormShow()
{
    abierta_ = true;
    CursorEspera espera;
    for (int i = 0; i < ConsultaReportes::kCantidadListas; ++i)
        llenarLista(Lista(i));
    butFiltrarClick();
}

ConsultaReportes::Pedido TFReportes::pedido() const
{
    ConsultaReportes::Pedido p;
    p.seleccion = modoSeleccion_;
    p.titularSeleccion = titularSeleccion_;
    for (int i = 0; i < ConsultaReportes::kCantidadListas; ++i) {
        const QComboBox* combo = lista(Lista(i));
        // An empty list (index -1) or the kTodos entry leaves that slot unset.
        if (combo->currentIndex() >= 0 && combo->currentText() != ConsultaReportes::kTodos)
            p.filtros[std::size_t(i)] = combo->currentText();
    }
    return p;
}

void TFReportes::butFiltrarClick()
{
    CursorEspera espera;
    ConsultaReportes::abrir(d_, pedido());
    grilla_->seleccionarFila(-1);
    actualizarSeleccionar();
}

// "Seleccionar" needs a row to choose: disabled while the grid shows none.
void TFReportes::actualizarSeleccionar()
{
    butSeleccionar->setEnabled(grilla_->proxy()->rowCount() > 0);
}

void TFReportes::dbgReportesTitleClick(int columna)
{
    grilla_->OrdenarGrilla(columna);
}

void TFReportes::butSeleccionarClick()
{
    // Without a chosen CPID the dialog stays open and nothing is reported.
    if (!cpidElegido())
        return;
    accept();
}

std::optional<qint64> TFReportes::valorElegido(const QString& campo) const
{
    // The current row must fall inside the query's rows. A null field also gives nullopt, so
    // callers cannot tell a missing row from an empty value. Example: with no current row (-1),
    // the result is nullopt.
    const int fila = grilla_->filaActual();
    if (fila < 0 || fila >= d_.qmyReportes.filas())
        return std::nullopt;
    const QVariant valor = d_.qmyReportes.valor(fila, campo);
    if (valor.isNull())
        return std::nullopt;
    return valor.toLongLong();
}

std::optional<qint64> TFReportes::cpidElegido() const
{
    return valorElegido(QStringLiteral("CPID"));
}

std::optional<qint64> TFReportes::archivoElegido() const
{
    return valorElegido(QStringLiteral("CPArchivoID"));
}

// Columns follow the header's visual order and skip hidden sections. Example: with column 3
// dragged to the front and column 1 hidden, columnas becomes {3, 0, 2, …}. Rows come from the
// proxy's filasFuente, in the order the grid currently shows them.
TablaExportar TFReportes::tablaVisible() const
{
    const QHeaderView* encabezado = dbgReportes->horizontalHeader();
    QVector<int> columnas;
    for (int visual = 0; visual < encabezado->count(); ++visual) {
        const int logica = encabezado->logicalIndex(visual);
        if (!encabezado->isSectionHidden(logica))
            columnas << logica;
    }
    return ConsultaReportes::tablaExportar(*grilla_->modelo(), columnas, grilla_->proxy()->filasFuente());
}

void TFReportes::butExportarClick()
{
    // The table is captured before the exporter runs, so its dialogs cannot change what is
    // written.
    const TablaExportar tabla = tablaVisible();
    // Afterwards the grid is on its first row, in the column it was on.
    const auto alPrincipio = qScopeGuard([this] { grilla_->seleccionarFila(-1); });
    exportador(prompts_, tabla);
}
