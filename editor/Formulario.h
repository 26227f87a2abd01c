#pragma once
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A printed form described as data (resources/formularios/*.json): pages of rectangles,
// circles, lines, texts and pictures in report units (1 unit = 1/96 inch) measured from the
// top-left corner of the printable area, in drawing order. One description holds every
// template of the form: a template is a list of pages, each page the description's objects
// with the changes of its copy and of the template's layout applied.
//
// The description's keys:
//   papel       {anchoMm, altoMm, margenesMm: [left, top, right, bottom]}
//   margenTexto [x, y] inner gap of every text box;  radio: corner radius of rounded boxes
//   estilos     name -> {familia, px, negrita, subrayado, color: "#rrggbb"}
//   objetos     in drawing order, each {tipo, nombre (without the copy prefix), visible}:
//     rectangulo, rectanguloRedondeado, circulo: caja [x, y, w, h], borde (width or "blanco"),
//                 relleno ("blanco")
//     linea:      desde [x, y] and abajo or derecha (the length), ancho
//     texto:      caja, texto ("[VARIABLE]" for a value), estilo, alinear (izquierda, derecha,
//                 centro), vertical (arriba, centro), ajuste ("varias" wraps), relleno,
//                 marco ("caja" or "abajo"), ptNombreLargo
//     imagen:     caja, imagen (the picture's name in the page's data), ajuste ("estirar" or
//                 "proporcional"), ilustracion (may be resampled for printing)
//   variantes   name -> list of changes: {cambiar: NAME, key: value...} writes keys over an
//               object; {agregarDespues: NAME, objeto: {...}} inserts one; {moverDesde: Y,
//               abajo: DY} moves every object whose top is at Y or below
//   paginas     name -> {prefijo, variantes: [...]}, the copy's changes
//   plantillas  [{nombre, informe, paginas: [...], variantes: [...]}]; a page gets its copy's
//               changes first, then the template's (given in the first layout's places)

// The letters of a text: the family as the form names it ("Arial", "Times New Roman"), the
// character height in report units, bold, underlined, and the colour.
struct EstiloTexto {
    QString familia = QStringLiteral("Arial");
    double px = 13;
    bool negrita = false;
    bool subrayado = false;
    QColor color = Qt::black;
};

struct Objeto {
    enum class Tipo { Rectangulo, RectanguloRedondeado, Circulo, Linea, Texto, Imagen };
    enum class Marco { Ninguno, Caja, Abajo };

    Tipo tipo = Tipo::Rectangulo;
    // The object's name with its copy's prefix ("emiTitular"); empty for unnamed objects.
    QString nombre;
    // Shapes, texts and pictures: their box. Lines: the start point and the extent, with a
    // width of 0 for a line that runs down and a height of 0 for one that runs right.
    QRectF caja;

    // Shapes and lines: the border's (line's) width, 0 for none; a white border masks.
    double borde = 1;
    bool bordeBlanco = false;
    bool rellenoBlanco = false;

    // Texts: the text with variables as "[NOMBRE]", the letters, the alignment in the box
    // (Qt::AlignLeft/Right/HCenter with AlignTop or AlignVCenter), and whether it wraps. A data
    // field (a text that shows a variable) never prints outside its box: on one line it is cut
    // at the box's right edge. A fixed text is the form's own caption and prints whole. A text
    // with a frame draws the four sides of its box or only the bottom one (an underlined field).
    QString texto;
    bool campo = false;
    EstiloTexto estilo;
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop;
    bool varias = false;
    Marco marco = Marco::Ninguno;
    // The letter size in points with the long-name holder layout; 0 when it does not change.
    double ptNombreLargo = 0;

    // Pictures: which picture of the page's data it shows ("logo", "cp", "cee" or another
    // name), stretched to the box or fitted into it keeping the aspect ratio at the box's
    // top-left corner. An illustration (the header picture) may be resampled for printing;
    // the barcodes never are.
    QString imagen;
    bool proporcional = false;
    bool ilustracion = false;

    // "" shown, "no" hidden, "establecimiento" shown only when the page's data has an
    // establishment; the page's data may show or hide any named object (DatosPagina::visibles).
    QString visible;
};

struct Pagina {
    QString nombre;      // "Emisor", "Transportista", ...
    QString prefijo;     // "emi", "tra", ...
    QSizeF papel;        // the paper in report units
    QMarginsF margenes;  // in report units; objects are measured from the printable area
    QMarginsF margenTexto; // the inner gap of every text box, left/top (right/bottom alike)
    double radio = 5;      // corner radius of the rounded rectangles
    QList<Objeto> objetos;

    // The object of that name, prefix included; nullptr when the page has none.
    const Objeto* objeto(const QString& nombre) const;
};

struct Plantilla {
    QString nombre;   // "repCP", "repCP2Emisor", ...
    QString informe;  // the report name: "Carta de Porte", "CPEmisor", ...
    QList<Pagina> paginas;
};

class Formulario {
public:
    // Reads a form description (a resource path or a file); throws TolvaError when it cannot
    // be read or is not a valid description.
    static Formulario cargar(const QString& ruta);
    // The waybill form with its ten templates, read once from the program's resources.
    static const Formulario& cartaDePorte();

    // The template of that name; throws TolvaError when the form has none.
    const Plantilla& plantilla(const QString& nombre) const;
    const QList<Plantilla>& plantillas() const { return plantillas_; }

private:
    QList<Plantilla> plantillas_;
};
