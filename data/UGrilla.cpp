/*
 * Grilla ties a QTableView to a ModeloGrilla over a Consulta through a ProxyGrilla and installs
 * EncabezadoConBandas as its header. A title click reaches OrdenarGrilla, which sorts the proxy
 * and keeps the current row. A filter cell's text reaches the proxy's per-column filter through
 * the header's filtroPedido. Row numbers that Grilla takes and returns are query rows, mapped
 * through the proxy each time. The header paints an optional band row, the title row and an
 * optional row of filter cells.
 */
#include "data/UGrilla.h"

#include "data/Consulta.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace {
const QColor kGrisClaro(0xE0, 0xE0, 0xE0);
const QColor kColorFilasImpares(0xF0, 0xFB, 0xFF);
constexpr int kAltoFila = 17;
constexpr int kAltoLinea = 24;   // the title row, and the band row above it
constexpr int kPuntosLetra = 8;
const QString kEstiloCeldaFiltro = QStringLiteral(
    "QLineEdit { background-color: #FFFF00; color: black; border: none; border-right: 1px solid #A0A0A0;"
    " border-bottom: 1px solid #A0A0A0; padding: 0 2px; }");
} // namespace

void CeldaFiltro::keyPressEvent(QKeyEvent* evento)
{
    // Enter hands the whole text over as a filter request and stops the event here; every other
    // key edits the text as usual.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        emit filtroPedido(text());
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

EncabezadoConBandas::EncabezadoConBandas(QWidget* padre)
    : QHeaderView(Qt::Horizontal, padre), colorTitulos_(kGrisClaro)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void EncabezadoConBandas::setColorTitulos(const QColor& color)
{
    colorTitulos_ = color;
    viewport()->update();
}

QString EncabezadoConBandas::bandaDe(int seccion) const
{
    return model()->headerData(seccion, Qt::Horizontal, ModeloGrilla::RolBanda).toString();
}

bool EncabezadoConBandas::hayBandas() const
{
    // One section with a band text is enough to make the header two lines tall for every section.
    if (!model())
        return false;
    for (int i = 0; i < count(); ++i)
        if (!bandaDe(i).isEmpty())
            return true;
    return false;
}

QSize EncabezadoConBandas::sizeHint() const
{
    QSize tamano = QHeaderView::sizeHint();
    // Example: bands plus the filter line give 24 + 24 + 24 = 72 pixels; with neither the height
    // is 24.
    tamano.setHeight((hayBandas() ? 2 * kAltoLinea : kAltoLinea) + (lineaFiltro_ ? kAltoLinea : 0));
    return tamano;
}

void EncabezadoConBandas::setLineaFiltro(bool visible)
{
    // The early return and UniqueConnection keep repeated calls from connecting twice; turning the
    // line off deletes the cells but leaves the connections, whose handlers then find no cells.
    if (visible == lineaFiltro_)
        return;
    lineaFiltro_ = visible;
    if (visible) {
        connect(this, &QHeaderView::sectionCountChanged, this, &EncabezadoConBandas::crearCeldas, Qt::UniqueConnection);
        connect(this, &QHeaderView::sectionResized, this, &EncabezadoConBandas::ubicarCeldas, Qt::UniqueConnection);
        connect(this, &QHeaderView::sectionMoved, this, &EncabezadoConBandas::ubicarCeldas, Qt::UniqueConnection);
        connect(this, &QHeaderView::geometriesChanged, this, &EncabezadoConBandas::ubicarCeldas, Qt::UniqueConnection);
    }
    crearCeldas();
    updateGeometry();
    viewport()->update();
}

CeldaFiltro* EncabezadoConBandas::celdaFiltro(int seccion) const
{
    return seccion >= 0 && seccion < celdas_.size() ? celdas_.at(seccion) : nullptr;
}

// The cells are children of the viewport, so that they scroll with the titles.
void EncabezadoConBandas::crearCeldas()
{
    // Cells are kept one per logical section and indexed by it; extra ones are deleted from the
    // end and missing ones appended.
    const int cantidad = lineaFiltro_ ? count() : 0;
    while (celdas_.size() > cantidad)
        delete celdas_.takeLast();
    while (celdas_.size() < cantidad) {
        const int seccion = int(celdas_.size());
        auto* celda = new CeldaFiltro(viewport());
        celda->setObjectName(QStringLiteral("filtro%1").arg(seccion));
        celda->setFont(font());
        celda->setStyleSheet(kEstiloCeldaFiltro);
        // The section number is captured when the cell is made, so cell i always asks for the
        // filter of logical section i.
        connect(celda, &CeldaFiltro::filtroPedido, this, [this, seccion](const QString& texto) {
            emit filtroPedido(seccion, texto);
        });
        // Emptying a cell removes its filter at once, without waiting for Enter.
        connect(celda, &QLineEdit::textChanged, this, [this, seccion](const QString& texto) {
            if (texto.isEmpty())
                emit filtroPedido(seccion, texto);
        });
        celda->show();
        celdas_ << celda;
    }
    ubicarCeldas();
}

void EncabezadoConBandas::ubicarCeldas()
{
    // The cells fill the bottom 24 pixels of the header; sectionViewportPosition follows scrolling
    // and moved sections, and a hidden section hides its cell.
    const int arriba = viewport()->height() - kAltoLinea;
    for (int seccion = 0; seccion < celdas_.size(); ++seccion) {
        CeldaFiltro* celda = celdas_.at(seccion);
        celda->setVisible(!isSectionHidden(seccion));
        celda->setGeometry(sectionViewportPosition(seccion), arriba, sectionSize(seccion), kAltoLinea);
    }
}

void EncabezadoConBandas::resizeEvent(QResizeEvent* evento)
{
    QHeaderView::resizeEvent(evento);
    ubicarCeldas();
}

// The band of a section, placed from the section's own rectangle: the widths of the
// visible neighbours that share its band (in the order shown) extend it on both sides.
EncabezadoConBandas::Banda EncabezadoConBandas::bandaDeSeccion(int seccion, const QRect& rect) const
{
    // Example: visible sections A, B, C under band X, each 50 wide: for B the area starts 50 left
    // of B and is 150 wide, neither first nor last; for A it starts at A, and A is first.
    Banda banda{bandaDe(seccion), {}, true, true};
    if (banda.texto.isEmpty())
        return banda;
    const auto anchoVecinos = [&](int paso) {
        int ancho = 0;
        // Hidden sections are passed over without ending the run; a different band, an empty one
        // included, ends it.
        for (int v = visualIndex(seccion) + paso; v >= 0 && v < count(); v += paso) {
            const int logica = logicalIndex(v);
            if (isSectionHidden(logica))
                continue;
            if (bandaDe(logica) != banda.texto)
                break;
            ancho += sectionSize(logica);
        }
        return ancho;
    };
    const int antes = anchoVecinos(-1);
    const int despues = anchoVecinos(1);
    banda.area = QRect(rect.left() - antes, rect.top(), antes + rect.width() + despues, kAltoLinea);
    banda.primera = antes == 0;
    banda.ultima = despues == 0;
    return banda;
}

// A section without band is one framed cell; under a band only the title row is framed
// per section, and the band row gets its side lines only where the band begins and ends.
void EncabezadoConBandas::dibujarBordes(QPainter* pintor, const QRect& rect, const Banda& banda) const
{
    pintor->setPen(palette().color(QPalette::Dark));
    if (banda.texto.isEmpty()) {
        pintor->drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    const int pie = rect.top() + kAltoLinea;
    // Under a band the title row below pie gets a full frame, while the band row gets only its top
    // line here.
    pintor->drawRect(QRect(rect.left(), pie, rect.width(), rect.bottom() - pie + 1).adjusted(0, 0, -1, -1));
    pintor->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    if (banda.primera)
        pintor->drawLine(rect.left(), rect.top(), rect.left(), pie);
    if (banda.ultima)
        pintor->drawLine(rect.right(), rect.top(), rect.right(), pie);
}

void EncabezadoConBandas::dibujarIndicador(QPainter* pintor, const QRect& areaTitulo, QRect& areaTexto,
                                           int seccion) const
{
    if (!isSortIndicatorShown() || sortIndicatorSection() != seccion)
        return;
    // The 6-pixel triangle sits 10 pixels left of the title's right edge and points up for
    // ascending; the title text then ends 2 pixels before it.
    const int x = areaTitulo.right() - 10;
    const int y = areaTitulo.center().y();
    QPolygon flecha;
    if (sortIndicatorOrder() == Qt::AscendingOrder)
        flecha << QPoint(x, y + 3) << QPoint(x + 6, y + 3) << QPoint(x + 3, y - 3);
    else
        flecha << QPoint(x, y - 3) << QPoint(x + 6, y - 3) << QPoint(x + 3, y + 3);
    pintor->setBrush(Qt::black);
    pintor->drawPolygon(flecha);
    areaTexto.setRight(x - 2);
}

// Every section paints its share of the band: the band text is laid out over the whole
// band and clipped to the section, so the shares join into one heading.
void EncabezadoConBandas::paintSection(QPainter* pintor, const QRect& seccionEntera, int seccion) const
{
    // The filter line's cells cover the bottom of the section.
    QRect rect = seccionEntera;
    // When the shortened rectangle is too small to be valid, the section paints nothing.
    if (lineaFiltro_)
        rect.setBottom(rect.bottom() - kAltoLinea);
    if (!rect.isValid())
        return;
    pintor->save();
    pintor->setClipRect(rect);
    pintor->fillRect(rect, colorTitulos_);
    const Banda banda = bandaDeSeccion(seccion, rect);
    dibujarBordes(pintor, rect, banda);
    QRect areaTitulo = rect;
    pintor->setPen(Qt::black);
    if (!banda.texto.isEmpty()) {
        pintor->drawText(banda.area.adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap, banda.texto);
        areaTitulo.setTop(rect.top() + kAltoLinea);
    }
    const QString titulo = model()->headerData(seccion, Qt::Horizontal, Qt::DisplayRole).toString();
    QRect areaTexto = areaTitulo.adjusted(3, 1, -3, -1);
    dibujarIndicador(pintor, areaTitulo, areaTexto, seccion);
    pintor->drawText(areaTexto, Qt::AlignCenter | Qt::TextWordWrap, titulo);
    pintor->restore();
}

Grilla::Grilla(QTableView* vista, Consulta* consulta, QVector<ColumnaGrilla> columnas)
    : QObject(vista), vista_(vista)
{
    // The model and the proxy are children of this Grilla, which is itself a child of the view and
    // goes away with it.
    modelo_ = new ModeloGrilla(consulta, std::move(columnas), this);
    proxy_ = new ProxyGrilla(this);
    proxy_->setSourceModel(modelo_);
    // The sort reads the stored values of RolOrden, as calcularRangos does; the case and locale
    // settings count only when the proxy uses its own comparison.
    proxy_->setSortRole(ModeloGrilla::RolOrden);
    proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setSortLocaleAware(true);
    // Source changes do not re-sort or refilter on their own; the order changes only through
    // OrdenarGrilla and olvidarOrden.
    proxy_->setDynamicSortFilter(false);

    encabezado_ = new EncabezadoConBandas(vista_);
    vista_->setHorizontalHeader(encabezado_);
    vista_->setModel(proxy_);
    vista_->setSortingEnabled(false);
    vista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista_->setWordWrap(false);
    // The widths of the columns are given for the small type of the grids.
    QFont letra(QStringLiteral("Arial"), kPuntosLetra);
    vista_->setFont(letra);
    encabezado_->setFont(letra);
    vista_->setAlternatingRowColors(true);

    // Qt paints rows 0, 2, ... with Base and the others with AlternateBase, so the first, third,
    // ... rows shown get the light blue and the rest the window colour.
    QPalette paleta = vista_->palette();
    paleta.setColor(QPalette::AlternateBase, paleta.color(QPalette::Window));
    paleta.setColor(QPalette::Base, kColorFilasImpares);
    vista_->setPalette(paleta);

    vista_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vista_->verticalHeader()->setMinimumSectionSize(kAltoFila);
    vista_->verticalHeader()->setDefaultSectionSize(kAltoFila);
    vista_->verticalHeader()->setFixedWidth(12);
    vista_->verticalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; border: 1px solid #A0A0A0; color: transparent; }")
            .arg(kGrisClaro.name()));
    // The height is fixed from the size hint, which already counts the band row when the model has
    // bands.
    encabezado_->setFixedHeight(encabezado_->sizeHint().height());
    for (int i = 0; i < modelo_->columnCount(); ++i)
        vista_->setColumnWidth(i, modelo_->columnas().at(i).ancho);

    connect(encabezado_, &QHeaderView::sectionClicked, this, [this](int columna) { OrdenarGrilla(columna); });
    // A rebuilt dataset drops the sort: the rows come back in the query's order.
    connect(modelo_, &QAbstractItemModel::modelReset, this, &Grilla::olvidarOrden);
}

void Grilla::mostrarLineaFiltro()
{
    if (encabezado_->lineaFiltro())
        return;
    encabezado_->setLineaFiltro(true);
    encabezado_->setFixedHeight(encabezado_->sizeHint().height());
    connect(encabezado_, &EncabezadoConBandas::filtroPedido, this, [this](int columna, const QString& texto) {
        // Compared before the filter is set: a real change moves the selection to the first row
        // shown, while Enter on an unchanged text leaves it where it is.
        const bool cambia = proxy_->filtroColumna(columna) != texto;
        proxy_->setFiltroColumna(columna, texto);
        if (cambia)
            seleccionarFila(-1);
    });
}

void Grilla::colorearFilasImpares(const QColor& color)
{
    proxy_->setColorFilasImpares(color);
    // The proxy's BackgroundRole takes over from the palette's alternation, and Base falls back to
    // the window colour for the other rows.
    vista_->setAlternatingRowColors(false);
    QPalette paleta = vista_->palette();
    paleta.setColor(QPalette::Base, paleta.color(QPalette::Window));
    vista_->setPalette(paleta);
}

// Puts the header's indicator back to the grid's own column and order.
void Grilla::mostrarOrden()
{
    encabezado_->setSortIndicatorShown(columnaOrden_ >= 0);
    if (columnaOrden_ >= 0)
        encabezado_->setSortIndicator(columnaOrden_, orden_);
}

void Grilla::olvidarOrden()
{
    columnaOrden_ = -1;
    // sort(-1) makes the proxy show the source's order again, and calcularRangos clears the ranks
    // for it.
    proxy_->sort(-1);
    mostrarOrden();
}

bool Grilla::OrdenarGrilla(int columna)
{
    // A calculated column, or one outside the model, is refused with a beep, and the indicator is
    // set back to the grid's state.
    if (modelo_->esCalculada(columna) || columna < 0 || columna >= modelo_->columnCount()) {
        QApplication::beep();
        mostrarOrden();
        return false;
    }
    const int actual = filaActual();
    // Example: the first click on a column sorts descending, a second click ascending, a third
    // descending again; a click on another column starts at descending.
    const bool descendente = columnaOrden_ == columna && orden_ == Qt::DescendingOrder;
    columnaOrden_ = columna;
    orden_ = descendente ? Qt::AscendingOrder : Qt::DescendingOrder;
    mostrarOrden();
    proxy_->sort(columnaOrden_, orden_);
    // The query row that was current before the sort is selected again at its new place.
    if (actual >= 0)
        seleccionarFila(actual);
    return true;
}

int Grilla::filaActual() const
{
    // The answer is a query row, or -1 without a selection model or a current index.
    const QModelIndex actual = vista_->selectionModel() ? vista_->selectionModel()->currentIndex() : QModelIndex();
    if (!actual.isValid())
        return -1;
    return proxy_->mapToSource(actual).row();
}

void Grilla::seleccionarFila(int filaConsulta)
{
    if (modelo_->rowCount() == 0)
        return;
    // Out-of-range rows, -1 included, mean the first row shown; when filters hide every row the
    // index stays invalid and the selection is cleared.
    if (filaConsulta < 0 || filaConsulta >= modelo_->rowCount())
        filaConsulta = proxy_->mapToSource(proxy_->index(0, 0)).row();
    // A grid that selects cells keeps the column the user is on.
    const bool filas = vista_->selectionBehavior() == QAbstractItemView::SelectRows;
    const QModelIndex actual = vista_->selectionModel()->currentIndex();
    const int columna = !filas && actual.isValid() ? actual.column() : vista_->horizontalHeader()->logicalIndex(0);
    const QModelIndex indice = proxy_->mapFromSource(modelo_->index(filaConsulta, std::max(columna, 0)));
    QItemSelectionModel::SelectionFlags modo = QItemSelectionModel::ClearAndSelect;
    if (filas)
        modo |= QItemSelectionModel::Rows;
    vista_->selectionModel()->setCurrentIndex(indice, modo);
    // A row hidden by a filter maps to no proxy index, so it is selected away without scrolling.
    if (indice.isValid())
        vista_->scrollTo(indice);
}

void Grilla::seleccionarPorValor(const QString& campo, const QVariant& valor)
{
    Consulta* consulta = modelo_->consulta();
    const int columna = consulta->indiceCampo(campo);
    // Scans the query's rows in order and selects the first whose value is equal; an unknown field
    // or an invalid value goes straight to the first row shown.
    for (int i = 0; columna >= 0 && valor.isValid() && i < consulta->filas(); ++i) {
        if (consulta->valor(i, columna) == valor) {
            seleccionarFila(i);
            return;
        }
    }
    seleccionarFila(-1);
}
