/*
 * Reads an .xlsx package back with libzip and checks what a spreadsheet would show on the first
 * sheet. leerLibro lists the package entries and loads the workbook, first sheet and style parts,
 * plus the shared strings when present. Each part is parsed with QXmlStreamReader. The style
 * tables and shared strings are built first, because leerHoja resolves each cell's "s" index
 * through cellXfs into a format name, a bold flag and a border flag, and resolves a cell's "v"
 * through the string list. fila and ultimaFila work only from the cell references collected in the
 * map.
 */
#include "LibroLeido.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace {

// The three indexes of one cellXfs entry: a numFmtId, and positions in the fonts and borders
// lists.
struct Estilo {
    int formato = 0;
    int fuente = 0;
    int borde = 0;
};

// formatos is keyed by numFmtId. negritas, bordes and celdas are kept in document order, because
// cells and xf entries refer to fonts, borders and xfs by position.
struct Estilos {
    QMap<int, QString> formatos;
    QVector<bool> negritas;
    QVector<bool> bordes;
    QVector<Estilo> celdas;
};

// Reads the whole part in 64 KiB chunks. It returns false when the part is absent or a read fails:
// zip_fread returns -1 on failure, so only a loop that ends on 0 counts as complete.
bool leerParte(zip_t* paquete, const char* nombre, QByteArray& contenido)
{
    contenido.clear();
    zip_file_t* parte = zip_fopen(paquete, nombre, 0);
    if (!parte)
        return false;
    char trozo[65536];
    zip_int64_t leidos = 0;
    while ((leidos = zip_fread(parte, trozo, sizeof trozo)) > 0)
        contenido.append(trozo, qsizetype(leidos));
    zip_fclose(parte);
    return leidos == 0;
}

// Each "si" starts a new entry and every "t" inside it is appended, so rich-text runs join into
// one string at the entry's index. An empty array yields an empty list.
QStringList textosCompartidos(const QByteArray& xml)
{
    QStringList textos;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si"))
            textos << QString();
        else if (r.isStartElement() && r.name() == QLatin1String("t") && !textos.isEmpty())
            textos.last() += r.readElementText();
    }
    return textos;
}

// seccion holds the last of the four list elements opened and is never reset, so later elements
// are read as belonging to it. Tracking cellStyleXfs keeps its "xf" entries out of celdas. A "b"
// without val counts as bold, and only val="0" clears it. A border starts true, and each side
// present must have style "thin" to keep it true.
Estilos estilos(const QByteArray& xml)
{
    Estilos e;
    QXmlStreamReader r(xml);
    QString seccion;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        const QStringView nombre = r.name();
        if (nombre == QLatin1String("numFmt"))
            e.formatos[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
        else if (nombre == QLatin1String("fonts") || nombre == QLatin1String("borders")
                 || nombre == QLatin1String("cellXfs") || nombre == QLatin1String("cellStyleXfs"))
            seccion = nombre.toString();
        else if (nombre == QLatin1String("font") && seccion == QLatin1String("fonts"))
            e.negritas << false;
        else if (nombre == QLatin1String("b") && seccion == QLatin1String("fonts") && !e.negritas.isEmpty())
            e.negritas.last() = a.value(QLatin1String("val")) != QLatin1String("0");
        else if (nombre == QLatin1String("border") && seccion == QLatin1String("borders"))
            e.bordes << true;
        else if (seccion == QLatin1String("borders") && !e.bordes.isEmpty()
                 && (nombre == QLatin1String("left") || nombre == QLatin1String("right")
                     || nombre == QLatin1String("top") || nombre == QLatin1String("bottom")))
            e.bordes.last() = e.bordes.last() && a.value(QLatin1String("style")) == QLatin1String("thin");
        else if (nombre == QLatin1String("xf") && seccion == QLatin1String("cellXfs"))
            e.celdas << Estilo{a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("fontId")).toInt(),
                               a.value(QLatin1String("borderId")).toInt()};
    }
    return e;
}

// Id 0 is "General", and custom ids return their formatCode. Any other id returns "#" and the
// number, so id 3 with no numFmt gives "#3".
QString nombreFormato(const Estilos& e, int id)
{
    if (id == 0)
        return QStringLiteral("General");
    return e.formatos.value(id, QStringLiteral("#%1").arg(id));
}

// An index past the end of cellXfs yields a default Estilo {0,0,0}, which gives "General".
// Out-of-range font or border positions give false.
void aplicarEstilo(LibroLeido::Celda& celda, const Estilos& e, int indice)
{
    const Estilo estilo = e.celdas.value(indice);
    celda.formato = nombreFormato(e, estilo.formato);
    celda.negrita = e.negritas.value(estilo.fuente);
    celda.bordes = e.bordes.value(estilo.borde);
}

// Reads letters as base 26 until the first non-letter, assuming uppercase: "AB12" gives 1*26+2 =
// 28.
int numeroColumna(const QString& referencia)
{
    int columna = 0;
    for (const QChar letra : referencia) {
        if (!letra.isLetter())
            break;
        columna = columna * 26 + (letra.unicode() - 'A' + 1);
    }
    return columna;
}

// A "col" element applies its width and its style's number format to every column from min to max.
// For a "c" element, the inner loop collects "v" and inline "t" text up to the closing tag. The
// type chooses the value: "s" indexes the shared strings, and "str"/"inlineStr" are text. An
// absent type or "n" is a number, with an empty type when there is no value. Any other type is
// kept as written.
void leerHoja(const QByteArray& xml, const QStringList& compartidos, const Estilos& e, LibroLeido& libro)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("col")) {
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c) {
                libro.anchos[c] = a.value(QLatin1String("width")).toDouble();
                libro.formatosColumna[c] = nombreFormato(e, e.celdas.value(a.value(QLatin1String("style")).toInt()).formato);
            }
            continue;
        }
        if (r.name() != QLatin1String("c"))
            continue;
        const QString referencia = a.value(QLatin1String("r")).toString();
        const QString t = a.value(QLatin1String("t")).toString();
        LibroLeido::Celda celda;
        aplicarEstilo(celda, e, a.value(QLatin1String("s")).toInt());
        QString v;
        QString enLinea;
        // Starts on the "c" start element. readElementText leaves the reader on each child's end
        // tag, so the loop ends only at the end of this cell.
        while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("v"))
                v = r.readElementText();
            else if (r.isStartElement() && r.name() == QLatin1String("t"))
                enLinea += r.readElementText();
        }
        if (t == QLatin1String("s")) {
            celda.tipo = QStringLiteral("texto");
            celda.valor = compartidos.value(v.toInt());
        } else if (t == QLatin1String("inlineStr") || t == QLatin1String("str")) {
            celda.tipo = QStringLiteral("texto");
            celda.valor = t == QLatin1String("str") ? v : enLinea;
        } else if (t.isEmpty() || t == QLatin1String("n")) {
            celda.tipo = v.isEmpty() ? QString() : QStringLiteral("numero");
            celda.valor = v;
        } else {
            celda.tipo = t;
            celda.valor = v;
        }
        libro.celdas.insert(referencia, celda);
    }
}

// Returns the name of the first "sheet" in workbook order, or an empty string if there is none.
QString nombreHoja(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sheet"))
            return r.attributes().value(QLatin1String("name")).toString();
    }
    return {};
}

} // namespace

// Bijective base 26: for 28, (27 % 26) gives 'B' and 27 / 26 = 1 gives 'A', so "AB". Zero or a
// negative number gives "".
QString letraColumna(int columna)
{
    QString letras;
    for (; columna > 0; columna = (columna - 1) / 26)
        letras.prepend(QChar(u'A' + (columna - 1) % 26));
    return letras;
}

// The row suffix is compared as a whole, so "A10" does not count toward row 1. Columns between A
// and the last cell that have no entry give an empty value.
QStringList LibroLeido::fila(int numero) const
{
    int ultima = 0;
    const QString sufijo = QString::number(numero);
    static const QRegularExpression referencia(QStringLiteral("^([A-Z]+)(\\d+)$"));
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it) {
        const auto m = referencia.match(it.key());
        if (m.hasMatch() && m.captured(2) == sufijo)
            ultima = std::max(ultima, numeroColumna(m.captured(1)));
    }
    QStringList valores;
    for (int c = 1; c <= ultima; ++c)
        valores << celdas.value(letraColumna(c) + sufijo).valor;
    return valores;
}

// The highest trailing number among all references; an empty map gives 0.
int LibroLeido::ultimaFila() const
{
    int ultima = 0;
    static const QRegularExpression numero(QStringLiteral("(\\d+)$"));
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        ultima = std::max(ultima, numero.match(it.key()).captured(1).toInt());
    return ultima;
}

// error must not be null, because every path writes to it and it is cleared only on success.
// zip_discard closes the package without writing anything. The entries are listed first so the
// missing-part message can name what the package holds. Shared strings are read only when the
// entry exists, since a workbook with no text cells may lack them.
LibroLeido leerLibro(const QString& archivo, QString* error)
{
    LibroLeido libro;
    int codigo = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> paquete(
        zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo), zip_discard);
    if (!paquete) {
        *error = QStringLiteral("no es un paquete zip (%1)").arg(codigo);
        return libro;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(paquete.get(), 0); ++i)
        libro.partes << QString::fromUtf8(zip_get_name(paquete.get(), zip_uint64_t(i), 0));
    QByteArray libroXml, hoja, compartidos, estilosXml;
    if (!leerParte(paquete.get(), "xl/workbook.xml", libroXml) || !leerParte(paquete.get(), "xl/worksheets/sheet1.xml", hoja)
        || !leerParte(paquete.get(), "xl/styles.xml", estilosXml)) {
        *error = QStringLiteral("faltan partes: %1").arg(libro.partes.join(QLatin1Char(' ')));
        return libro;
    }
    if (libro.partes.contains(QStringLiteral("xl/sharedStrings.xml")))
        leerParte(paquete.get(), "xl/sharedStrings.xml", compartidos);
    libro.hoja = nombreHoja(libroXml);
    leerHoja(hoja, textosCompartidos(compartidos), estilos(estilosXml), libro);
    error->clear();
    return libro;
}
