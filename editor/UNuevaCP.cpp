/*
 * Builds a fixed-size dialog for entering a waybill, laid out as four tabbed pages of white
 * captioned boxes with a top panel (number, date, CTG) and a bottom panel of actions. Small
 * control subclasses turn popup closing, Enter and focus loss into queued signals. conectar wires
 * those signals to handlers that look up CUITs and addresses, offer to add unknown entries and
 * fill the related fields. FormShow runs once on first show to fill the blank-number list, the
 * titular and every list, and loads a waybill for correction when CPID is nonzero. datos gathers
 * every field into a DatosCP and ponerDatos writes one back; preview, emission and the fumigant
 * declaration all start from datos.
 */
#include "editor/UNuevaCP.h"

#include "app/UAccion.h"
#include "browse/UReportes.h"
#include "data/CursorEspera.h"
#include "data/Estado.h"
#include "data/ListaNombres.h"
#include "data/Prompts.h"
#include "data/UCargaCombo.h"
#include "data/UListaConAgregar.h"
#include "data/datamodule.h"
#include "editor/BusquedasCP.h"
#include "editor/DDJJFumigantes.h"
#include "editor/EdicionCP.h"
#include "editor/EmisionCP.h"
#include "editor/Fuentes.h"
#include "editor/PaginasFormulario.h"
#include "editor/UAgregaDireccion.h"
#include "editor/UAgregaItem.h"
#include "editor/UVistaPrevia.h"
#include "editor/VerificacionCP.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using EdicionCP::kAtencion;

namespace {

// Background of read-only edits; kGris below marks weight fields that are disabled.
const QColor kAmarillo(255, 255, 128);
const QColor kGris(128, 128, 128);

// Creates a control with its name, so that it can be found by it.
template <typename Control>
Control* nuevo(const char* nombre, QWidget* padre)
{
    auto* control = new Control(padre);
    // The name is read as Latin-1, so only plain ASCII names keep their exact text.
    control->setObjectName(QString::fromLatin1(nombre));
    return control;
}

// Only the Base role changes, which is the text-area background of edits; the other roles keep the
// control's palette.
void colorFondo(QWidget* control, const QColor& color)
{
    QPalette paleta = control->palette();
    paleta.setColor(QPalette::Base, color);
    control->setPalette(paleta);
}

// The application's default edit background, used to give a grayed edit its normal look again.
QColor colorVentana()
{
    return QApplication::palette().color(QPalette::Base);
}

// A read-only edit in the form's light yellow; `saltar`: the Tab key passes it by.
void soloLectura(QLineEdit* edit, bool saltar)
{
    // Read-only still lets the user select and copy the text.
    edit->setReadOnly(true);
    colorFondo(edit, kAmarillo);
    // ClickFocus keeps the edit reachable by mouse but out of the Tab chain.
    if (saltar)
        edit->setFocusPolicy(Qt::ClickFocus);
}

// The default pattern also accepts the empty string, so a field can be cleared; the 9-character
// limit holds whatever pattern is given.
void soloDigitos(QLineEdit* edit, const QString& patron = QStringLiteral("[0-9]*"))
{
    // The validator is parented to the edit, so it is deleted with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(patron), edit));
    edit->setMaxLength(9);
}

// Sizes are in pixels to match the fixed pixel geometry of the boxes.
QFont fuenteFormulario(int pixeles, bool negrita)
{
    QFont fuente(Fuentes::familia(QStringLiteral("Arial")));
    fuente.setPixelSize(pixeles);
    fuente.setBold(negrita);
    return fuente;
}

// A white box of the form at `r` whose caption takes `anchoRotulo` pixels on the left, or
// the top line when it is 0.
CajaFormulario* caja(QWidget* pagina, const QRect& r, const QString& rotulo, int anchoRotulo)
{
    // The caption label sits inside the box; the box's own children are placed relative to its
    // top-left corner.
    auto* c = new CajaFormulario(rotulo, pagina);
    c->setGeometry(r);
    // Side caption: inset 1 pixel from the border and as tall as the box less its two border
    // pixels, e.g. a 576×31 box with 170 gives a label at (1, 1, 170, 29). Otherwise a 16-pixel
    // strip along the top, inset 2 pixels on each side.
    if (anchoRotulo > 0)
        c->rotulo()->setGeometry(1, 1, anchoRotulo, r.height() - 2);
    else
        c->rotulo()->setGeometry(2, 1, r.width() - 4, 16);
    return c;
}

// Puts a control inside a box at the given place.
template <typename Control>
Control* en(Control* control, QWidget* caja, int x, int y, int ancho, int alto)
{
    // Reparenting makes the coordinates relative to the box; controls are created on the page
    // first and moved in here.
    control->setParent(caja);
    control->setGeometry(x, y, ancho, alto);
    return control;
}

// The heading of a section: its number in a black square and its title.
void encabezado(QWidget* pagina, const QRect& r, const QString& numero, const QString& titulo)
{
    // An empty-caption box serves as the frame; the number square is as wide as the frame is tall.
    auto* marco = new CajaFormulario(QString(), pagina);
    marco->setGeometry(r);
    auto* cifra = new QLabel(numero, marco);
    cifra->setGeometry(0, 0, r.height(), r.height());
    cifra->setAlignment(Qt::AlignCenter);
    cifra->setFont(fuenteFormulario(18, true));
    // Without auto-fill a label paints no Window background, so the black square would not show.
    cifra->setAutoFillBackground(true);
    QPalette paleta = cifra->palette();
    paleta.setColor(QPalette::Window, Qt::black);
    paleta.setColor(QPalette::WindowText, Qt::white);
    cifra->setPalette(paleta);
    auto* texto = new QLabel(titulo, marco);
    // The title starts 4 pixels past the square, e.g. a 576×26 frame gives the title x = 30 and
    // width 576 − 26 − 6 = 544.
    texto->setGeometry(r.height() + 4, 0, r.width() - r.height() - 6, r.height());
    texto->setFont(fuenteFormulario(13, true));
    texto->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
}

// What a list holds as the waybill's value: "[Agregar...]" is an action, never a name.
QString valor(const QComboBox* lista)
{
    const QString texto = lista->currentText();
    return texto == kAgregar ? QString() : texto;
}

// Focus lost because another window was activated or a popup opened (such as a list's own
// drop-down) does not count as the user leaving the control.
bool esSalidaDelUsuario(Qt::FocusReason razon)
{
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}

} // namespace

// ---------------------------------------------------------------------------------------

ListaEditor::ListaEditor(QWidget* padre)
    : QComboBox(padre)
{
    // The list is not editable, so its text is always one of its entries.
    setEditable(false);
}

void ListaEditor::hidePopup()
{
    // Visibility is read before the base call, which hides the view; only a popup that was really
    // open reports closing.
    const bool abierta = view() && view()->isVisible();
    QComboBox::hidePopup();
    // Told once the list has its chosen entry and the popup is gone.
    if (abierta)
        QMetaObject::invokeMethod(this, &ListaEditor::cerrada, Qt::QueuedConnection);
}

void ListaEditor::keyPressEvent(QKeyEvent* evento)
{
    // Enter is consumed here so it never reaches the dialog, which would otherwise act on it; the
    // editor reacts through the enter signal instead.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        evento->accept();
        emit enter();
        return;
    }
    QComboBox::keyPressEvent(evento);
}

void ListaEditor::focusOutEvent(QFocusEvent* evento)
{
    QComboBox::focusOutEvent(evento);
    // Queued so the handler runs after focus has finished moving to the next control.
    if (esSalidaDelUsuario(evento->reason()))
        QMetaObject::invokeMethod(this, &ListaEditor::salida, Qt::QueuedConnection);
}

MarcaFlete::MarcaFlete(QWidget* padre)
    : QLineEdit(padre)
{
    // Not editable by typing and skipped by Tab: the value changes only by clicking.
    soloLectura(this, true);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void MarcaFlete::mousePressEvent(QMouseEvent* evento)
{
    QLineEdit::mousePressEvent(evento);
    // The base handler runs first so the click still places the cursor; only the left button
    // counts.
    if (evento->button() == Qt::LeftButton)
        emit pulsada();
}

EditTarifa::EditTarifa(QWidget* padre)
    : QLineEdit(padre)
{
    // Up to 12 characters, typed through the filter in keyPressEvent.
    setMaxLength(12);
    setToolTip(QStringLiteral("Tarifa flete en $/tonelada o \"A convenir\""));
}

void EditTarifa::keyPressEvent(QKeyEvent* evento)
{
    const QString texto = evento->text();
    // Only a single printable character or a backspace goes through the tariff rule; navigation
    // keys, empty text and Ctrl or Alt combinations keep their default handling.
    const bool caracter = texto.size() == 1 && (texto.at(0).isPrint() || texto.at(0) == QLatin1Char('\b'));
    if (!caracter || (evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(evento);
        return;
    }
    evento->accept();
    // teclaTarifa sees the current text, the typed character and the locale's decimal point; no
    // value drops the key, the same character lets it through and any other character is inserted
    // in its place.
    const std::optional<QChar> entra = EdicionCP::teclaTarifa(text(), texto.at(0), QLocale().decimalPoint().at(0));
    if (!entra)
        return;
    // When the character is replaced, the base handler is not called, so the original key never
    // reaches the edit.
    if (*entra == texto.at(0))
        QLineEdit::keyPressEvent(evento);
    else
        insert(QString(*entra));
}

CajaFormulario::CajaFormulario(const QString& rotulo, QWidget* padre)
    : QFrame(padre), rotulo_(new QLabel(rotulo, this))
{
    // The label keeps its default geometry until caja places it.
    rotulo_->setFont(fuenteFormulario(11, false));
    rotulo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CajaFormulario::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    // Fills white and draws a 1-pixel black border; the −1 adjustment keeps the right and bottom
    // lines inside the widget.
    pintor.fillRect(rect(), Qt::white);
    pintor.setPen(Qt::black);
    pintor.drawRect(rect().adjusted(0, 0, -1, -1));
}

FirmaCP::FirmaCP(const QString& texto, QWidget* padre)
    : QFrame(padre), texto_(texto)
{
    // Signature areas are never part of the Tab chain.
    setFocusPolicy(Qt::NoFocus);
}

void FirmaCP::redondear()
{
    QPainterPath camino;
    // The mask clips the frame to a rounded rectangle of radius 10, so the parent shows through
    // the corners; the path is approximated by a polygon.
    camino.addRoundedRect(QRectF(rect()), 10, 10);
    setMask(QRegion(camino.toFillPolygon().toPolygon()));
}

void FirmaCP::resizeEvent(QResizeEvent* evento)
{
    QFrame::resizeEvent(evento);
    // The mask depends on the size, so every resize rebuilds it.
    redondear();
}

void FirmaCP::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    // The 0.5 offsets put the 1-pixel antialiased pen on pixel centres so the outline stays sharp
    // inside the mask.
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(Qt::white);
    pintor.setPen(QPen(Qt::black, 1));
    pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -1, -1), 10, 10);
    // Areas without text show only the rounded outline.
    if (!texto_.isEmpty()) {
        pintor.setFont(fuenteFormulario(12, true));
        pintor.drawText(rect(), Qt::AlignCenter, texto_);
    }
}

// ---------------------------------------------------------------------------------------

TFNuevaCP::TFNuevaCP(Td& d, Prompts& prompts, qint64 titularID, QWidget* padre)
    : QDialog(padre), d_(d), prompts_(prompts), titularID_(titularID)
{
    // Called before any widget is built, since the building code asks Fuentes for family names.
    Fuentes::registrar();
    setObjectName(QStringLiteral("TFNuevaCP"));
    setWindowTitle(QStringLiteral("Nueva Carta de Porte"));
    QFont fuente;
    // The second family is the fallback when the first is not available.
    fuente.setFamilies({QStringLiteral("Tahoma"), Fuentes::familia(QStringLiteral("Arial"))});
    fuente.setPixelSize(11);
    setFont(fuente);
    // Every control below uses absolute pixel geometry, so the dialog cannot be resized.
    setFixedSize(794, 467);

    // Tabs are added in this order, so indices 0–3 are the four sections; pagCPChange relies on
    // that order.
    construirPanelSuperior();
    pagCP = nuevo<QTabWidget>("pagCP", this);
    pagCP->setGeometry(1, 50, 792, 358);
    // Four tabs of 197 pixels take 788 of the widget's 792.
    pagCP->setStyleSheet(QStringLiteral("QTabBar::tab { width: 197px; height: 26px; }"));
    pagCP->addTab(construirIntervinientes(), QStringLiteral("1-DATOS TRASLADO"));
    pagCP->addTab(construirGranos(), QStringLiteral("2-DATOS GRANOS"));
    pagCP->addTab(construirDestino(), QStringLiteral("3-DESTINO"));
    pagCP->addTab(construirTransporte(), QStringLiteral("4-DATOS TRANSPORTE"));
    construirPanelInferior();

    // The maps need the member pointers that the construir methods set, so they are filled only
    // after every page is built.
    listas_ = {{ListaCP::Intermediario, cmbIntermediario},
               {ListaCP::RemitenteComercial, cmbRemitenteComercial},
               {ListaCP::Corredor, cmbCorredor},
               {ListaCP::Representante, cmbRepresentante},
               {ListaCP::Destinatario, cmbDestinatario},
               {ListaCP::Destino, cmbDestino},
               {ListaCP::Transportista, cmbTransportista},
               {ListaCP::Chofer, cmbChofer},
               {ListaCP::Grano, cmbGrano},
               {ListaCP::Tipo, cmbTipo},
               {ListaCP::Pagador, cmbPagador},
               {ListaCP::Procedencia, cmbDireccionProcedencia},
               {ListaCP::LugarDestino, cmbDireccionDestino}};
    // Only the eight parties have a CUIT edit; grain, type, payer and both addresses have none.
    cuits_ = {{ListaCP::Intermediario, edtCUIT_Intermediario},
              {ListaCP::RemitenteComercial, edtCUIT_RemitenteComercial},
              {ListaCP::Corredor, edtCUIT_Corredor},
              {ListaCP::Representante, edtCUIT_Representante},
              {ListaCP::Destinatario, edtCUIT_Destinatario},
              {ListaCP::Destino, edtCUIT_Destino},
              {ListaCP::Transportista, edtCUIT_Transportista},
              {ListaCP::Chofer, edtCUIT_Chofer}};
    // Enter in an edit must not press a button of the editor.
    for (QPushButton* boton : findChildren<QPushButton*>()) {
        boton->setAutoDefault(false);
        boton->setDefault(false);
    }
    // conectar uses lista, memo and listasConCUIT, so it runs last.
    conectar();
}

void TFNuevaCP::construirPanelSuperior()
{
    lblArchivo = nuevo<QLabel>("lblArchivo", this);
    lblArchivo->setGeometry(8, 4, 600, 16);
    lblArchivo->setText(QStringLiteral("Archivo: "));
    QFont negrita = lblArchivo->font();
    negrita.setBold(true);
    lblArchivo->setFont(negrita);

    (new QLabel(QStringLiteral("CP N°"), this))->setGeometry(8, 25, 36, 20);
    cmbCPNumero = nuevo<ListaEditor>("cmbCPNumero", this);
    cmbCPNumero->setGeometry(46, 24, 130, 22);
    (new QLabel(QStringLiteral("Fecha de carga"), this))->setGeometry(190, 25, 80, 20);
    dtpFecha = nuevo<QDateEdit>("dtpFecha", this);
    dtpFecha->setGeometry(272, 24, 104, 22);
    dtpFecha->setCalendarPopup(true);
    dtpFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    chkSinFecha = nuevo<QCheckBox>("chkSinFecha", this);
    chkSinFecha->setText(QStringLiteral("Sin fecha"));
    chkSinFecha->setGeometry(384, 24, 80, 22);
    chkSinFecha->setToolTip(QStringLiteral("Marque esta opción cuando quiera \ngenerar una carta de porte con\nla fecha de "
                                           "carga en blanco"));
    (new QLabel(QStringLiteral("CTG"), this))->setGeometry(476, 25, 26, 20);
    edtCTG = nuevo<QLineEdit>("edtCTG", this);
    edtCTG->setGeometry(504, 24, 140, 22);
    // The CTG field is limited to 14 characters; its validity is checked by VerificacionCP on
    // leaving it.
    edtCTG->setMaxLength(14);
    // The dialog's eventFilter watches this edit's focus changes.
    edtCTG->installEventFilter(this);
    butCopiarCP = nuevo<QPushButton>("butCopiarCP", this);
    butCopiarCP->setText(QStringLiteral("Copiar CP"));
    butCopiarCP->setGeometry(680, 21, 104, 27);
}

QWidget* TFNuevaCP::construirIntervinientes()
{
    // The page has no parent here; addTab in the constructor takes ownership of it.
    auto* p = new QWidget;
    encabezado(p, {4, 4, 576, 26}, QStringLiteral("1"), QStringLiteral("  DATOS DE INTERVINIENTES EN EL TRASLADO DE GRANOS"));
    auto* columna = caja(p, {584, 4, 198, 26}, QStringLiteral(" CUIT Nro"), 196);
    columna->rotulo()->setFont(fuenteFormulario(12, true));

    edtTitular = nuevo<QLineEdit>("edtTitular", p);
    edtCUIT_Titular = nuevo<QLineEdit>("edtCUIT_Titular", p);
    soloLectura(edtTitular, true);
    soloLectura(edtCUIT_Titular, true);
    struct Fila {
        const char* rotulo;
        QWidget* control;
        QLineEdit* cuit;
    };
    // Each lambda creates the control, stores it in the member passed by reference and returns it,
    // so the row table can both create and list the controls.
    const auto lista = [p](ListaEditor*& cmb, const char* nombre) {
        cmb = nuevo<ListaEditor>(nombre, p);
        return cmb;
    };
    const auto cuit = [p](QLineEdit*& edt, const char* nombre) {
        edt = nuevo<QLineEdit>(nombre, p);
        soloLectura(edt, true);
        return edt;
    };
    // Braced initializers are evaluated left to right, so the controls are created in row order.
    const Fila filas[] = {
        {" Titular Carta Porte", edtTitular, edtCUIT_Titular},
        {" Intermediario", lista(cmbIntermediario, "cmbIntermediario"), cuit(edtCUIT_Intermediario, "edtCUIT_Intermediario")},
        {" Remitente comercial", lista(cmbRemitenteComercial, "cmbRemitenteComercial"),
         cuit(edtCUIT_RemitenteComercial, "edtCUIT_RemitenteComercial")},
        {" Corredor", lista(cmbCorredor, "cmbCorredor"), cuit(edtCUIT_Corredor, "edtCUIT_Corredor")},
        {" Representante/Entregador", lista(cmbRepresentante, "cmbRepresentante"),
         cuit(edtCUIT_Representante, "edtCUIT_Representante")},
        {" Destinatario", lista(cmbDestinatario, "cmbDestinatario"), cuit(edtCUIT_Destinatario, "edtCUIT_Destinatario")},
        {" Destino", lista(cmbDestino, "cmbDestino"), cuit(edtCUIT_Destino, "edtCUIT_Destino")},
        {" Transportista", lista(cmbTransportista, "cmbTransportista"), cuit(edtCUIT_Transportista, "edtCUIT_Transportista")},
        {" Chofer", lista(cmbChofer, "cmbChofer"), cuit(edtCUIT_Chofer, "edtCUIT_Chofer")},
    };
    // Rows start below the heading at y = 34, 32 pixels apart with 31-pixel boxes, leaving a
    // 1-pixel gap; the ninth ends at 34 + 8·32 + 31 = 321.
    int y = 34;
    for (const Fila& f : filas) {
        auto* nombre = caja(p, {4, y, 576, 31}, QString::fromUtf8(f.rotulo), 170);
        // The control starts at x = 174, just past the 170-pixel caption.
        en(f.control, nombre, 174, 5, 396, 21);
        auto* numero = caja(p, {584, y, 198, 31}, QString(), 0);
        en(f.cuit, numero, 6, 5, 186, 21);
        y += 32;
    }
    return p;
}

QWidget* TFNuevaCP::construirGranos()
{
    auto* p = new QWidget;
    encabezado(p, {4, 4, 778, 26}, QStringLiteral("2"), QStringLiteral(" DATOS DE LOS GRANOS / ESPECIES TRANSPORTADOS"));

    cmbGrano = nuevo<ListaEditor>("cmbGrano", p);
    en(cmbGrano, caja(p, {4, 34, 386, 35}, QStringLiteral(" Grano/Especie"), 110), 112, 7, 268, 21);

    auto* cosecha = caja(p, {4, 73, 200, 35}, QStringLiteral(" Cosecha"), 60);
    edtCosecha = en(nuevo<QLineEdit>("edtCosecha", p), cosecha, 62, 7, 84, 21);
    // Read-only but still reachable by Tab, unlike the other yellow edits; its text changes only
    // through the arrow buttons.
    soloLectura(edtCosecha, false);
    spbAnterior = en(nuevo<QToolButton>("spbAnterior", p), cosecha, 150, 7, 20, 21);
    spbAnterior->setArrowType(Qt::LeftArrow);
    spbSiguiente = en(nuevo<QToolButton>("spbSiguiente", p), cosecha, 172, 7, 20, 21);
    spbSiguiente->setArrowType(Qt::RightArrow);
    cmbTipo = nuevo<ListaEditor>("cmbTipo", p);
    en(cmbTipo, caja(p, {208, 73, 182, 35}, QStringLiteral(" Tipo"), 40), 42, 7, 132, 21);

    edtContrato = nuevo<QLineEdit>("edtContrato", p);
    edtContrato->setText(QStringLiteral("Sin contrato"));
    edtContrato->setMaxLength(50);
    en(edtContrato, caja(p, {4, 112, 386, 35}, QStringLiteral(" Contrato Nro"), 110), 112, 7, 268, 21);

    auto* calidad = caja(p, {4, 151, 386, 35}, QStringLiteral(" Declaración de Calidad"), 140);
    rbtConforme = en(nuevo<QRadioButton>("rbtConforme", p), calidad, 146, 7, 100, 21);
    rbtConforme->setText(QStringLiteral(" Conforme"));
    rbtConforme->setChecked(true);
    rbtCondicional = en(nuevo<QRadioButton>("rbtCondicional", p), calidad, 252, 7, 120, 21);
    rbtCondicional->setText(QStringLiteral(" Condicional"));

    auto* pesada = caja(p, {4, 190, 386, 46}, QString(), 0);
    chkPesada = en(nuevo<QCheckBox>("chkPesada", p), pesada, 6, 6, 170, 34);
    chkPesada->setText(QStringLiteral("La carga será pesada\nen destino"));
    auto* rotuloKgs = new QLabel(QStringLiteral(" Kgs. Estimados"), pesada);
    rotuloKgs->setFont(fuenteFormulario(11, false));
    rotuloKgs->setGeometry(180, 12, 96, 21);
    edtKgsEstimados = en(nuevo<QLineEdit>("edtKgsEstimados", p), pesada, 278, 12, 102, 21);
    // Estimated kilograms accept digits only.
    soloDigitos(edtKgsEstimados);

    const auto peso = [p](QLineEdit*& edt, const char* nombre, const QString& rotulo, int x, const QString& patron) {
        // Each weight box is 126 pixels wide at y = 240 with its caption on the top line; boxes
        // start at x = 4, 134 and 264.
        edt = en(nuevo<QLineEdit>(nombre, p), caja(p, {x, 240, 126, 66}, rotulo, 0), 4, 28, 118, 24);
        soloDigitos(edt, patron);
    };
    const QString digitos = QStringLiteral("[0-9]*");
    peso(edtPesoBruto, "edtPesoBruto", QStringLiteral(" Peso Bruto (Kgrs.)"), 4, digitos);
    peso(edtPesoTara, "edtPesoTara", QStringLiteral(" Peso Tara (Kgrs.)"), 134, digitos);
    // The net is worked out and may be negative; the user may still correct it.
    peso(edtPesoNeto, "edtPesoNeto", QStringLiteral(" Peso Neto (Kgrs.)"), 264, QStringLiteral("-?[0-9]*"));
    // Sets the initial enabled and colour state, so it must follow the creation of chkPesada,
    // edtKgsEstimados and the three weight edits.
    ponerPesada(false);

    auto* observaciones = caja(p, {396, 34, 386, 110}, QStringLiteral("Observaciones:"), 0);
    edtObservaciones = en(nuevo<QPlainTextEdit>("edtObservaciones", p), observaciones, 4, 19, 378, 87);
    // Tab leaves the memo instead of inserting a tab character.
    edtObservaciones->setTabChangesFocus(true);

    auto* origen = caja(p, {396, 148, 386, 158}, QStringLiteral("PROCEDENCIA DE LA MERCADERÍA"), 0);
    origen->rotulo()->setAlignment(Qt::AlignCenter);
    origen->rotulo()->setFont(fuenteFormulario(11, true));
    const auto rotulo = [origen](const QString& texto, int y) {
        auto* r = new QLabel(texto, origen);
        r->setFont(fuenteFormulario(11, false));
        r->setGeometry(4, y, 100, 21);
    };
    rotulo(QStringLiteral(" Establecimiento"), 24);
    edtProcedenciaEstablecimiento = en(nuevo<QLineEdit>("edtProcedenciaEstablecimiento", p), origen, 106, 24, 274, 21);
    edtProcedenciaEstablecimiento->setMaxLength(29);
    edtProcedenciaEstablecimiento->setToolTip(
        QStringLiteral("Si este campo viene preimpreso \nen la carta de porte dejarlo en blanco"));
    rotulo(QStringLiteral(" Dirección"), 59);
    // The address list is 36 pixels tall; conectar lays memProcedencia over it.
    cmbDireccionProcedencia = en(nuevo<ListaEditor>("cmbDireccionProcedencia", p), origen, 106, 52, 274, 36);
    // Created on the page, then moved over its list and sized by conectar.
    memProcedencia = nuevo<MemoSinSaltos>("memProcedencia", p);
    rotulo(QStringLiteral(" Localidad"), 95);
    edtProcedenciaLocalidad = en(nuevo<QLineEdit>("edtProcedenciaLocalidad", p), origen, 106, 95, 274, 21);
    rotulo(QStringLiteral(" Provincia"), 124);
    edtProcedenciaProvincia = en(nuevo<QLineEdit>("edtProcedenciaProvincia", p), origen, 106, 124, 274, 21);
    soloLectura(edtProcedenciaLocalidad, true);
    soloLectura(edtProcedenciaProvincia, true);
    return p;
}

QWidget* TFNuevaCP::construirDestino()
{
    auto* p = new QWidget;
    encabezado(p, {4, 4, 778, 26}, QStringLiteral("3"), QStringLiteral(" LUGAR DE DESTINO DE LOS GRANOS"));
    auto* direccion = caja(p, {4, 34, 778, 44}, QStringLiteral(" Dirección"), 100);
    // Same arrangement as the origin address: conectar lays memDestino over this list.
    cmbDireccionDestino = en(nuevo<ListaEditor>("cmbDireccionDestino", p), direccion, 106, 5, 664, 34);
    memDestino = nuevo<MemoSinSaltos>("memDestino", p);
    edtLocalidadDestino = nuevo<QLineEdit>("edtLocalidadDestino", p);
    en(edtLocalidadDestino, caja(p, {4, 82, 386, 31}, QStringLiteral(" Localidad"), 100), 106, 5, 274, 21);
    edtProvinciaDestino = nuevo<QLineEdit>("edtProvinciaDestino", p);
    en(edtProvinciaDestino, caja(p, {396, 82, 386, 31}, QStringLiteral(" Provincia"), 100), 106, 5, 274, 21);
    soloLectura(edtLocalidadDestino, true);
    soloLectura(edtProvinciaDestino, true);
    return p;
}

QWidget* TFNuevaCP::construirTransporte()
{
    auto* p = new QWidget;
    encabezado(p, {4, 4, 778, 26}, QStringLiteral("4"), QStringLiteral("  DATOS DEL TRANSPORTE"));
    cmbPagador = nuevo<ListaEditor>("cmbPagador", p);
    en(cmbPagador, caja(p, {4, 34, 778, 31}, QStringLiteral(" Pagador del Flete"), 130), 134, 5, 636, 21);

    const auto patente = [p](QLineEdit*& edt, const char* nombre, const QString& rotulo, int x) {
        edt = editPatente();
        edt->setObjectName(QString::fromLatin1(nombre));
        // The tooltip that editPatente sets is cleared.
        edt->setToolTip({});
        en(edt, caja(p, {x, 68, 256, 31}, rotulo, 100), 104, 5, 144, 21);
    };
    patente(edtCamion, "edtCamion", QStringLiteral(" Camión"), 4);
    patente(edtAcoplado, "edtAcoplado", QStringLiteral(" Acoplado"), 264);
    // Kilometres accept digits only.
    edtKm = nuevo<QLineEdit>("edtKm", p);
    soloDigitos(edtKm);
    en(edtKm, caja(p, {524, 68, 258, 31}, QStringLiteral(" Km a recorrer"), 100), 104, 5, 146, 21);

    // The two freight marks are toggled by clicks through marcarFlete.
    edtFletePagado = nuevo<MarcaFlete>("edtFletePagado", p);
    en(edtFletePagado, caja(p, {4, 102, 160, 31}, QStringLiteral(" Flete Pag."), 90), 96, 5, 56, 21);
    edtFleteAPagar = nuevo<MarcaFlete>("edtFleteAPagar", p);
    en(edtFleteAPagar, caja(p, {168, 102, 160, 31}, QStringLiteral(" Flete a Pag."), 90), 96, 5, 56, 21);
    edtTarifa = nuevo<EditTarifa>("edtTarifa", p);
    en(edtTarifa, caja(p, {332, 102, 200, 31}, QStringLiteral(" Tarifa"), 70), 74, 5, 118, 21);
    edtTarRef = nuevo<EditTarifa>("edtTarRef", p);
    en(edtTarRef, caja(p, {536, 102, 246, 31}, QStringLiteral(" Tarifa de Referencia"), 124), 128, 5, 110, 21);

    const auto firma = [p](FirmaCP*& f, const char* nombre, const QString& texto, const QRect& r) {
        f = new FirmaCP(texto, p);
        f->setObjectName(QString::fromLatin1(nombre));
        f->setGeometry(r);
    };
    // Firma1 and Firma3 are blank areas; Firma2 and Firma4 carry captions.
    firma(Firma1, "Firma1", QString(), {4, 140, 386, 130});
    firma(Firma2, "Firma2", QStringLiteral("Firma del Remitente"), {4, 274, 386, 42});
    firma(Firma3, "Firma3", QString(), {396, 140, 386, 130});
    firma(Firma4, "Firma4", QStringLiteral("Firma del Chofer"), {396, 274, 386, 42});
    return p;
}

void TFNuevaCP::construirPanelInferior()
{
    const auto boton = [this](QPushButton*& b, const char* nombre, const QString& texto, const QRect& r) {
        b = nuevo<QPushButton>(nombre, this);
        b->setText(texto);
        b->setGeometry(r);
    };
    // Bottom buttons sit on the dialog itself, below the tabs.
    boton(butVistaPrevia, "butVistaPrevia", QStringLiteral("Vista previa"), {8, 414, 112, 28});
    boton(butDDJJ, "butDDJJ", QStringLiteral("DDJJ Fumigantes"), {126, 414, 124, 28});
    boton(butEmitir, "butEmitir", QStringLiteral("Emitir Carta de Porte"), {256, 414, 160, 28});
    boton(butSalir, "butSalir", QStringLiteral("Salir"), {422, 414, 96, 28});
    chkHojasSeparadas = nuevo<QCheckBox>("chkHojasSeparadas", this);
    chkHojasSeparadas->setText(QStringLiteral("Hojas separadas"));
    chkHojasSeparadas->setGeometry(540, 412, 240, 20);
    chkOptimizar = nuevo<QCheckBox>("chkOptimizar", this);
    chkOptimizar->setText(QStringLiteral("Optimizar para impresión"));
    chkOptimizar->setGeometry(540, 432, 240, 20);
    chkLeyenda = nuevo<QCheckBox>("chkLeyenda", this);
    chkLeyenda->setText(QStringLiteral("Agregar leyenda \"ONCCA-En disolución-Decreto nº192/2011\""));
    chkLeyenda->setGeometry(8, 445, 420, 20);
    chkLeyenda->setToolTip(QStringLiteral("A partir del 24/03/2011 las cartas de porte deberán\nllevar esta leyenda."));
}

void TFNuevaCP::conectar()
{
    // The address memos lie over their lists; only the drop-down button stays free.
    for (ListaCP l : {ListaCP::Procedencia, ListaCP::LugarDestino}) {
        ListaEditor* cmb = lista(l);
        MemoSinSaltos* m = memo(l);
        m->setParent(cmb->parentWidget());
        // The width left free for the drop-down button: the style's scroll bar width plus 4
        // pixels.
        const int boton = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
        // The memo and its list share the same parent box, so the list's geometry can be reused
        // directly, minus the button width on the right.
        m->setGeometry(cmb->geometry().adjusted(0, 0, -boton, 0));
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Raised so the memo covers the list's text area.
        m->raise();
        // Tab goes from the list to its memo.
        setTabOrder(cmb, m);
    }
    // For each party list, closing the popup runs listaCloseUp, while leaving the list or pressing
    // Enter runs ActualizaCombo to refresh the CUIT.
    for (ListaCP l : listasConCUIT()) {
        ListaEditor* cmb = lista(l);
        connect(cmb, &ListaEditor::cerrada, this, accion([this, l] { listaCloseUp(l); }));
        connect(cmb, &ListaEditor::salida, this, accion([this, l] { ActualizaCombo(l); }));
        connect(cmb, &ListaEditor::enter, this, accion([this, l] { ActualizaCombo(l); }));
    }
    // These three lists react only to the popup closing; they have no CUIT to refresh on leaving.
    for (ListaCP l : {ListaCP::Grano, ListaCP::Tipo, ListaCP::Pagador})
        connect(lista(l), &ListaEditor::cerrada, this, accion([this, l] { listaCloseUp(l); }));
    for (ListaCP l : {ListaCP::Procedencia, ListaCP::LugarDestino})
        connect(lista(l), &ListaEditor::cerrada, this, accion([this, l] { lugarCloseUp(l); }));
    connect(cmbCPNumero, &ListaEditor::cerrada, this, accion(this, &TFNuevaCP::cmbCPNumeroCloseUp));
    // Either weight changing recomputes the net.
    connect(edtPesoBruto, &QLineEdit::textChanged, this, accion(this, &TFNuevaCP::edtPesoChange));
    connect(edtPesoTara, &QLineEdit::textChanged, this, accion(this, &TFNuevaCP::edtPesoChange));
    connect(chkPesada, &QCheckBox::clicked, this, accion(this, &TFNuevaCP::chkPesadaClick));
    connect(edtFletePagado, &MarcaFlete::pulsada, this, accion(this, &TFNuevaCP::edtFletePagadoClick));
    connect(edtFleteAPagar, &MarcaFlete::pulsada, this, accion(this, &TFNuevaCP::edtFleteAPagarClick));
    // toggled, not clicked, so a setChecked in ponerDatos also updates the date edit's enabled
    // state.
    connect(chkSinFecha, &QCheckBox::toggled, this, accion(this, &TFNuevaCP::chkSinFechaClick));
    connect(spbAnterior, &QToolButton::clicked, this, accion(this, &TFNuevaCP::spbAnteriorClick));
    connect(spbSiguiente, &QToolButton::clicked, this, accion(this, &TFNuevaCP::spbSiguienteClick));
    // Each page change moves focus into the new page.
    connect(pagCP, &QTabWidget::currentChanged, this, accion(this, &TFNuevaCP::pagCPChange));
    connect(chkOptimizar, &QCheckBox::clicked, this, accion(this, &TFNuevaCP::chkOptimizarClick));
    connect(butSalir, &QPushButton::clicked, this, accion(this, &TFNuevaCP::butSalirClick));
    connect(butCopiarCP, &QPushButton::clicked, this, accion(this, &TFNuevaCP::butCopiarCPClick));
    connect(butVistaPrevia, &QPushButton::clicked, this, accion(this, &TFNuevaCP::butVistaPreviaClick));
    connect(butEmitir, &QPushButton::clicked, this, accion(this, &TFNuevaCP::butEmitirClick));
    connect(butDDJJ, &QPushButton::clicked, this, accion(this, &TFNuevaCP::butDDJJClick));
}

bool TFNuevaCP::eventFilter(QObject* objeto, QEvent* evento)
{
    // Deferred so a mouse click that gave focus cannot clear the selection right after selectAll.
    if (objeto == edtCTG && evento->type() == QEvent::FocusIn)
        QTimer::singleShot(0, edtCTG, [this] { edtCTGEnter(); });
    // Only a real user exit triggers the check; switching windows or opening a popup does not.
    if (objeto == edtCTG && evento->type() == QEvent::FocusOut &&
        esSalidaDelUsuario(static_cast<QFocusEvent*>(evento)->reason()))
        QTimer::singleShot(0, this, accion([this] { edtCTGExit(); }));
    // The event is never consumed; the edit still handles it.
    return QDialog::eventFilter(objeto, evento);
}

void TFNuevaCP::showEvent(QShowEvent* evento)
{
    // Both steps happen on the first show only; FormShow also sets mostrado_, so it is guarded
    // twice.
    if (!mostrado_) {
        // Centred on the available area of the screen the dialog is on.
        if (const QScreen* pantalla = screen())
            move(pantalla->availableGeometry().center() - rect().center());
        ejecutarAccion([this] { FormShow(); });
    }
    QDialog::showEvent(evento);
}

// ---------------------------------------------------------------------------------------

void TFNuevaCP::FormShow()
{
    // Guard against a second show loading the data again.
    if (mostrado_)
        return;
    mostrado_ = true;
    // Masks are rebuilt now that the pages have their final geometry.
    for (FirmaCP* f : {Firma1, Firma2, Firma3, Firma4})
        f->redondear();
    dtpFecha->setDate(QDate::currentDate());
    {
        // Signals are blocked so filling the numbers does not run cmbCPNumeroCloseUp.
        const QSignalBlocker bloqueo(cmbCPNumero);
        cmbCPNumero->clear();
        for (int fila = 0; fila < d_.qmyBlancos.filas(); ++fila)
            cmbCPNumero->addItem(d_.qmyBlancos.valor(fila, QStringLiteral("CPxArchivoCP")).toString());
        // Up to 10 numbers all show; more show 8 at a time. E.g. 0 gives 1, 3 gives 3, 15 gives 8.
        cmbCPNumero->setMaxVisibleItems(cmbCPNumero->count() <= 10 ? std::max(cmbCPNumero->count(), 1) : 8);
        cmbCPNumero->setCurrentIndex(cmbCPNumero->count() > 0 ? 0 : -1);
    }
    // Row 0 matches the first number selected above; blancoActual still returns -1 when there are
    // no rows.
    filaBlanco_ = 0;
    // Only a stored value of exactly 1 checks the box.
    chkOptimizar->setChecked(Estado::leer(d_).optimizar == 1);
    // When the titular is not found, its two fields stay empty.
    if (const auto titular = BusquedasCP::leerTitular(d_, titularID_)) {
        edtTitular->setText(titular->nombre);
        edtCUIT_Titular->setText(titular->cuit);
    }
    llenarListas();
    // CPID is read here, so it must be set before the first show; nonzero loads that waybill for
    // correction and disables copying.
    if (CPID != 0) {
        butCopiarCP->setEnabled(false);
        CargarCP(CPID, PersistenciaCP::Carga::Correccion);
    } else {
        // -1 marks a new waybill in the emission request.
        CPID = -1;
    }
}

void TFNuevaCP::llenarListas()
{
    // Every list in listasCP is loaded from its own query, with its name as the list's caption.
    for (const DescriptorListaCP& t : listasCP())
        CargaCombo(d_, lista(t.lista), t.sNombre, EdicionCP::sqlLista(t.lista));
}

qint64 TFNuevaCP::blancoActual() const
{
    // Any row outside the blanks table, including when the table is empty, gives -1.
    if (filaBlanco_ < 0 || filaBlanco_ >= d_.qmyBlancos.filas())
        return -1;
    return d_.qmyBlancos.valor(filaBlanco_, QStringLiteral("CPxArchivoID")).toLongLong();
}

void TFNuevaCP::listaCloseUp(ListaCP l)
{
    // Choosing "[Agregar...]" opens the add dialog first; lists with a CUIT then refresh it from
    // the new selection.
    if (lista(l)->currentText() == kAgregar)
        AgregarItem(l);
    if (!descriptor(l).sCUIT.isEmpty())
        ActualizaCombo(l);
}

void TFNuevaCP::ActualizaCombo(ListaCP l)
{
    ListaEditor* cmb = lista(l);
    QLineEdit* edt = edtCUIT(l);
    const QString texto = cmb->currentText();
    bool hallada = false;
    // A driver brings the truck and trailer plates with the CUIT; other parties bring only their
    // CUIT.
    if (l == ListaCP::Chofer) {
        if (const auto chofer = BusquedasCP::buscarChofer(d_, texto)) {
            hallada = true;
            edt->setText(chofer->cuit);
            edtCamion->setText(chofer->camion);
            edtAcoplado->setText(chofer->acoplado);
        }
    } else if (const auto cuit = BusquedasCP::cuitParte(d_, l, texto)) {
        hallada = true;
        edt->setText(*cuit);
    }
    // A name that was found ends here, so the add question below is never asked for it.
    if (hallada)
        return;
    // Leaving on "[Agregar...]" opens the add dialog; an unknown name asks whether to add it and
    // clears the CUIT if not; an empty name clears the CUIT and, for the driver, both plates.
    if (texto == kAgregar) {
        AgregarItem(l);
    } else if (!texto.isEmpty()) {
        if (prompts_.pregunta(EdicionCP::kTituloNoExiste, EdicionCP::preguntaNoExiste(l, texto), Prompts::Icono::Pregunta))
            AgregarItem(l);
        else
            edt->clear();
    } else {
        edt->clear();
        if (l == ListaCP::Chofer) {
            edtCamion->clear();
            edtAcoplado->clear();
        }
    }
}

void TFNuevaCP::AgregarItem(ListaCP l)
{
    const DescriptorListaCP& t = descriptor(l);
    ListaEditor* cmb = lista(l);
    TFAgregaItem dialogo(prompts_, this);
    dialogo.setWindowTitle(QStringLiteral("Agregar ") + t.sTipo);
    // A typed name prefills the dialog; when the entry is "[Agregar...]" the list goes back to its
    // first entry without signals.
    if (cmb->currentText() != kAgregar) {
        dialogo.edtNombre->setText(cmb->currentText());
    } else {
        const QSignalBlocker bloqueo(cmb);
        cmb->setCurrentIndex(0);
    }
    // The CUIT fields show only for lists that have a CUIT, the truck fields only for the driver.
    dialogo.mostrarCUIT(!t.sCUIT.isEmpty());
    dialogo.mostrarCamion(l == ListaCP::Chofer);
    // Cancelling also returns the list to its first entry.
    if (dialogo.exec() != QDialog::Accepted) {
        const QSignalBlocker bloqueo(cmb);
        cmb->setCurrentIndex(0);
        return;
    }
    QString nombre;
    // Parties are stored with their CUIT and plates; other lists store only the name.
    if (!t.sCUIT.isEmpty()) {
        nombre = EdicionCP::agregarParte(d_, l, dialogo.edtNombre->text(), dialogo.edtCUIT->text(),
                                         dialogo.edtCamion->text(), dialogo.edtAcoplado->text());
        if (l == ListaCP::Chofer) {
            edtCamion->setText(dialogo.edtCamion->text().trimmed());
            edtAcoplado->setText(dialogo.edtAcoplado->text().trimmed());
        }
        // The CUIT edit takes the dialog's text as typed.
        edtCUIT(l)->setText(dialogo.edtCUIT->text());
    } else {
        nombre = EdicionCP::agregarNombre(d_, l, dialogo.edtNombre->text());
    }
    // The list is reloaded so the new entry appears, then the name returned by the store is
    // selected and focus moves on.
    CargaCombo(d_, cmb, t.sNombre, EdicionCP::sqlLista(l));
    seleccionar(l, nombre);
    irAlSiguiente(cmb);
}

void TFNuevaCP::lugarCloseUp(ListaCP l)
{
    ListaEditor* cmb = lista(l);
    // After the add dialog the memo shows whatever the list now holds: the new address, or the
    // first entry when cancelled.
    if (cmb->currentText() == kAgregar) {
        AgregarDireccion(l);
        memo(l)->setText(cmb->currentText());
        return;
    }
    // A chosen address is looked up and also becomes the memo's text.
    ponerLugar(l, cmb->currentText(), cmb->currentText());
}

void TFNuevaCP::AgregarDireccion(ListaCP l)
{
    const DescriptorListaCP& t = descriptor(l);
    ListaEditor* cmb = lista(l);
    TFAgregaDireccion dialogo(d_, prompts_, this);
    dialogo.setWindowTitle(QStringLiteral("Agregar ") + t.sTipo);
    if (cmb->currentText() != kAgregar) {
        dialogo.edtDireccion->setText(cmb->currentText());
    } else {
        const QSignalBlocker bloqueo(cmb);
        cmb->setCurrentIndex(0);
    }
    // The establishment field shows only for the origin address.
    dialogo.mostrarEstablecimiento(l == ListaCP::Procedencia);
    // The new origin's establishment replaces the editor's: it starts from what was typed there.
    if (l == ListaCP::Procedencia)
        dialogo.edtEstablecimiento->setText(edtProcedenciaEstablecimiento->text());
    if (dialogo.exec() != QDialog::Accepted) {
        const QSignalBlocker bloqueo(cmb);
        cmb->setCurrentIndex(0);
        return;
    }
    // agregarLugar returns the address as stored, which is then selected in the reloaded list.
    const QString direccion = EdicionCP::agregarLugar(d_, l, dialogo.edtDireccion->text(), dialogo.localidadID(),
                                                      dialogo.edtEstablecimiento->text());
    if (l == ListaCP::Procedencia)
        edtProcedenciaEstablecimiento->setText(dialogo.edtEstablecimiento->text().trimmed());
    CargaCombo(d_, cmb, t.sNombre, EdicionCP::sqlLista(l));
    seleccionar(l, direccion);
    // Locality and province come from the dialog, with no lookup.
    edtLocalidad(l)->setText(dialogo.cmbLocalidad->currentText());
    edtProvincia(l)->setText(dialogo.edtProvincia->text());
    irAlSiguiente(cmb);
}

void TFNuevaCP::ponerLugar(ListaCP l, const QString& direccion, const QString& texto)
{
    // An address not found clears locality and province but leaves the establishment as it was.
    const std::optional<BusquedasCP::Lugar> lugar = BusquedasCP::buscarLugar(d_, l, direccion);
    edtLocalidad(l)->setText(lugar ? lugar->localidad : QString());
    edtProvincia(l)->setText(lugar ? lugar->provincia : QString());
    // The memo always takes the text given, found or not.
    memo(l)->setText(texto);
    if (lugar && l == ListaCP::Procedencia)
        edtProcedenciaEstablecimiento->setText(lugar->establecimiento);
}

void TFNuevaCP::seleccionar(ListaCP l, const QString& texto)
{
    ListaEditor* cmb = lista(l);
    // Signals are blocked so the selection does not trigger the list's handlers.
    const QSignalBlocker bloqueo(cmb);
    // An empty text selects the first entry.
    if (texto.isEmpty())
        cmb->setCurrentIndex(0);
    else
        seleccionarTexto(cmb, texto);
}

void TFNuevaCP::irAlSiguiente(QWidget* desde)
{
    // Focus is put on the list first so focusNextChild moves from it rather than from wherever the
    // closed dialog left focus.
    desde->setFocus(Qt::OtherFocusReason);
    focusNextChild();
}

QLineEdit* TFNuevaCP::edtLocalidad(ListaCP l) const
{
    // Any list other than Procedencia maps to the destination fields; the same holds in
    // edtProvincia and memo.
    return l == ListaCP::Procedencia ? edtProcedenciaLocalidad : edtLocalidadDestino;
}

QLineEdit* TFNuevaCP::edtProvincia(ListaCP l) const
{
    return l == ListaCP::Procedencia ? edtProcedenciaProvincia : edtProvinciaDestino;
}

MemoSinSaltos* TFNuevaCP::memo(ListaCP l) const
{
    return l == ListaCP::Procedencia ? memProcedencia : memDestino;
}

// ---------------------------------------------------------------------------------------

void TFNuevaCP::edtPesoChange()
{
    // pesoNeto works from both texts; its result may be negative, which the net field's pattern
    // accepts.
    edtPesoNeto->setText(EdicionCP::pesoNeto(edtPesoBruto->text(), edtPesoTara->text()));
}

void TFNuevaCP::chkPesadaClick()
{
    ponerPesada(chkPesada->isChecked());
}

void TFNuevaCP::ponerPesada(bool pesada)
{
    {
        // The box's signals are silenced while its state is forced to match pesada.
        const QSignalBlocker bloqueo(chkPesada);
        chkPesada->setChecked(pesada);
    }
    // Weighed at destination: estimated kilograms enabled in the normal colour and the three
    // weights disabled, gray and cleared. Otherwise the reverse, with the weights keeping their
    // text.
    edtKgsEstimados->setEnabled(pesada);
    colorFondo(edtKgsEstimados, pesada ? colorVentana() : kGris);
    // Cleared in both cases, which is why ponerDatos sets the estimate only after calling this.
    edtKgsEstimados->clear();
    for (QLineEdit* peso : {edtPesoBruto, edtPesoTara, edtPesoNeto}) {
        peso->setEnabled(!pesada);
        colorFondo(peso, pesada ? kGris : colorVentana());
        if (pesada)
            peso->clear();
    }
}

void TFNuevaCP::edtFletePagadoClick()
{
    QString pagado = edtFletePagado->text();
    QString aPagar = edtFleteAPagar->text();
    // The clicked mark goes first and the other second; edtFleteAPagarClick passes them in the
    // reverse order.
    EdicionCP::marcarFlete(pagado, aPagar);
    edtFletePagado->setText(pagado);
    edtFleteAPagar->setText(aPagar);
}

void TFNuevaCP::edtFleteAPagarClick()
{
    QString pagado = edtFletePagado->text();
    QString aPagar = edtFleteAPagar->text();
    EdicionCP::marcarFlete(aPagar, pagado);
    edtFletePagado->setText(pagado);
    edtFleteAPagar->setText(aPagar);
}

void TFNuevaCP::chkSinFechaClick()
{
    // The date edit is disabled while "Sin fecha" is checked; datos then leaves the date unset.
    dtpFecha->setEnabled(!chkSinFecha->isChecked());
}

void TFNuevaCP::edtCTGEnter()
{
    edtCTG->selectAll();
}

bool TFNuevaCP::edtCTGExit()
{
    // Returns true for a valid CTG; otherwise warns, brings the dialog back to the front and
    // returns focus to the field. butEmitirClick uses the result as its first check.
    if (VerificacionCP::ctgValido(edtCTG->text()))
        return true;
    prompts_.mensaje(kAtencion, VerificacionCP::kMensajeCTG, Prompts::Icono::Advertencia);
    activateWindow();
    edtCTG->setFocus(Qt::OtherFocusReason);
    return false;
}

void TFNuevaCP::spbAnteriorClick()
{
    // Both arrows shift the harvest by one step, with the start derived from today's date.
    edtCosecha->setText(EdicionCP::cosechaCorrida(edtCosecha->text(), -1, cosechaInicial(QDate::currentDate())));
}

void TFNuevaCP::spbSiguienteClick()
{
    edtCosecha->setText(EdicionCP::cosechaCorrida(edtCosecha->text(), 1, cosechaInicial(QDate::currentDate())));
}

void TFNuevaCP::cmbCPNumeroCloseUp()
{
    const QString numero = cmbCPNumero->currentText();
    // The first row with the chosen number wins; with no match filaBlanco_ keeps its previous row.
    for (int fila = 0; fila < d_.qmyBlancos.filas(); ++fila)
        if (d_.qmyBlancos.valor(fila, QStringLiteral("CPxArchivoCP")).toString() == numero) {
            filaBlanco_ = fila;
            return;
        }
}

void TFNuevaCP::pagCPChange(int pagina)
{
    // One focus target per tab in tab order; the destination page focuses its memo rather than the
    // list under it.
    QWidget* const destinos[] = {cmbIntermediario, edtCosecha, memDestino, cmbPagador};
    if (pagina >= 0 && pagina < 4)
        destinos[pagina]->setFocus(Qt::OtherFocusReason);
}

void TFNuevaCP::chkOptimizarClick()
{
    // Stored as 1 or 0, the value FormShow compares with 1.
    Estado::escribir(d_, {{QStringLiteral("EstadoOptimizarImpresion"), chkOptimizar->isChecked() ? 1 : 0}});
}

void TFNuevaCP::butSalirClick()
{
    // The dialog closes only when the user confirms.
    if (prompts_.pregunta(kAtencion, EdicionCP::kPreguntaSalir, Prompts::Icono::Pregunta))
        reject();
}

// ---------------------------------------------------------------------------------------

DatosCP TFNuevaCP::datos() const
{
    // Gathers the fields for verification, preview, emission and the declaration.
    DatosCP x;
    x.numero = cmbCPNumero->currentText();
    // With "Sin fecha" checked the date stays unset.
    if (!chkSinFecha->isChecked())
        x.fechaCarga = dtpFecha->date();
    x.ctg = edtCTG->text();
    x.titular = edtTitular->text();
    x.cuitTitular = edtCUIT_Titular->text();
    for (ListaCP l : listasConCUIT())
        x.parte(l) = {valor(lista(l)), edtCUIT(l)->text()};
    x.grano = valor(cmbGrano);
    x.tipo = valor(cmbTipo);
    x.cosecha = edtCosecha->text();
    x.contrato = edtContrato->text();
    x.calidad = rbtConforme->isChecked() ? DatosCP::Calidad::Conforme : DatosCP::Calidad::Condicional;
    x.pesadaDestino = chkPesada->isChecked();
    x.kgsEstimados = edtKgsEstimados->text();
    x.pesoBruto = edtPesoBruto->text();
    x.pesoTara = edtPesoTara->text();
    x.pesoNeto = edtPesoNeto->text();
    x.observaciones = edtObservaciones->toPlainText();
    x.establecimiento = edtProcedenciaEstablecimiento->text();
    for (ListaCP l : {ListaCP::Procedencia, ListaCP::LugarDestino})
        x.lugar(l) = {valor(lista(l)), memo(l)->text(), edtLocalidad(l)->text(), edtProvincia(l)->text()};
    x.pagador = valor(cmbPagador);
    x.camion = edtCamion->text();
    x.acoplado = edtAcoplado->text();
    x.km = edtKm->text();
    x.fletePagado = edtFletePagado->text();
    x.fletePagar = edtFleteAPagar->text();
    x.tarifa = edtTarifa->text();
    x.tarifaReferencia = edtTarRef->text();
    x.leyenda = chkLeyenda->isChecked();
    return x;
}

void TFNuevaCP::CargarCP(qint64 cpid, PersistenciaCP::Carga modo)
{
    // The current locale is passed along to the load.
    ponerDatos(PersistenciaCP::CargarCP(d_, cpid, modo, QLocale()), modo);
}

void TFNuevaCP::ponerDatos(const DatosCP& x, PersistenciaCP::Carga modo)
{
    // Only a correction restores the CTG, the number and the weights; a copy keeps the editor's
    // own.
    const bool correccion = modo == PersistenciaCP::Carga::Correccion;
    if (correccion) {
        edtCTG->setText(x.ctg);
        const QSignalBlocker bloqueo(cmbCPNumero);
        // A number missing from the blanks list is added to it.
        if (cmbCPNumero->findText(x.numero) < 0)
            cmbCPNumero->addItem(x.numero);
        cmbCPNumero->setCurrentIndex(0);
        // ponerPesada(true) clears the estimate, so the estimate is set after it.
        if (x.pesadaDestino) {
            ponerPesada(true);
            edtKgsEstimados->setText(x.kgsEstimados);
        } else {
            edtPesoBruto->setText(x.pesoBruto);
            edtPesoTara->setText(x.pesoTara);
            edtPesoNeto->setText(x.pesoNeto);
        }
    }
    // Through the toggled connection this also enables or disables the date edit.
    chkSinFecha->setChecked(!x.fechaCarga);
    if (x.fechaCarga)
        dtpFecha->setDate(*x.fechaCarga);
    for (ListaCP l : listasConCUIT()) {
        // A copy skips the driver, keeping the current driver, CUIT and plates.
        if (l == ListaCP::Chofer && !correccion)
            continue;
        seleccionar(l, x.parte(l).nombre);
        // The CUIT is refreshed from the database; a stored name no longer found brings up the add
        // question.
        ActualizaCombo(l);
    }
    if (correccion) {
        edtCamion->setText(x.camion);
        edtAcoplado->setText(x.acoplado);
    }
    seleccionar(ListaCP::Grano, x.grano);
    seleccionar(ListaCP::Tipo, x.tipo);
    edtCosecha->setText(x.cosecha);
    edtContrato->setText(x.contrato);
    // Called only on a change, because ponerPesada clears fields; in a correction the weights set
    // above are kept.
    if (x.pesadaDestino != chkPesada->isChecked())
        ponerPesada(x.pesadaDestino);
    if (!x.pesadaDestino)
        edtKgsEstimados->clear();
    (x.calidad == DatosCP::Calidad::Conforme ? rbtConforme : rbtCondicional)->setChecked(true);
    edtObservaciones->setPlainText(x.observaciones);
    // Each address is selected first, then its memo, locality and province take the stored text
    // with no lookup.
    for (ListaCP l : {ListaCP::Procedencia, ListaCP::LugarDestino}) {
        const DatosCP::Lugar& lugar = x.lugar(l);
        seleccionar(l, lugar.direccion);
        memo(l)->setText(lugar.texto);
        edtLocalidad(l)->setText(lugar.localidad);
        edtProvincia(l)->setText(lugar.provincia);
    }
    // Set after the addresses, so the stored establishment is what remains.
    edtProcedenciaEstablecimiento->setText(x.establecimiento);
    edtKm->setText(x.km);
    edtFletePagado->setText(x.fletePagado);
    edtFleteAPagar->setText(x.fletePagar);
    seleccionar(ListaCP::Pagador, x.pagador);
    edtTarifa->setText(x.tarifa);
    edtTarRef->setText(x.tarifaReferencia);
}

bool TFNuevaCP::VerificaDatos()
{
    // Returns true when nothing is missing or when the user chooses to go on anyway.
    const QStringList faltan = VerificacionCP::faltantes(datos());
    if (faltan.isEmpty())
        return true;
    return prompts_.pregunta(kAtencion, VerificacionCP::mensajeFaltantes(faltan), Prompts::Icono::Advertencia);
}

void TFNuevaCP::butCopiarCPClick()
{
    TFReportes reportes(d_, prompts_, this);
    // Selection opens in copy mode with the titular's name; only an accepted choice with a waybill
    // loads it as a copy.
    reportes.ModoSeleccion(TFReportes::Seleccion::Copia, edtTitular->text());
    if (reportes.exec() != QDialog::Accepted)
        return;
    if (const std::optional<qint64> cpid = reportes.cpidElegido())
        CargarCP(*cpid, PersistenciaCP::Carga::Copia);
}

void TFNuevaCP::butVistaPreviaClick()
{
    // No pages means nothing to preview, and no window opens.
    const std::optional<PaginasFormulario> paginas =
        EmisionCP::vistaPrevia(d_, prompts_, datos(), blancoActual(), titularID_);
    if (!paginas)
        return;
    TFVistaPrevia vista(*paginas, prompts_, {QStringLiteral("Vista previa"), false, {}, {}}, this);
    vista.exec();
}

void TFNuevaCP::butEmitirClick()
{
    // Checks run in order: CTG, confirmation, missing data; any refusal ends the emission with the
    // dialog still open.
    if (!edtCTGExit())
        return;
    const EmisionCP::Modo modo =
        chkHojasSeparadas->isChecked() ? EmisionCP::Modo::HojasSeparadas : EmisionCP::Modo::UnArchivo;
    if (!prompts_.pregunta(kAtencion, EdicionCP::preguntaEmitir(modo), Prompts::Icono::Pregunta))
        return;
    if (!VerificaDatos())
        return;
    QString ruta;
    for (;;) {
        // The loop ends when the user cancels the file dialog, no file to write exists yet, or the
        // user agrees to replace one.
        ruta = prompts_.elegirArchivoGuardar(EdicionCP::dlgGuardarCP(cmbCPNumero->currentText()));
        if (ruta.isEmpty())
            return;
        // Every file the emission writes is asked about: in the separate-files mode these are
        // the four copies beside the chosen name, not the chosen name itself.
        const QStringList escritos = EmisionCP::archivos(ruta, modo);
        const auto existente = std::find_if(escritos.cbegin(), escritos.cend(),
                                            [](const QString& archivo) { return QFileInfo::exists(archivo); });
        // Only the first existing file is named in the question.
        if (existente == escritos.cend() ||
            prompts_.pregunta(kAtencion, EdicionCP::preguntaReemplazar(*existente), Prompts::Icono::Advertencia))
            break;
    }
    EmisionCP::Pedido pedido;
    pedido.datos = datos();
    pedido.blancoID = blancoActual();
    pedido.titularID = titularID_;
    pedido.cpid = CPID;
    pedido.modo = modo;
    pedido.ruta = ruta;
    // The PDF options follow the "Optimizar para impresión" box.
    pedido.opciones = EdicionCP::opcionesPdf(d_, chkOptimizar->isChecked());
    pedido.local = QLocale();
    // A failed emission leaves the dialog open.
    if (!EmisionCP::emitir(d_, prompts_, pedido))
        return;
    // Opening is offered only after a successful emission; aAbrir picks the place to open for the
    // chosen mode.
    if (prompts_.pregunta(kAtencion, EdicionCP::preguntaAbrir(ruta, modo), Prompts::Icono::Pregunta)) {
        const QString lugar = EdicionCP::aAbrir(ruta, modo);
        if (!prompts_.abrirConEscritorio(lugar))
            prompts_.mensaje(kAtencion, EdicionCP::kSinPrograma.arg(QDir::toNativeSeparators(lugar)),
                             Prompts::Icono::Advertencia);
    }
    // The dialog closes only after a successful emission, whether or not the result was opened.
    accept();
}

void TFNuevaCP::butDDJJClick()
{
    const DatosCP x = datos();
    // The variant is chosen before any work starts.
    const DDJJ::Variante variante = DDJJ::elegirVariante(x, prompts_);
    std::optional<PaginasFormulario> paginas;
    DatosPagina pagina;
    int dpi = 0;
    {
        // The wait cursor lasts only while the page, resolution and pages are prepared, not while
        // the preview is open.
        CursorEspera espera;
        pagina = DDJJ::datosPagina(DDJJ::PrepararDDJJ(d_, x, titularID_, variante));
        // The resolution always comes from the print-optimized options.
        dpi = EdicionCP::opcionesPdf(d_, true).dpiImpresion;
        paginas.emplace(DDJJ::plantilla(), QList<DatosPagina>{pagina});
    }
    // The writer lambda holds its own copies of the page data and resolution, so it stays usable
    // for as long as the preview runs.
    TFVistaPrevia::Opciones opciones{QStringLiteral("Declaración Jurada"), true,
                                     [pagina, dpi](const QString& ruta) { DDJJ::escribir(ruta, pagina, dpi); },
                                     DDJJ::saveDDJJ()};
    TFVistaPrevia vista(*paginas, prompts_, opciones, this);
    vista.exec();
}
