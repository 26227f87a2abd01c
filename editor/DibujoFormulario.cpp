/*
 * Draws one form page with a QPainter. dibujarPagina moves the origin to the page margins, skips
 * each object that visible rejects, and sends the rest by type to the text, picture, line or shape
 * routine. Objects are drawn in list order, so a later object paints over an earlier one. Text
 * first has its [NAME] variables filled in, then is drawn at a whole pixel size on an enlarged
 * scale: either one line cut at the box or wrapped lines that fit its height. Pictures come from
 * DatosPagina by name; with an ImagenesImpresion, illustrations are resampled once per picture and
 * pixel size and kept in its hash.
 */
#include "editor/DibujoFormulario.h"

#include "editor/Fuentes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {

// 96 units per inch, so a point (1/72 inch) is 96/72 units: 8 pt gives 10.67 units, as used for
// the long-name size and the print resampling.
constexpr double kUnidadesPorPulgada = 96.0;

// Fonts come only in whole pixel sizes: a fractional size (8 points are 10.67 units) is
// drawn at a whole multiple of it and the painter scaled down by the same factor.
int ampliacion(double px)
{
    // Tries k = 1 to 11 and takes the first k for which px × k is within 0.02 of a whole number.
    // For px 10.667, k = 1 is off by 0.67 and k = 2 by 0.33, but k = 3 gives 32.0, so the font is
    // 32 px at a third of the scale.
    for (int k = 1; k < 12; ++k)
        if (qAbs(px * k - qRound(px * k)) < 0.02)
            return k;
    // When no smaller factor gives a whole size, 12 is used and the remaining rounding is at most
    // half a pixel at twelve times the size.
    return 12;
}

// A pixel size is in the painter's coordinates, whatever the device's resolution.
QFont fuente(const EstiloTexto& estilo, int px)
{
    QFont f(Fuentes::familia(estilo.familia));
    f.setPixelSize(px);
    f.setBold(estilo.negrita);
    f.setUnderline(estilo.subrayado);
    // The outlines' own advances, so that a text measures the same on paper and on screen.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

// Replaces each [NAME] made of letters, digits or underscores with its value from `variables`, or
// with nothing when the name is missing. Any other bracketed text stays as written. "Nº [CTG]"
// with CTG = "123" gives "Nº 123".
QString conVariables(const QString& texto, const QHash<QString, QString>& variables)
{
    static const QRegularExpression variable(QStringLiteral("\\[([A-Za-z0-9_]+)\\]"));
    QString r;
    qsizetype desde = 0;
    for (auto it = variable.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += texto.mid(desde, m.capturedStart() - desde);
        r += variables.value(m.captured(1));
        desde = m.capturedEnd();
    }
    // Adds the text after the last match; with no match at all, the whole text comes back
    // unchanged.
    return r + texto.mid(desde);
}

// The longest beginning of `linea`, in whole characters, that fits into `ancho`.
QString queCabe(const QFontMetricsF& medidas, const QString& linea, double ancho)
{
    // Returns early when the whole line already fits, which avoids the search.
    if (medidas.horizontalAdvance(linea) <= ancho)
        return linea;
    QList<qsizetype> cortes;
    QTextBoundaryFinder caracteres(QTextBoundaryFinder::Grapheme, linea);
    // Collects every grapheme boundary after the start, the last being the line's length, so a cut
    // never splits a combined character.
    for (qsizetype p = caracteres.toNextBoundary(); p > 0; p = caracteres.toNextBoundary())
        cortes << p;
    // Binary search for the longest prefix ending on a boundary that fits, which relies on the
    // width growing with each added character. If not even the first character fits, `mejor` stays
    // 0 and an empty string comes back.
    qsizetype bajo = 0, alto = cortes.size() - 1, mejor = 0;
    while (bajo <= alto) {
        const qsizetype medio = (bajo + alto) / 2;
        if (medidas.horizontalAdvance(linea.left(cortes[medio])) <= ancho) {
            mejor = cortes[medio];
            bajo = medio + 1;
        } else {
            alto = medio - 1;
        }
    }
    return linea.left(mejor);
}

// One line. A field's longer text loses the characters that pass the box's right edge (the
// inner gap is kept on the aligned side only); a fixed text prints whole.
void unaLinea(QPainter& p, const QRectF& caja, const QRectF& interior, QString texto, Qt::Alignment alineacion,
              bool cortar)
{
    // Line breaks become spaces so that a single-line box shows one line. "\r\n" is replaced first
    // so that it gives one space, not two.
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QFontMetricsF medidas(p.font(), p.device());
    // A field is cut at the box's right edge, not the interior's, so its text may run into the
    // right inner gap.
    const QString visible = cortar ? queCabe(medidas, texto, caja.right() - interior.left()) : texto;
    const double ancho = medidas.horizontalAdvance(visible);
    double x = interior.left();
    // Alignment applies only when nothing was cut and the text fits the interior. Otherwise the
    // text starts at the interior's left edge.
    if (visible.size() == texto.size() && ancho <= interior.width()) {
        if (alineacion & Qt::AlignRight)
            x = interior.right() - ancho;
        else if (alineacion & Qt::AlignHCenter)
            x = interior.center().x() - ancho / 2;
    }
    const double alto = medidas.ascent() + medidas.descent();
    // Vertical centering uses ascent plus descent as the text height; without AlignVCenter the
    // text sits at the interior's top.
    const double y = (alineacion & Qt::AlignVCenter) ? interior.top() + (interior.height() - alto) / 2
                                                     : interior.top();
    // drawText takes the baseline, so the ascent is added to the top.
    p.drawText(QPointF(x, y + medidas.ascent()), visible);
}

// Wrapped lines: only the lines that fit whole into the box's height are printed.
void variasLineas(QPainter& p, const QRectF& interior, QString texto, Qt::Alignment alineacion)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // QTextLayout breaks lines only at QChar::LineSeparator, so each newline form is turned into
    // it, keeping the text one paragraph.
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout composicion(texto, p.font(), p.device());
    QTextOption opcion(alineacion & Qt::AlignHorizontal_Mask);
    // Breaks at word boundaries, or inside a word that is wider than the box.
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    composicion.setTextOption(opcion);
    composicion.setCacheEnabled(true);
    QList<QTextLine> lineas;
    double alto = 0;
    composicion.beginLayout();
    for (QTextLine linea = composicion.createLine(); linea.isValid(); linea = composicion.createLine()) {
        linea.setLineWidth(interior.width());
        // Stops at the first line that would pass the interior's height, with 0.01 of slack for
        // rounding, so later lines are never drawn.
        if (alto + linea.height() > interior.height() + 0.01)
            break;
        linea.setPosition(QPointF(0, alto));
        alto += linea.height();
        lineas << linea;
    }
    composicion.endLayout();
    // Centres the block of kept lines, not the whole text, within the height.
    const double dy = (alineacion & Qt::AlignVCenter) ? (interior.height() - alto) / 2 : 0;
    for (const QTextLine& linea : lineas)
        linea.draw(&p, interior.topLeft() + QPointF(0, dy));
}

// The white fill and the frame are drawn at the page scale before the text, and they are drawn
// even when the text comes out empty.
void dibujarTexto(QPainter& p, const Pagina& pagina, const Objeto& o, const DatosPagina& datos)
{
    if (o.rellenoBlanco)
        p.fillRect(o.caja, Qt::white);
    if (o.marco != Objeto::Marco::Ninguno) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        if (o.marco == Objeto::Marco::Caja)
            p.drawRect(o.caja);
        else
            p.drawLine(o.caja.bottomLeft(), o.caja.bottomRight());
    }
    const QString texto = conVariables(o.texto, datos.variables);
    if (texto.isEmpty())
        return;
    // The long-name layout overrides the style's size only when the object gives a point size: 8
    // pt × 96 / 72 = 10.67 units.
    const double px = datos.nombreLargo && o.ptNombreLargo > 0 ? o.ptNombreLargo * kUnidadesPorPulgada / 72.0
                                                               : o.estilo.px;
    p.save();
    // Only fields are clipped to their box; fixed texts may overflow it.
    if (o.campo)
        p.setClipRect(o.caja, Qt::IntersectClip);
    // The painter shrinks by k while the font grows by k: for k = 3 and px 10.67, a 32 px font is
    // drawn at a third of the scale.
    const int k = ampliacion(px);
    p.scale(1.0 / k, 1.0 / k);
    p.setFont(fuente(o.estilo, qRound(px * k)));
    p.setPen(o.estilo.color);
    // Boxes are multiplied by k so that, after the 1/k scale, they land where they were.
    const auto ampliada = [k](const QRectF& r) { return QRectF(r.topLeft() * k, r.size() * k); };
    // The interior is the box minus the page's text margins, in the enlarged coordinates.
    const QRectF interior = ampliada(o.caja.marginsRemoved(pagina.margenTexto));
    if (o.varias)
        variasLineas(p, interior, texto, o.alineacion);
    else
        unaLinea(p, ampliada(o.caja), interior, texto, o.alineacion, o.campo);
    // Undoes the clip, scale, font and pen set for this object.
    p.restore();
}

void dibujarForma(QPainter& p, const Pagina& pagina, const Objeto& o)
{
    // A positive border gets a pen with mitred joins, which keep square corners; zero means no
    // outline.
    if (o.borde > 0) {
        QPen pluma(o.bordeBlanco ? Qt::white : Qt::black, o.borde);
        pluma.setJoinStyle(Qt::MiterJoin);
        p.setPen(pluma);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(o.rellenoBlanco ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    // Any type that is not a circle or a rounded rectangle is drawn as a plain rectangle. Rounded
    // corners use the page's one radius for both axes.
    if (o.tipo == Objeto::Tipo::Circulo)
        p.drawEllipse(o.caja);
    else if (o.tipo == Objeto::Tipo::RectanguloRedondeado)
        p.drawRoundedRect(o.caja, pagina.radio, pagina.radio);
    else
        p.drawRect(o.caja);
}

void dibujarLinea(QPainter& p, const Objeto& o)
{
    p.setPen(QPen(Qt::black, o.borde, Qt::SolidLine, Qt::FlatCap));
    // The line runs from the box's top-left to its bottom-right corner, so a horizontal line is a
    // box of zero height. FlatCap keeps the ends from reaching past the corners by half the width.
    p.drawLine(o.caja.topLeft(), o.caja.bottomRight());
}

QImage imagenDe(const Objeto& o, const DatosPagina& datos)
{
    // Three reserved names map to DatosPagina's own pictures. Any other name is looked up in
    // `imagenes`, and a missing one yields a null image, which dibujarImagen skips.
    if (o.imagen == QLatin1String("logo"))
        return datos.logo;
    if (o.imagen == QLatin1String("cp"))
        return datos.cp;
    if (o.imagen == QLatin1String("cee"))
        return datos.cee;
    return datos.imagenes.value(o.imagen);
}

void dibujarImagen(QPainter& p, const Objeto& o, const DatosPagina& datos, ImagenesImpresion* impresion)
{
    const QImage imagen = imagenDe(o, datos);
    if (imagen.isNull())
        return;
    QRectF destino = o.caja;
    // setSize keeps the top-left corner, so a proportional picture sits at the box's top-left. A
    // 200×100 picture in a 50×50 box becomes 50×25.
    if (o.proporcional)
        destino.setSize(QSizeF(imagen.size()).scaled(o.caja.size(), Qt::KeepAspectRatio));
    // The resampled copy is used only for illustrations and only when printing; every other
    // picture is drawn from its own pixels.
    p.drawImage(destino, impresion && o.ilustracion ? impresion->adaptada(imagen, destino.size()) : imagen);
}

bool visible(const Pagina& pagina, const Objeto& o, const DatosPagina& datos)
{
    // Drops as many leading characters as the page's prefix has, then checks the per-page
    // overrides in `visibles` first.
    const QString nombre = o.nombre.mid(pagina.prefijo.size());
    if (!o.nombre.isEmpty() && datos.visibles.contains(nombre))
        return datos.visibles.value(nombre);
    if (o.visible == QLatin1String("establecimiento"))
        return datos.mostrarEstablecimiento;
    // Without an override, an object is shown unless its visibility is "no"; "establecimiento"
    // follows mostrarEstablecimiento.
    return o.visible != QLatin1String("no");
}

} // namespace

QImage ImagenesImpresion::adaptada(const QImage& imagen, const QSizeF& tamano)
{
    // Pixels = units × dpi / 96, never less than 1. At 300 dpi, a box 96 units wide becomes 300
    // pixels.
    const QSize pixeles(qMax(1, qRound(tamano.width() * dpi_ / kUnidadesPorPulgada)),
                        qMax(1, qRound(tamano.height() * dpi_ / kUnidadesPorPulgada)));
    // A picture that already has the target size is returned as it is, without a cache entry.
    if (pixeles == imagen.size())
        return imagen;
    // The key joins the image's cache key with the target size, so the same picture at the same
    // size is resampled only once for every page.
    const QString clave = QStringLiteral("%1:%2x%3").arg(imagen.cacheKey()).arg(pixeles.width()).arg(pixeles.height());
    auto it = hechas_.find(clave);
    if (it == hechas_.end())
        it = hechas_.insert(clave, imagen.scaled(pixeles, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return it.value();
}

void dibujarPagina(QPainter& pintor, const Pagina& pagina, const DatosPagina& datos, ImagenesImpresion* impresion)
{
    // Fonts are registered before any text is measured or drawn.
    Fuentes::registrar();
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.setRenderHint(QPainter::LosslessImageRendering);
    // Object boxes are relative to the page margins, so the origin moves there once for all
    // objects.
    pintor.translate(pagina.margenes.left(), pagina.margenes.top());
    for (const Objeto& o : pagina.objetos) {
        if (!visible(pagina, o, datos))
            continue;
        switch (o.tipo) {
        case Objeto::Tipo::Texto:
            dibujarTexto(pintor, pagina, o, datos);
            break;
        case Objeto::Tipo::Imagen:
            dibujarImagen(pintor, o, datos, impresion);
            break;
        case Objeto::Tipo::Linea:
            dibujarLinea(pintor, o);
            break;
        default:
            dibujarForma(pintor, pagina, o);
            break;
        }
    }
    pintor.restore();
}
