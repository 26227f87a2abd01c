/*
 * Builds the pages of a printed form from a JSON description and reports every fault in it as a
 * TolvaError that names the file. Formulario::cargar parses the file and reads the named text
 * styles first, because text objects look them up. It then builds each template's pages. For each
 * page, pagina copies the description's object list, applies the copy's and then the template's
 * variants to those JSON objects, and only at the end turns them into Objeto values. The finished
 * Formulario keeps only the templates; the description and its JSON are dropped once loading
 * returns.
 */
#include "editor/Formulario.h"

#include "data/TolvaError.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// Building the pages works on the description's own JSON objects: a copy's or a layout's
// changes are the same keys written over the object's, so the description reads as the
// form's tables do. Only the finished page is turned into Objeto values.

namespace {

// Report units per millimetre: 96 units per inch over 25.4 mm per inch. For example, an A4 width
// of 210 mm becomes 210 × 96 / 25.4 ≈ 793.7 units.
constexpr double kUnidadesPorMm = 96.0 / 25.4;

// Every reader in this file reports through this function, so the first bad value stops the whole
// load with the file's path and the reason.
[[noreturn]] void invalida(const QString& ruta, const QString& motivo)
{
    throw TolvaError(QStringLiteral("La descripción del formulario %1 no es válida: %2").arg(ruta, motivo));
}

// Holds the parse state that the readers share: the path for messages, the root object and the
// styles by name. The styles are filled before any page is built.
struct Descripcion {
    QString ruta;
    QJsonObject raiz;
    QHash<QString, EstiloTexto> estilos;
};

// A missing key arrives as an undefined value, which is not a double, so absence and a wrong type
// fail alike, with `que` naming the value in the message.
double numero(const Descripcion& d, const QJsonValue& v, const QString& que)
{
    if (!v.isDouble())
        invalida(d.ruta, QStringLiteral("falta el número %1").arg(que));
    return v.toDouble();
}

// Expects exactly [x, y, w, h]. A missing key converts to an empty array and fails the size check.
QRectF caja(const Descripcion& d, const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        invalida(d.ruta, QStringLiteral("una caja no tiene cuatro números"));
    return QRectF(numero(d, a[0], QStringLiteral("izquierda")), numero(d, a[1], QStringLiteral("arriba")),
                  numero(d, a[2], QStringLiteral("ancho")), numero(d, a[3], QStringLiteral("alto")));
}

QMarginsF margenes(const Descripcion& d, const QJsonValue& v, double escala)
{
    const QJsonArray a = v.toArray();
    if (a.size() != 4)
        invalida(d.ruta, QStringLiteral("los márgenes no son cuatro números"));
    return QMarginsF(a[0].toDouble() * escala, a[1].toDouble() * escala, a[2].toDouble() * escala,
                     a[3].toDouble() * escala);
}

// The family keeps EstiloTexto's default when it is not given, while px is required. The colour is
// parsed only when its key is present, and a name QColor cannot read fails the load instead of
// printing in an invalid colour.
EstiloTexto estilo(const Descripcion& d, const QJsonObject& o)
{
    EstiloTexto e;
    e.familia = o.value(QStringLiteral("familia")).toString(e.familia);
    e.px = numero(d, o.value(QStringLiteral("px")), QStringLiteral("px de un estilo"));
    e.negrita = o.value(QStringLiteral("negrita")).toBool();
    e.subrayado = o.value(QStringLiteral("subrayado")).toBool();
    if (o.contains(QStringLiteral("color"))) {
        e.color = QColor(o.value(QStringLiteral("color")).toString());
        if (!e.color.isValid())
            invalida(d.ruta, QStringLiteral("color desconocido %1").arg(o.value(QStringLiteral("color")).toString()));
    }
    return e;
}

// Only "derecha" and "centro" change the horizontal alignment; any other value, or none, gives
// left. Vertically only "centro" centres, and everything else is top.
Qt::Alignment alineacion(const QJsonObject& o)
{
    const QString h = o.value(QStringLiteral("alinear")).toString();
    Qt::Alignment a = h == QLatin1String("derecha") ? Qt::AlignRight
        : h == QLatin1String("centro")              ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    a |= o.value(QStringLiteral("vertical")).toString() == QLatin1String("centro") ? Qt::AlignVCenter : Qt::AlignTop;
    return a;
}

// The string "blanco" gives a white, masking border of width 1. A number is taken as the width, so
// 0 means no border, and a missing or other value gives width 1.
void leerBorde(const QJsonObject& o, Objeto& r)
{
    const QJsonValue b = o.value(QStringLiteral("borde"));
    if (b.isString() && b.toString() == QLatin1String("blanco")) {
        r.bordeBlanco = true;
        r.borde = 1;
    } else {
        r.borde = b.toDouble(1);
    }
    r.rellenoBlanco = o.value(QStringLiteral("relleno")).toString() == QLatin1String("blanco");
}

// The length goes into the box's height for "abajo" (width 0) or its width for "derecha" (height
// 0). "abajo" is checked first and wins when both are given. For example, desde [10, 20] with
// abajo 30 gives the box (10, 20, 0, 30).
void leerLinea(const Descripcion& d, const QJsonObject& o, Objeto& r)
{
    const QJsonArray desde = o.value(QStringLiteral("desde")).toArray();
    if (desde.size() != 2)
        invalida(d.ruta, QStringLiteral("una línea no tiene su punto de partida"));
    const QPointF p(desde[0].toDouble(), desde[1].toDouble());
    if (o.contains(QStringLiteral("abajo")))
        r.caja = QRectF(p, QSizeF(0, numero(d, o.value(QStringLiteral("abajo")), QStringLiteral("largo"))));
    else
        r.caja = QRectF(p, QSizeF(numero(d, o.value(QStringLiteral("derecha")), QStringLiteral("largo")), 0));
    r.borde = o.value(QStringLiteral("ancho")).toDouble(1);
}

// A text counts as a data field when it holds at least one bracketed name of letters, digits or
// underscores. For example, "CTG: [CTG]" is a field and "Remitente" is not.
void leerTexto(const Descripcion& d, const QJsonObject& o, Objeto& r)
{
    r.caja = caja(d, o.value(QStringLiteral("caja")));
    r.texto = o.value(QStringLiteral("texto")).toString();
    static const QRegularExpression variable(QStringLiteral("\\[[A-Za-z0-9_]+\\]"));
    r.campo = r.texto.contains(variable);
    const QString e = o.value(QStringLiteral("estilo")).toString();
    // The style must already be among the styles read in cargar. An unknown name stops the load
    // rather than printing in default letters.
    if (!d.estilos.contains(e))
        invalida(d.ruta, QStringLiteral("estilo desconocido «%1»").arg(e));
    r.estilo = d.estilos.value(e);
    r.alineacion = alineacion(o);
    r.varias = o.value(QStringLiteral("ajuste")).toString() == QLatin1String("varias");
    const QString marco = o.value(QStringLiteral("marco")).toString();
    r.marco = marco == QLatin1String("caja") ? Objeto::Marco::Caja
        : marco == QLatin1String("abajo")    ? Objeto::Marco::Abajo
                                             : Objeto::Marco::Ninguno;
    r.rellenoBlanco = o.value(QStringLiteral("relleno")).toString() == QLatin1String("blanco");
    r.ptNombreLargo = o.value(QStringLiteral("ptNombreLargo")).toDouble(0);
}

// Turns one finished JSON object into an Objeto. The three shapes share the default branch, which
// reads a box and a border. Text and lines read their own keys in leerTexto and leerLinea, and
// pictures read theirs inline.
Objeto objeto(const Descripcion& d, const QJsonObject& o, const QString& prefijo)
{
    static const QHash<QString, Objeto::Tipo> tipos{
        {QStringLiteral("rectangulo"), Objeto::Tipo::Rectangulo},
        {QStringLiteral("rectanguloRedondeado"), Objeto::Tipo::RectanguloRedondeado},
        {QStringLiteral("circulo"), Objeto::Tipo::Circulo},
        {QStringLiteral("linea"), Objeto::Tipo::Linea},
        {QStringLiteral("texto"), Objeto::Tipo::Texto},
        {QStringLiteral("imagen"), Objeto::Tipo::Imagen}};
    const QString tipo = o.value(QStringLiteral("tipo")).toString();
    if (!tipos.contains(tipo))
        invalida(d.ruta, QStringLiteral("tipo de objeto desconocido «%1»").arg(tipo));
    Objeto r;
    r.tipo = tipos.value(tipo);
    // Only named objects get the copy's prefix. For example, prefix "emi" with nombre "Titular"
    // gives "emiTitular", which is the name Pagina::objeto looks up.
    if (o.contains(QStringLiteral("nombre")))
        r.nombre = prefijo + o.value(QStringLiteral("nombre")).toString();
    const QJsonValue visible = o.value(QStringLiteral("visible"));
    // true maps to "" (shown) and false to "no" (hidden). A string such as "establecimiento" is
    // kept as it is, and an absent key yields an empty string.
    r.visible = visible.isBool() ? (visible.toBool() ? QString() : QStringLiteral("no")) : visible.toString();
    switch (r.tipo) {
    case Objeto::Tipo::Linea:
        leerLinea(d, o, r);
        break;
    case Objeto::Tipo::Texto:
        leerTexto(d, o, r);
        break;
    case Objeto::Tipo::Imagen:
        r.caja = caja(d, o.value(QStringLiteral("caja")));
        r.imagen = o.value(QStringLiteral("imagen")).toString();
        r.proporcional = o.value(QStringLiteral("ajuste")).toString() == QLatin1String("proporcional");
        r.ilustracion = o.value(QStringLiteral("ilustracion")).toBool();
        break;
    default:
        r.caja = caja(d, o.value(QStringLiteral("caja")));
        leerBorde(o, r);
        break;
    }
    return r;
}

// Searches by the name as written in the description, without a prefix, because variants run
// before any prefix is applied. With duplicate names the first one wins, and a missing name stops
// the load.
int indice(const Descripcion& d, const QList<QJsonObject>& objetos, const QString& nombre)
{
    for (int i = 0; i < objetos.size(); ++i)
        if (objetos[i].value(QStringLiteral("nombre")).toString() == nombre)
            return i;
    invalida(d.ruta, QStringLiteral("no hay ningún objeto «%1»").arg(nombre));
}

// The top of an object: its box's or its start point's y.
double arriba(const QJsonObject& o)
{
    // Lines are placed by "desde" and every other object by "caja". An object with neither counts
    // as being at y = 0.
    const QJsonArray c = o.value(o.contains(QStringLiteral("caja")) ? QStringLiteral("caja") : QStringLiteral("desde")).toArray();
    return c.size() >= 2 ? c[1].toDouble() : 0;
}

// Takes the object by value and writes the shifted array back, because the array read out of a
// QJsonObject is a copy.
QJsonObject mover(QJsonObject o, double dy)
{
    const QString clave = o.contains(QStringLiteral("caja")) ? QStringLiteral("caja") : QStringLiteral("desde");
    QJsonArray c = o.value(clave).toArray();
    c[1] = c[1].toDouble() + dy;
    o.insert(clave, c);
    return o;
}

// One change of a copy or a layout: write keys over a named object, insert an object after
// a named one, or move every object from a height downwards.
void aplicar(const Descripcion& d, QList<QJsonObject>& objetos, const QJsonObject& cambio)
{
    // Every key of the change except "cambiar" replaces or adds that key on the named object, and
    // its other keys are kept. This lets a variant move a box or swap a text without restating the
    // whole object.
    if (cambio.contains(QStringLiteral("cambiar"))) {
        QJsonObject& o = objetos[indice(d, objetos, cambio.value(QStringLiteral("cambiar")).toString())];
        for (auto it = cambio.begin(); it != cambio.end(); ++it)
            if (it.key() != QLatin1String("cambiar"))
                o.insert(it.key(), it.value());
    } else if (cambio.contains(QStringLiteral("agregarDespues"))) {
        const int i = indice(d, objetos, cambio.value(QStringLiteral("agregarDespues")).toString());
        // The new object goes into the working list, so later changes in the same or following
        // variants can name it or move it.
        objetos.insert(i + 1, cambio.value(QStringLiteral("objeto")).toObject());
    } else if (cambio.contains(QStringLiteral("moverDesde"))) {
        const double desde = numero(d, cambio.value(QStringLiteral("moverDesde")), QStringLiteral("moverDesde"));
        const double dy = numero(d, cambio.value(QStringLiteral("abajo")), QStringLiteral("abajo"));
        // The comparison is inclusive. For example, with moverDesde 300 and abajo 20, an object at
        // y = 300 moves to 320, while one at y = 299 stays where it is.
        for (QJsonObject& o : objetos)
            if (arriba(o) >= desde)
                o = mover(o, dy);
    } else {
        invalida(d.ruta, QStringLiteral("cambio desconocido"));
    }
}

// Applies the changes in the listed order, and each one sees the result of those before it. An
// unknown variant name stops the load.
void aplicarVariante(const Descripcion& d, QList<QJsonObject>& objetos, const QString& nombre)
{
    const QJsonValue v = d.raiz.value(QStringLiteral("variantes")).toObject().value(nombre);
    if (!v.isArray())
        invalida(d.ruta, QStringLiteral("no hay ninguna variante «%1»").arg(nombre));
    for (const QJsonValue& cambio : v.toArray())
        aplicar(d, objetos, cambio.toObject());
}

// Entries that are not strings become empty strings, and a missing or non-array value gives an
// empty list.
QStringList textos(const QJsonValue& v)
{
    QStringList r;
    for (const QJsonValue& x : v.toArray())
        r << x.toString();
    return r;
}

Pagina pagina(const Descripcion& d, const QString& nombre, const QStringList& variantesPlantilla)
{
    // A missing page and a page given as an empty object are both rejected.
    const QJsonObject p = d.raiz.value(QStringLiteral("paginas")).toObject().value(nombre).toObject();
    if (p.isEmpty())
        invalida(d.ruta, QStringLiteral("no hay ninguna página «%1»").arg(nombre));
    // Each page starts from a fresh copy of the description's objects, so one page's variants
    // never affect another page or template.
    QList<QJsonObject> objetos;
    for (const QJsonValue& o : d.raiz.value(QStringLiteral("objetos")).toArray())
        objetos << o.toObject();
    // The copy's own changes come first and are given in the standard layout's places; the
    // layout's changes then move them with everything else.
    for (const QString& v : textos(p.value(QStringLiteral("variantes"))) + variantesPlantilla)
        aplicarVariante(d, objetos, v);

    const QJsonObject papel = d.raiz.value(QStringLiteral("papel")).toObject();
    Pagina r;
    r.nombre = nombre;
    r.prefijo = p.value(QStringLiteral("prefijo")).toString();
    // Paper width and height are required, and both are converted from millimetres to report
    // units.
    r.papel = QSizeF(numero(d, papel.value(QStringLiteral("anchoMm")), QStringLiteral("anchoMm")) * kUnidadesPorMm,
                     numero(d, papel.value(QStringLiteral("altoMm")), QStringLiteral("altoMm")) * kUnidadesPorMm);
    r.margenes = margenes(d, papel.value(QStringLiteral("margenesMm")), kUnidadesPorMm);
    const QJsonArray gap = d.raiz.value(QStringLiteral("margenTexto")).toArray();
    // The [x, y] gap is used for left and right, and for top and bottom alike.
    r.margenTexto = QMarginsF(gap.at(0).toDouble(), gap.at(1).toDouble(), gap.at(0).toDouble(), gap.at(1).toDouble());
    r.radio = d.raiz.value(QStringLiteral("radio")).toDouble(5);
    // Objects are converted only after all variants are applied, and in list order, which is the
    // drawing order.
    for (const QJsonObject& o : objetos)
        r.objetos << objeto(d, o, r.prefijo);
    return r;
}

} // namespace

// Returns a pointer into objetos with the first match of the full, prefixed name. The pointer
// stays valid only while this Pagina and its list are unchanged.
const Objeto* Pagina::objeto(const QString& nombre) const
{
    for (const Objeto& o : objetos)
        if (o.nombre == nombre)
            return &o;
    return nullptr;
}

Formulario Formulario::cargar(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw TolvaError(QStringLiteral("No se pudo leer la descripción del formulario %1: %2").arg(ruta, archivo.errorString()));
    QJsonParseError error;
    Descripcion d;
    d.ruta = ruta;
    d.raiz = QJsonDocument::fromJson(archivo.readAll(), &error).object();
    // Syntax errors are reported with Qt's own parse message.
    if (error.error != QJsonParseError::NoError)
        invalida(ruta, error.errorString());
    // Styles are read before any template, because leerTexto resolves style names through
    // d.estilos.
    const QJsonObject estilos = d.raiz.value(QStringLiteral("estilos")).toObject();
    for (auto it = estilos.begin(); it != estilos.end(); ++it)
        d.estilos.insert(it.key(), estilo(d, it.value().toObject()));

    Formulario f;
    for (const QJsonValue& v : d.raiz.value(QStringLiteral("plantillas")).toArray()) {
        const QJsonObject p = v.toObject();
        Plantilla t;
        t.nombre = p.value(QStringLiteral("nombre")).toString();
        t.informe = p.value(QStringLiteral("informe")).toString();
        // A template's variants are read once and passed to each of its pages. Each page applies
        // them after its own copy's variants.
        const QStringList variantes = textos(p.value(QStringLiteral("variantes")));
        for (const QString& nombre : textos(p.value(QStringLiteral("paginas"))))
            t.paginas << pagina(d, nombre, variantes);
        f.plantillas_ << t;
    }
    return f;
}

const Formulario& Formulario::cartaDePorte()
{
    // A function-local static is loaded on the first call only, and its initialisation is
    // thread-safe. If loading throws, nothing is stored and the next call tries again.
    static const Formulario carta = cargar(QStringLiteral(":/formularios/cartaporte.json"));
    return carta;
}

const Plantilla& Formulario::plantilla(const QString& nombre) const
{
    // Searches linearly and returns the first template with that name.
    for (const Plantilla& p : plantillas_)
        if (p.nombre == nombre)
            return p;
    throw TolvaError(QStringLiteral("No existe la plantilla %1.").arg(nombre));
}
