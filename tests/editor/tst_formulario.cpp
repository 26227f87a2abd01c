/*
 * Writes the waybill templates and one form loaded from JSON to PDF with escribirPdf, then checks
 * the files only through poppler's command-line tools: pdftotext word boxes, pdftoppm pictures at
 * 96 dpi, and the lists from pdfimages, pdfinfo and pdffonts. The helpers in the anonymous
 * namespace run a tool and turn its output into words with boxes in report units, or into an RGB32
 * image. The test class keeps one temporary folder for the whole run. escribir writes each named
 * file only once, and palabrasDe and pixelesDe cache results per file and page, so data rows that
 * share a file parse it only once. initTestCase must fill the shared page data first, because
 * every write copies that data before applying its own change.
 */
#include "data/TolvaError.h"
#include "editor/Formulario.h"
#include "editor/ImagenesFormulario.h"
#include "editor/PdfFormulario.h"
#include "support/LimiteArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <unistd.h>

// The waybill as written to PDF, read back with poppler's tools (words and their boxes,
// pixels at 96 dpi, pictures, document information) and held against the form's tables.
// Positions are report units: pixels at 96 dpi from the paper's top-left corner.

namespace {

// One word as pdftotext reports it: its text with XML entities decoded and its box scaled from
// points to report units.
struct Palabra {
    QString texto;
    QRectF caja;
};

// The copy titles in page order: entry pagina - 1 is the title expected on that page of the
// four-page file.
const QStringList kCopias{QStringLiteral("EMISOR"), QStringLiteral("TRANSPORTISTA"), QStringLiteral("DESTINATARIO"),
                          QStringLiteral("INSTALACION DESTINO")};

QString herramienta(const QString& nombre)
{
    // Gives an empty string when the program is not on PATH. initTestCase checks every tool so
    // that later calls never start an empty program name.
    return QStandardPaths::findExecutable(nombre);
}

QByteArray correr(const QString& programa, const QStringList& argumentos)
{
    // Each call starts its own process, so calls do not share state.
    QProcess p;
    p.start(herramienta(programa), argumentos);
    // A timeout of 60 s, a crash or a non-zero exit all give an empty array. Callers then parse
    // nothing, and their checks fail on missing words or rows rather than on an exception.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Turns the five XML entities of pdftotext's bbox output back into characters, so words compare
// equal to the plain values set in initTestCase.
QString entidades(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // &amp; is replaced last, so "&amp;lt;" becomes the literal "&lt;" and is not decoded a second
    // time into "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// The words of one page with their boxes in report units (pdftotext gives points).
QList<Palabra> palabras(const QString& pdf, int pagina)
{
    // -bbox prints one word element with its box per word. -f and -l limit the output to one page,
    // and "-" sends it to standard output instead of a file.
    const QString texto = QString::fromUtf8(correr(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
         QString::number(pagina), pdf, QStringLiteral("-")}));
    // Static so the pattern compiles once. The text capture excludes '<', which is safe because a
    // literal '<' always arrives as an entity.
    static const QRegularExpression palabra(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Palabra> r;
    // Points are 72 per inch and report units are 96, so each coordinate is multiplied by 4/3. For
    // example, a yMin of 60 pt becomes 80 units.
    constexpr double k = 96.0 / 72.0;
    for (auto it = palabra.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        r << Palabra{entidades(m.captured(5)),
                     QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                            QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k))};
    }
    return r;
}

QImage pixeles(const QString& pdf, int pagina, const QString& carpeta)
{
    // The raster is written as "pag.png" in the test's folder. -singlefile stops pdftoppm from
    // adding the page number to the name, so the path is known in advance.
    const QString base = QDir(carpeta).filePath(QStringLiteral("pag"));
    correr(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
                                        QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
                                        QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    // The image is loaded and then the file is deleted, so the next page can reuse the same name.
    // If pdftoppm failed, the loaded image is null.
    QImage imagen(base + QStringLiteral(".png"));
    QFile::remove(base + QStringLiteral(".png"));
    // RGB32 makes pixel() values comparable with qRgb and QColor whatever format the PNG was saved
    // in.
    return imagen.convertToFormat(QImage::Format_RGB32);
}

// Every run of words that spells `texto` on one line, as the union of their boxes.
QList<QRectF> apariciones(const QList<Palabra>& todas, const QString& texto)
{
    // The phrase is split on spaces because pdftotext reports one entry per word.
    const QStringList partes = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<QRectF> r;
    // Every start index where the whole phrase still fits is tried, so each occurrence is returned
    // separately. For example, over the words [Fecha, Carga:, 05] the phrase "Fecha Carga:"
    // matches at index 0, and its box is the union of the first two words' boxes.
    for (qsizetype i = 0; i + partes.size() <= todas.size(); ++i) {
        QRectF caja;
        bool igual = true;
        // The inner loop stops at the first word that differs. That word's box is still added to
        // the union, but igual is false, so the box is discarded.
        for (qsizetype j = 0; j < partes.size() && igual; ++j) {
            igual = todas[i + j].texto == partes[j];
            // A default QRectF is null, so the first word's box starts the union instead of being
            // joined to an empty rectangle at the origin.
            caja = caja.isNull() ? todas[i + j].caja : caja.united(todas[i + j].caja);
        }
        if (igual)
            r << caja;
    }
    return r;
}

// The darkest and the lightest grey in the 3 x 3 pixels around a point.
std::pair<int, int> grises(const QImage& imagen, QPointF punto)
{
    // The two values start inverted, so the first pixel sets both. The result is the lowest and
    // the highest qGray value of the nine pixels.
    int oscuro = 255, claro = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            // There is no bounds check, so the point must lie at least one pixel inside the image.
            const int g = qGray(imagen.pixel(int(punto.x()) + dx, int(punto.y()) + dy));
            oscuro = qMin(oscuro, g);
            claro = qMax(claro, g);
        }
    return {oscuro, claro};
}

// The colour of the darkest pixel in a box: the ink of the text printed there.
QColor tinta(const QImage& imagen, const QRectF& caja)
{
    // Starting from white means a box with no darker pixel reports white. Only a strictly darker
    // grey replaces the current pixel, so among equally dark pixels the first one found in row
    // order is kept.
    QRgb r = qRgb(255, 255, 255);
    // The box edges are cut to int, and the last row and column (bottom and right) are left out.
    for (int y = int(caja.top()); y < int(caja.bottom()); ++y)
        for (int x = int(caja.left()); x < int(caja.right()); ++x)
            if (qGray(imagen.pixel(x, y)) < qGray(r))
                r = imagen.pixel(x, y);
    return QColor(r);
}

// A picture of one solid colour, so a test can find where it landed in the raster by colour alone.
QImage color(QSize tamano, QColor c)
{
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(c);
    return imagen;
}

bool parecido(QRgb a, QColor b)
{
    // Each channel may differ by up to 39 either way, which allows for resampling and colour
    // conversion. For example, (20, 10, 230) counts as blue (0, 0, 255).
    return qAbs(qRed(a) - b.red()) < 40 && qAbs(qGreen(a) - b.green()) < 40 && qAbs(qBlue(a) - b.blue()) < 40;
}

// Returns the text of a thrown TolvaError, or an empty string when accion returns normally.
// Exceptions of any other type pass through to QTest.
QString errorDe(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const TolvaError& e) {
        return e.texto();
    }
    return {};
}

// The double-height layout moves everything from y 218.5 down by 27.
double enDoble(double y)
{
    // For example, the Chofer label at y 408 moves to 435 in the double layout, while C.E.E. at 78
    // stays where it is.
    return y >= 218.5 ? y + 27 : y;
}

} // namespace

// Registers these types so they can be QTest data columns in informacion_data and optimizar_data.
Q_DECLARE_METATYPE(InfoDocumento)
Q_DECLARE_METATYPE(OpcionesPdf)

class TstFormulario : public QObject {
    Q_OBJECT
private:
    // Every file the suite writes goes here, and the folder's path is the start of every cache
    // key.
    QTemporaryDir carpeta_;
    // Filled once in initTestCase. escribir changes only a copy of it, so one test's change never
    // reaches another test's file.
    DatosPagina datos_;
    // Both caches are keyed by the file path followed by the page number.
    QHash<QString, QList<Palabra>> palabras_;
    QHash<QString, QImage> pixeles_;

    QString ruta(const QString& nombre) const { return carpeta_.filePath(nombre + QStringLiteral(".pdf")); }

    // Writes `plantilla` with the test's data changed by `cambio`, once per name.
    QString escribir(const QString& nombre, const QString& plantilla,
                     const std::function<void(DatosPagina&)>& cambio = {}, const OpcionesPdf& opciones = {},
                     const InfoDocumento& info = {})
    {
        // Only the name decides whether the file is reused. A second call with the same name
        // returns the existing file even if the template, change, options or info differ, so every
        // different write needs its own name.
        const QString archivo = ruta(nombre);
        if (!QFile::exists(archivo)) {
            DatosPagina datos = datos_;
            if (cambio)
                cambio(datos);
            // One page-data entry is passed, and the template decides how many pages come out:
            // repCP gives four, repCPEmisor gives one.
            escribirPdf(archivo, Formulario::cartaDePorte().plantilla(plantilla), {datos}, info, opciones);
        }
        return archivo;
    }
    const QList<Palabra>& palabrasDe(const QString& archivo, int pagina)
    {
        // For example, the key for page 1 of "…/repCP.pdf" is "…/repCP.pdf1".
        const QString clave = archivo + QString::number(pagina);
        if (!palabras_.contains(clave))
            palabras_.insert(clave, palabras(archivo, pagina));
        // The returned reference belongs to the hash, and a later insertion can move entries.
        // Callers must use it before the next lookup, or copy it, as copiasIguales does.
        return palabras_[clave];
    }
    const QImage& pixelesDe(const QString& archivo, int pagina)
    {
        const QString clave = archivo + QString::number(pagina);
        if (!pixeles_.contains(clave))
            pixeles_.insert(clave, pixeles(archivo, pagina, carpeta_.path()));
        return pixeles_[clave];
    }
    // The four-page file of a layout.
    QString cuatroPaginas(bool doble) { return doble ? escribir(QStringLiteral("repCP2"), QStringLiteral("repCP2"))
                                                     : escribir(QStringLiteral("repCP"), QStringLiteral("repCP")); }

private slots:
    void initTestCase()
    {
        // Stops the suite at once when a tool is missing, because every check reads the PDFs
        // through these programs.
        for (const char* t : {"pdftotext", "pdftoppm", "pdfinfo", "pdfimages", "pdffonts"})
            QVERIFY2(!herramienta(QString::fromLatin1(t)).isEmpty(),
                     qPrintable(QStringLiteral("Falta la herramienta %1 (poppler-utils).").arg(QLatin1String(t))));
        // The page data every write starts from. Texts looked up by textos_data and the other
        // tests must match these values exactly, for example "INTER SRL" and "20-11111111-2".
        const QList<std::pair<const char*, const char*>> valores{
            {"LEYENDA", "ONCCA-En disolución-Decreto nº192/2011"}, {"CTG", "10134567890"},
            {"CARGA_DIA", "05"}, {"CARGA_MES", "03"}, {"CARGA_ANIO", "2012"}, {"VENC", "31/12/2012"},
            {"TITULAR", "AGRO TITULAR"}, {"CUIT_TITULAR", "30-71234567-1"},
            {"INTERMEDIARIO", "INTER SRL"}, {"CUIT_INTERMEDIARIO", "20-11111111-2"},
            {"REMITENTE_COMERCIAL", "REMITENTE SA"}, {"CUIT_REMITENTE_COMERCIAL", "20-22222222-3"},
            {"CORREDOR", "CORREDORA SA"}, {"CUIT_CORREDOR", "20-33333333-4"},
            {"REPRESENTANTE_ENTREGADOR", "ENTREGAS SA"}, {"CUIT_REPRESENTANTE_ENTREGADOR", "20-44444444-5"},
            {"DESTINATARIO", "COMPRADORA SA"}, {"CUIT_DESTINATARIO", "20-55555555-6"},
            {"DESTINO", "PUERTO SA"}, {"CUIT_DESTINO", "20-66666666-7"},
            {"TRANSPORTISTA", "CAMIONES SRL"}, {"CUIT_TRANSPORTISTA", "20-77777777-8"},
            {"CHOFER", "PEREZ JUAN"}, {"CUIT_CHOFER", "20-28456788-9"},
            {"COSECHA", "11-12"}, {"CONTRATO", "A-4471"}, {"GRANO", "SOJA"}, {"TIPO", "GRADO2"},
            {"PESADA_DESTINO", "X"}, {"CONFORME", "X"}, {"CONDICIONAL", " "},
            {"KG_ESTIMADOS", "30000"}, {"PESO_BRUTO", "45120"}, {"PESO_TARA", "15100"}, {"PESO_NETO", "30020"},
            {"OBSERVACIONES", "SIN NOVEDAD"}, {"ESTABLECIMIENTO", "LA ESPERANZA"},
            {"PROCEDENCIA_DIRECCION", "RUTA 9 KM 12"}, {"PROCEDENCIA_LOCALIDAD", "MARCOS JUAREZ"},
            {"PROCEDENCIA_PROVINCIA", "CORDOBA"}, {"LUGARDESTINO_DIRECCION", "AV CIRCUNVALACION 4500"},
            {"LUGARDESTINO_LOCALIDAD", "ROSARIO"}, {"LUGARDESTINO_PROVINCIA", "SANTA FE"},
            {"PAGADOR_FLETE", "PAGADORA SA"}, {"CAMION", "AB123CD"}, {"ACOPLADO", "AC456EF"}, {"KM", "310"},
            {"FLETE_PAGADO", "X"}, {"FLETE_PAGAR", ""}, {"TARIFA", "95,50"}, {"TARIFA_REFERENCIA", "98,00"},
            {"CEE", "71234567890123"}};
        // fromUtf8, because some values contain non-ASCII letters.
        for (const auto& [nombre, valor] : valores)
            datos_.variables.insert(QString::fromLatin1(nombre), QString::fromUtf8(valor));
        // The solid-colour pictures have the sizes that imagenes and optimizar expect pdfimages to
        // report: 375x120, 335x40 and 380x40.
        datos_.logo = color(QSize(375, 120), QColor(0, 0, 255));
        datos_.cp = color(QSize(335, 40), QColor(255, 0, 0));
        datos_.cee = color(QSize(380, 40), QColor(0, 160, 0));
        // Switched on here so that textos and establecimiento find "LA ESPERANZA" in the default
        // files.
        datos_.mostrarEstablecimiento = true;
    }

    // The ten templates come from one description: names, report names and pages.
    void plantillas_data()
    {
        // For each layout there is one four-page row and four one-page rows. For example,
        // repCP2Transportista expects the report "CPTransportista" and the single prefix "tra".
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("informe");
        QTest::addColumn<QStringList>("prefijos");
        const QStringList cuatro{QStringLiteral("emi"), QStringLiteral("tra"), QStringLiteral("des"), QStringLiteral("ins")};
        // Taken by value because the loop runs over a temporary initializer list.
        for (const QString familia : {QStringLiteral("repCP"), QStringLiteral("repCP2")}) {
            QTest::newRow(qPrintable(familia)) << familia << QStringLiteral("Carta de Porte") << cuatro;
            const QStringList copias{QStringLiteral("Emisor"), QStringLiteral("Transportista"),
                                     QStringLiteral("Destinatario"), QStringLiteral("InstalacionDestino")};
            for (int i = 0; i < 4; ++i)
                QTest::newRow(qPrintable(familia + copias[i])) << familia + copias[i] << QStringLiteral("CP") + copias[i]
                                                               << QStringList{cuatro[i]};
        }
    }
    void plantillas()
    {
        QFETCH(QString, plantilla);
        QFETCH(QString, informe);
        QFETCH(QStringList, prefijos);
        // plantilla() returns a reference into the form held by cartaDePorte(), so t is not
        // copied.
        const Plantilla& t = Formulario::cartaDePorte().plantilla(plantilla);
        QCOMPARE(t.informe, informe);
        QCOMPARE(t.paginas.size(), prefijos.size());
        for (qsizetype i = 0; i < prefijos.size(); ++i) {
            QCOMPARE(t.paginas[i].prefijo, prefijos[i]);
            // Every page must have eight objects, each named by its prefix plus a suffix, for
            // example "emiLogo" or "insTres".
            for (const char* nombre : {"Logo", "CP", "CEE", "Titular", "Est", "Uno", "Dos", "Tres"})
                QVERIFY2(t.paginas[i].objeto(prefijos[i] + QLatin1String(nombre)),
                         qPrintable(prefijos[i] + QLatin1String(nombre)));
        }
        // The paper size in report units is converted back to millimetres at 25.4 mm per 96 units.
        // QCOMPARE on doubles is fuzzy, so a width of about 793.7 units passes as 210.
        QCOMPARE(t.paginas.first().papel.width() * 25.4 / 96, 210.0);
        QCOMPARE(t.paginas.first().papel.height() * 25.4 / 96, 297.0);
    }

    // Fixed texts and data fields where the form's tables put them, on every copy of both layouts.
    void textos_data()
    {
        QTest::addColumn<bool>("doble");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QRectF>("caja");
        QTest::addColumn<QString>("alineacion"); // i left, d right, c centre; m middle

        // A box x, y, w, h in the normal layout. Rows for the double layout pass y through
        // enDoble.
        struct Fila { const char* texto; double x, y, w, h; const char* alineacion; };
        static const Fila comunes[] = {
            {"Carta de Porte", 329, 78, 80, 14, "i"}, {"C.E.E.", 576, 78, 80, 14, "c"},
            {"Fecha Carga:", 547.6, 95.2, 84, 17, "i"}, {"C.T.G.", 252.9, 101.8, 50.9, 22, "i"},
            {"Fecha Vencimiento:", 547.6, 114, 122, 16, "i"},
            {"CARTA DE PORTE PARA EL TRANSPORTE AUTOMOTOR DE GRANOS", 125.4, 138.5, 547.8, 18, "i"},
            {"DATOS DE INTERVINIENTES EN EL TRASLADO DE GRANOS", 64, 170, 396, 16, "i"},
            {"Intermediario", 40, 223, 161, 18, "i"}, {"Chofer", 40, 408, 161, 18, "i"},
            {"CUIT/CUIL", 553, 408, 72, 16, "i"}, {"Cosecha", 531.2, 437.6, 53.7, 14.2, "i"},
            {"Declaración de Calidad", 197.4, 482.6, 141, 15.2, "i"}, {"Kgs. Estimados", 38.1, 528.2, 88.3, 17.7, "i"},
            {"PROCEDENCIA DE LA MERCADERÍA", 142.8, 551, 249.8, 13.8, "i"},
            {"LUGAR DE DESTINO DE LOS GRANOS", 64, 623, 245, 14, "i"}, {"Km a recorrer", 39.8, 763, 78.8, 14.9, "i"},
            {"Firma del Chofer", 633.5, 764, 81.5, 13, "i"},
            {"DATOS A COMPLETAR EN EL LUGAR DE DESTINO Y DESCARGA", 65, 789, 400, 16, "i"},
            {"CUIT Destinatario y Denominación", 417.2, 906.4, 200, 14.9, "i"},
            {"Firma y sello del Representante o Entregador que ordeno el presente desvío", 438.7, 979, 296, 14, "i"},
            {"Firma del Perito Recibidor", 81, 1061, 106, 14, "i"},
            {"ONCCA-En disolución-Decreto nº192/2011", 51.6, 20, 701.3, 16, "d"},
            {"10134567890", 307.4, 103.6, 231.6, 15.1, "im"}, {"31/12/2012", 666.2, 114.5, 86.5, 16.5, "im"},
            {"INTER SRL", 207, 223, 340, 19, "i"}, {"20-11111111-2", 627, 223, 125, 19, "i"},
            {"CAMIONES SRL", 207.9, 381.7, 340.2, 18.9, "i"}, {"20-28456788-9", 627, 408, 125, 19, "i"},
            {"11-12", 607, 436.6, 144.8, 18.9, "i"}, {"A-4471", 606.8, 459.1, 146.3, 18.9, "i"},
            {"SOJA", 126.5, 459.3, 185.2, 18.9, "i"}, {"GRADO2", 351.3, 459.3, 173.9, 18.9, "i"},
            {"45120", 457.3, 482.8, 68, 18.9, "d"}, {"30020", 457.3, 526.4, 68, 18.9, "d"},
            {"30000", 130, 527, 63.6, 18.9, "d"}, {"SIN NOVEDAD", 532.1, 497.1, 219.2, 45.4, "i"},
            {"LA ESPERANZA", 549, 550, 204.1, 18.9, "i"}, {"RUTA 9 KM 12", 102, 574.5, 343.9, 37.8, "i"},
            {"CORDOBA", 549, 594.4, 204.1, 18.9, "i"}, {"ROSARIO", 550, 644.5, 204.1, 18.9, "i"},
            {"AV CIRCUNVALACION 4500", 103, 646.3, 343.9, 37.8, "i"}, {"AB123CD", 122.2, 717.1, 65, 18.9, "i"},
            {"98,00", 319, 739, 79.6, 18.9, "d"}, {"310", 122.2, 761.7, 64.5, 18.9, "i"},
            {"95,50", 318.8, 761.7, 79.6, 18.9, "d"},
        };
        // Used on pages 1, 3 and 4. Page 2 uses the transportista rows instead, with a shorter
        // freight-payer box and the cancellation label.
        static const Fila emisor[] = {
            {"Pagador del Flete", 353, 695, 100.2, 17.3, "i"}, {"PAGADORA SA", 457.3, 693.7, 294.8, 18.9, "i"}};
        static const Fila transportista[] = {
            {"Pagador del Flete", 231.3, 695, 100.2, 17.3, "i"}, {"PAGADORA SA", 336, 693.7, 165, 18.9, "i"},
            {"Cod. cancelación C.T.G.", 507, 695, 136.1, 17.3, "i"}};
        // The copy title's box for each page, indexed like kCopias. It is the same in both layouts
        // because every y is below 218.5.
        static const QRectF titulos[] = {{108, 111.5, 84, 20}, {71, 112, 144, 20}, {80, 112, 144, 20}, {48, 112, 204, 20}};

        for (const bool doble : {false, true}) {
            // Adds one row for the current layout, with its y already moved for the double layout.
            auto fila = [&](int pagina, const Fila& f) {
                const double y = doble ? enDoble(f.y) : f.y;
                QTest::addRow("%s %d %s", doble ? "doble" : "normal", pagina, f.texto)
                    << doble << pagina << QString::fromUtf8(f.texto) << QRectF(f.x, y, f.w, f.h)
                    << QString::fromLatin1(f.alineacion);
            };
            for (int pagina = 1; pagina <= 4; ++pagina) {
                for (const Fila& f : comunes)
                    fila(pagina, f);
                if (pagina == 2)
                    for (const Fila& f : transportista)
                        fila(pagina, f);
                else
                    for (const Fila& f : emisor)
                        fila(pagina, f);
                // Page pagina expects the title kCopias[pagina - 1], for example "TRANSPORTISTA"
                // on page 2.
                QTest::addRow("%s %d copia", doble ? "doble" : "normal", pagina)
                    << doble << pagina << kCopias[pagina - 1] << titulos[pagina - 1] << QStringLiteral("i");
                // The holder row: its own places in the double-height layout.
                const Fila titular[] = {
                    {"Titular Carta Porte", 40, doble ? 209.7 : 196.7, 161, 18, "i"},
                    {"CUIT Nro", 553, doble ? 210.0 : 197.0, 68, 16, "i"},
                    {"AGRO TITULAR", 205, doble ? 194.8 : 193.8, 346, doble ? 47.7 : 22.7, "im"},
                    {"30-71234567-1", 627.4, doble ? 207.5 : 194.5, 124.7, 22.7, "im"}};
                for (const Fila& f : titular)
                    QTest::addRow("%s %d %s", doble ? "doble" : "normal", pagina, f.texto)
                        << doble << pagina << QString::fromUtf8(f.texto) << QRectF(f.x, f.y, f.w, f.h)
                        << QString::fromLatin1(f.alineacion);
            }
        }
    }
    void textos()
    {
        QFETCH(bool, doble);
        QFETCH(int, pagina);
        QFETCH(QString, texto);
        QFETCH(QRectF, caja);
        QFETCH(QString, alineacion);
        // Every row uses the cached four-page file of its layout, so each layout is written and
        // read only once.
        const QList<QRectF> halladas = apariciones(palabrasDe(cuatroPaginas(doble), pagina), texto);
        QVERIFY2(!halladas.isEmpty(), qPrintable(QStringLiteral("«%1» no está en la página").arg(texto)));
        // The inner gap of a text box: 2 units at the sides, 1 at the top.
        auto enSuSitio = [&](const QRectF& r) {
            // The box is grown by 2 on every side to allow for glyph overhang past the text box.
            const bool dentro = caja.adjusted(-2, -2, 2, 2).contains(r);
            // A right-aligned word must end within 2 of the box's right edge minus the 2-unit gap.
            // For "45120" in a box ending at 525.3, that means an end between 521.3 and 525.3.
            const bool horizontal = alineacion.contains(QLatin1Char('d')) ? qAbs(r.right() - (caja.right() - 2)) <= 2
                : alineacion.contains(QLatin1Char('c'))                   ? qAbs(r.center().x() - caja.center().x()) <= 2
                                                                          : qAbs(r.left() - (caja.left() + 2)) <= 2;
            // Middle alignment compares centres. Otherwise the word's top must sit within 2 of the
            // box top plus the 1-unit gap.
            const bool vertical = alineacion.contains(QLatin1Char('m')) ? qAbs(r.center().y() - caja.center().y()) <= 2
                                                                        : qAbs(r.top() - (caja.top() + 1)) <= 2;
            return dentro && horizontal && vertical;
        };
        QStringList vistas;
        // The row passes as soon as one occurrence is in place, since labels such as "CUIT/CUIL"
        // can appear more than once. The other occurrences are only listed in the failure message.
        for (const QRectF& r : halladas) {
            if (enSuSitio(r))
                return;
            vistas << QStringLiteral("(%1, %2, %3 x %4)").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1)
                          .arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1);
        }
        QFAIL(qPrintable(QStringLiteral("«%1» está en %2").arg(texto, vistas.join(QLatin1String(", ")))));
    }

    // The carrier copy alone has the cancellation box.
    void cancelacionSoloTransportista()
    {
        // Matches the exact word "cancelación", which only the label "Cod. cancelación C.T.G."
        // contains, so the expected count is 1 on page 2 and 0 on every other page.
        for (int pagina = 1; pagina <= 4; ++pagina)
            QCOMPARE(apariciones(palabrasDe(cuatroPaginas(false), pagina), QStringLiteral("cancelación")).size(),
                     pagina == 2 ? 1 : 0);
    }

    // Lines and shapes by their pixels: a dark pixel on the stroke, white where a mask covers.
    void trazos_data()
    {
        QTest::addColumn<bool>("doble");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QPointF>("punto");
        QTest::addColumn<bool>("oscuro");
        // que only names the row; x and y are in the normal layout and go through enDoble for the
        // double one.
        struct Fila { const char* que; double x, y; bool oscuro; };
        static const Fila filas[] = {
            {"línea 2 px x 244.6", 244.6, 84.5, true}, {"línea 2 px y 94", 500, 94, true},
            {"línea 2 px x 547.6", 547.6, 104, true}, {"línea 2 px x 37.6 sobre la máscara", 37.6, 84, true},
            {"línea x 60 y 166", 60, 179, true}, {"línea y 502", 400, 502, true}, {"línea y 641.6", 300, 641.6, true},
            {"línea x 400.8 y 759", 400.8, 770, true}, {"línea y 978.8", 585, 978.8, true},
            {"línea y 1062", 660, 1062, true}, {"línea x 170.2 y 971.9", 170.2, 983, true},
            {"rectángulo redondeado y 434", 400, 434, true}, {"barra del título 2 px", 400, 136, true},
            {"rectángulo y 759.7", 300, 759.7, true}, {"rectángulo redondeado x 756 y 998.1", 756, 1035, true},
            {"círculo izquierda", 328.5, 490.7, true}, {"círculo arriba", 336.5, 482.7, true},
            {"máscara de la unión del encabezado y 80", 485, 80, false},
            {"máscara de la unión del encabezado y 89", 485, 89, false},
            {"máscara de observaciones y 819.5", 700, 819.5, false},
            {"máscara de observaciones y 843.9", 700, 843.9, false},
            {"círculo vacío de Declaración de Calidad", 336.5, 490.7, false},
            {"círculo vacío de Condicional", 336.9, 536, false},
        };
        for (const bool doble : {false, true})
            for (int pagina = 1; pagina <= 4; ++pagina) {
                for (const Fila& f : filas)
                    QTest::addRow("%s %d %s", doble ? "doble" : "normal", pagina, f.que)
                        << doble << pagina << QPointF(f.x, doble ? enDoble(f.y) : f.y) << f.oscuro;
                // Section 1's dividers run through the holder row, longer in the double layout.
                for (const double x : {204.0, 552.0, 623.0}) {
                    QTest::addRow("%s %d divisor %g arriba", doble ? "doble" : "normal", pagina, x)
                        << doble << pagina << QPointF(x, 200) << true;
                    QTest::addRow("%s %d divisor %g abajo", doble ? "doble" : "normal", pagina, x)
                        << doble << pagina << QPointF(x, doble ? 455.0 : 428.0) << true;
                }
                // The line under the holder row, at 218.5 in the normal layout and 245.5 in the
                // double one. The point at y 214 or 235 inside the row must stay white.
                QTest::addRow("%s %d fila del titular", doble ? "doble" : "normal", pagina)
                    << doble << pagina << QPointF(120, doble ? 245.5 : 218.5) << true;
                QTest::addRow("%s %d dentro de la fila del titular", doble ? "doble" : "normal", pagina)
                    << doble << pagina << QPointF(400, doble ? 235.0 : 214.0) << false;
            }
    }
    void trazos()
    {
        QFETCH(bool, doble);
        QFETCH(int, pagina);
        QFETCH(QPointF, punto);
        QFETCH(bool, oscuro);
        // Only the darkest of the nine pixels is used, so a thin stroke one pixel away from the
        // sample point still counts as dark.
        const auto [masOscuro, masClaro] = grises(pixelesDe(cuatroPaginas(doble), pagina), punto);
        // Dark means grey below 170 and white means above 225. Middle greys fail both, so a
        // blurred or faint stroke does not pass either way.
        if (oscuro)
            QVERIFY2(masOscuro < 170, qPrintable(QString::number(masOscuro)));
        else
            QVERIFY2(masOscuro > 225, qPrintable(QString::number(masOscuro)));
        Q_UNUSED(masClaro);
    }

    // The header is fitted into its box keeping its proportions, at the top-left corner; the
    // barcodes fill theirs. Every picture is lossless.
    void imagenes()
    {
        // Only the normal layout is checked; the header and barcodes sit above y 218.5, where both
        // layouts agree.
        const QString archivo = cuatroPaginas(false);
        for (int pagina = 1; pagina <= 4; ++pagina) {
            const QImage& p = pixelesDe(archivo, pagina);
            // Logo: 375 x 120 into 184 x 76 at (46.6, 54) gives 184 x 58.9.
            QVERIFY(parecido(p.pixel(48, 56), Qt::blue));
            QVERIFY(parecido(p.pixel(229, 111), Qt::blue));
            QVERIFY(!parecido(p.pixel(229, 114), Qt::blue));
            QVERIFY(!parecido(p.pixel(45, 80), Qt::blue));
            // Number barcode (264.3, 37.4, 208.1 x 55), CEE barcode (497, 37.3, 237.9 x 55.5).
            QVERIFY(parecido(p.pixel(266, 39), Qt::red));
            QVERIFY(parecido(p.pixel(470, 91), Qt::red));
            QVERIFY(!parecido(p.pixel(474, 60), Qt::red));
            QVERIFY(parecido(p.pixel(499, 39), QColor(0, 160, 0)));
            QVERIFY(parecido(p.pixel(733, 91), QColor(0, 160, 0)));
            QVERIFY(!parecido(p.pixel(737, 60), QColor(0, 160, 0)));
        }
        // pdfimages -list prints two header lines and then one row per placed picture; mid(2)
        // drops the headers.
        const QString lista = QString::fromUtf8(correr(QStringLiteral("pdfimages"), {QStringLiteral("-list"), archivo}));
        const QStringList filas = lista.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        // Twelve rows: three pictures on each of the four pages.
        QCOMPARE(filas.size(), 12);
        for (const QString& fila : filas) {
            // After simplified(), column 2 is the type, 3 and 4 the width and height, and 8 the
            // encoding.
            const QStringList c = fila.simplified().split(QLatin1Char(' '));
            QCOMPARE(c[2], QStringLiteral("image"));
            QCOMPARE(c[8], QStringLiteral("image")); // no jpeg, jpx or ccitt
            // Each placement must keep the source picture's own pixel size, so nothing was
            // resampled when the file was written without optimisation.
            QVERIFY2(QStringList({QStringLiteral("375x120"), QStringLiteral("335x40"), QStringLiteral("380x40")})
                         .contains(c[3] + QLatin1Char('x') + c[4]), qPrintable(fila));
        }
    }

    // A one-page template gives the same page as the four-page one, copy by copy.
    void copiasIguales_data()
    {
        // The page number i + 1 pairs each one-page template with its copy in the four-page file
        // of the same layout.
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<int>("pagina");
        const QStringList copias{QStringLiteral("Emisor"), QStringLiteral("Transportista"),
                                 QStringLiteral("Destinatario"), QStringLiteral("InstalacionDestino")};
        for (const QString familia : {QStringLiteral("repCP"), QStringLiteral("repCP2")})
            for (int i = 0; i < 4; ++i)
                QTest::newRow(qPrintable(familia + copias[i])) << familia + copias[i] << i + 1;
    }
    void copiasIguales()
    {
        QFETCH(QString, plantilla);
        QFETCH(int, pagina);
        // Written under the template's own name, for example repCP2Destinatario.
        const QString unaPagina = escribir(plantilla, plantilla);
        // pdfinfo's "Pages:" line must report exactly one page.
        QCOMPARE(QString::fromUtf8(correr(QStringLiteral("pdfinfo"), {unaPagina})).contains(QRegularExpression(QStringLiteral("Pages: +1\n"))), true);
        const bool doble = plantilla.startsWith(QLatin1String("repCP2"));
        // Both images are copied because the second pixelesDe call inserts into the cache and may
        // invalidate a reference to the first.
        const QImage sola = pixelesDe(unaPagina, 1);
        const QImage enCuatro = pixelesDe(cuatroPaginas(doble), pagina);
        QCOMPARE(sola.size(), enCuatro.size());
        // The double-height holder field: 13 px black on the issuer, carrier and destination
        // plant pages alone, 12 px navy elsewhere; the rest of the page is the same.
        const bool titularDistinto = doble && pagina != 3;
        // The holder's double-height name box (205, 194.8, 346 x 47.7) widened to whole pixels.
        const QRect titular(205, 194, 547, 49);
        int distintos = 0;
        // Pixels must match exactly, with no tolerance, everywhere outside the holder box when it
        // is excused.
        for (int y = 0; y < sola.height(); ++y)
            for (int x = 0; x < sola.width(); ++x)
                if (sola.pixel(x, y) != enCuatro.pixel(x, y) && !(titularDistinto && titular.contains(x, y)))
                    ++distintos;
        QCOMPARE(distintos, 0);
        if (titularDistinto) {
            QRectF negro, azul;
            for (const Palabra& p : palabrasDe(unaPagina, 1))
                if (p.texto == QLatin1String("AGRO"))
                    negro = p.caja;
            for (const Palabra& p : palabrasDe(cuatroPaginas(true), pagina))
                if (p.texto == QLatin1String("AGRO"))
                    azul = p.caja;
            // The heights of the two "AGRO" boxes must be in the ratio 13 to 12, about 1.083,
            // within 0.02.
            QVERIFY(qAbs(negro.height() / azul.height() - 13.0 / 12.0) < 0.02);
            // The darkest pixel of each word gives its ink: pure black on the one-page file and
            // navy (0, 0, 128) on the four-page one.
            QCOMPARE(tinta(sola, negro), QColor(Qt::black));
            QCOMPARE(tinta(enCuatro, azul), QColor(0, 0, 128));
        }
    }

    // A one-line field longer than its box loses what passes the box's right edge; nothing moves.
    void corte_data()
    {
        // Each row's box is the field's box on the issuer copy. The free column lies just past the
        // box, for example 549 after the intermediary box ends at 547, and 527 after the gross
        // weight box ends at 525.3.
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QRectF>("caja");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("libre"); // a pixel column between the box and the next line, or -1
        QTest::newRow("nombre") << QStringLiteral("INTERMEDIARIO") << QRectF(207, 223, 340, 19)
                                << QStringLiteral("ACOPIADORA Y EXPORTADORA DE CEREALES Y OLEAGINOSAS DEL LITORAL SA") << 549;
        QTest::newRow("titular") << QStringLiteral("TITULAR") << QRectF(205, 193.8, 346, 22.7)
                                 << QStringLiteral("COOPERATIVA AGRICOLA GANADERA Y DE CONSUMO DEL SUDESTE LIMITADA") << -1;
        QTest::newRow("alineado a la derecha") << QStringLiteral("PESO_BRUTO") << QRectF(457.3, 482.8, 68, 18.9)
                                               << QStringLiteral("123456789012345") << 527;
        QTest::newRow("centrado") << QStringLiteral("FLETE_PAGADO") << QRectF(255.3, 716.1, 34.1, 18.9)
                                  << QStringLiteral("PAGADO POR EL REMITENTE") << -1;
    }
    void corte()
    {
        QFETCH(QString, variable);
        QFETCH(QRectF, caja);
        QFETCH(QString, valor);
        QFETCH(int, libre);
        // Each variable gets its own file, "corte_" plus its name, written from the one-page
        // issuer template with only that value changed.
        const QString archivo = escribir(QStringLiteral("corte_") + variable, QStringLiteral("repCPEmisor"),
                                         [&](DatosPagina& d) { d.variables[variable] = valor; });
        QString impreso;
        QRectF union_;
        for (const Palabra& p : palabrasDe(archivo, 1))
            if (caja.adjusted(-1, -1, 1, 1).intersects(p.caja) && valor.contains(p.texto)) {
                impreso += (impreso.isEmpty() ? QString() : QStringLiteral(" ")) + p.texto;
                union_ = union_.isNull() ? p.caja : union_.united(p.caja);
            }
        // The printed words must be a real prefix of the value: more than one character, but not
        // all of it.
        QVERIFY2(valor.startsWith(impreso) && impreso.size() > 1 && impreso.size() < valor.size(), qPrintable(impreso));
        // The 0.01 allows for rounding in the scaled coordinates.
        QVERIFY2(union_.left() >= caja.left() && union_.right() <= caja.right() + 0.01,
                 qPrintable(QStringLiteral("%1 .. %2").arg(union_.left()).arg(union_.right())));
        // Even the right-aligned weight and the centred freight field must begin at the left edge
        // plus the 2-unit gap once their value is cut.
        QVERIFY(qAbs(union_.left() - (caja.left() + 2)) <= 2);
        // Nothing of the text in the pixels between the box's edge and the next line.
        const QImage& p = pixelesDe(archivo, 1);
        // Rows from top + 2 to bottom - 2 at the free column must be white. The loop does nothing
        // when libre is -1.
        for (int y = int(caja.top()) + 2; libre > 0 && y < int(caja.bottom()) - 1; ++y)
            QVERIFY2(qGray(p.pixel(libre, y)) > 225, qPrintable(QString::number(y)));
    }

    // Wrapping fields: the lines that fit whole into the box, and none below it.
    void ajuste_data()
    {
        // lineas is how many lines must appear: 2 in the 37.8-high address boxes and in the
        // 47.7-high holder box, and 3 in the 45.4-high remarks box.
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QRectF>("caja");
        QTest::addColumn<int>("lineas");
        QTest::newRow("procedencia") << QStringLiteral("repCPEmisor") << QStringLiteral("PROCEDENCIA_DIRECCION")
                                     << QRectF(102, 574.5, 343.9, 37.8) << 2;
        QTest::newRow("destino") << QStringLiteral("repCPEmisor") << QStringLiteral("LUGARDESTINO_DIRECCION")
                                 << QRectF(103, 646.3, 343.9, 37.8) << 2;
        QTest::newRow("observaciones") << QStringLiteral("repCPEmisor") << QStringLiteral("OBSERVACIONES")
                                       << QRectF(532.1, 497.1, 219.2, 45.4) << 3;
        QTest::newRow("titular de doble altura") << QStringLiteral("repCP2Emisor") << QStringLiteral("TITULAR")
                                                 << QRectF(205, 194.8, 346, 47.7) << 2;
    }
    void ajuste()
    {
        QFETCH(QString, plantilla);
        QFETCH(QString, variable);
        QFETCH(QRectF, caja);
        QFETCH(int, lineas);
        QStringList texto;
        // The tokens are P01 to P60. They are zero-padded to the same width and all different, so
        // each printed word names its own position in the value.
        for (int i = 1; i <= 60; ++i)
            texto << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        // The double-height holder's name: long enough for two lines, not for three.
        if (variable == QLatin1String("TITULAR"))
            texto = texto.mid(0, 20);
        const QString archivo = escribir(QStringLiteral("ajuste_") + variable, plantilla,
                                         [&](DatosPagina& d) { d.variables[variable] = texto.join(QLatin1Char(' ')); });
        QStringList impreso;
        QList<double> filas;
        // QStringList::contains matches whole tokens, so labels and other fields are skipped.
        // Every token that is found must lie entirely inside the box.
        for (const Palabra& p : palabrasDe(archivo, 1)) {
            if (!texto.contains(p.texto))
                continue;
            QVERIFY2(caja.contains(p.caja), qPrintable(p.texto));
            impreso << p.texto;
            // Lines are counted by distinct top coordinates, which relies on pdftotext giving the
            // words of one line the same top.
            if (!filas.contains(p.caja.top()))
                filas << p.caja.top();
        }
        QCOMPARE(filas.size(), lineas);
        // The printed words must be the leading tokens in order. Wrapping may drop words from the
        // end but must never skip any in the middle.
        QCOMPARE(impreso, texto.mid(0, impreso.size()));
        if (variable != QLatin1String("TITULAR"))
            QVERIFY(impreso.size() < texto.size());
        else
            QCOMPARE(impreso, texto);
        // Nothing printed between the box's bottom and the next stroke of the form.
        const QImage& p = pixelesDe(archivo, 1);
        // The pixel row just under the box, inset 2 at each side, must be white, so no line is
        // printed partly below the box.
        for (int x = int(caja.left()) + 2; x < int(caja.right()) - 2; ++x)
            QVERIFY2(qGray(p.pixel(x, int(caja.bottom()) + 1)) > 225, qPrintable(QString::number(x)));
    }

    // The long-name layout prints the holder in 8 points (10.67 px) in the same box.
    void nombreLargo()
    {
        // nombreLargo is the only change from the default data, and this file has its own name.
        const QString largo = escribir(QStringLiteral("nombre_largo"), QStringLiteral("repCPEmisor"),
                                       [](DatosPagina& d) { d.nombreLargo = true; });
        // The same file that copiasIguales writes under this name.
        const QString normal = escribir(QStringLiteral("repCPEmisor"), QStringLiteral("repCPEmisor"));
        // The holder's letter height against the holder's CUIT beside it, which is 13 px.
        auto tamano = [&](const QString& archivo, QRectF& caja) {
            double cuit = 0;
            for (const Palabra& p : palabrasDe(archivo, 1)) {
                if (p.texto == QLatin1String("AGRO"))
                    caja = p.caja;
                if (p.texto == QLatin1String("30-71234567-1"))
                    cuit = p.caja.height();
            }
            // The word's height is scaled by the CUIT's known 13 px, which removes pdftotext's own
            // box padding. For example, an "AGRO" box 8 high next to a CUIT box 9.75 high gives 8
            // / 9.75 × 13 ≈ 10.67.
            return caja.height() / cuit * 13;
        };
        const QRectF titular(205, 193.8, 346, 22.7);
        QRectF caja;
        const double enLargo = tamano(largo, caja);
        QVERIFY2(qAbs(enLargo - 8 * 96.0 / 72) < 0.15, qPrintable(QString::number(enLargo)));
        QVERIFY(titular.contains(caja));
        // The smaller text must stay centred vertically in the holder's 22.7-high box.
        QVERIFY(qAbs(caja.center().y() - titular.center().y()) <= 2);
        QVERIFY(qAbs(tamano(normal, caja) - 13) < 0.15);
    }

    // The establishment prints only when there is one.
    void establecimiento()
    {
        // Written from the four-page template so every copy can be checked. The default file must
        // show the establishment exactly once per page.
        const QString oculto = escribir(QStringLiteral("sin_establecimiento"), QStringLiteral("repCP"),
                                        [](DatosPagina& d) { d.mostrarEstablecimiento = false; });
        for (int pagina = 1; pagina <= 4; ++pagina) {
            QVERIFY(apariciones(palabrasDe(oculto, pagina), QStringLiteral("LA ESPERANZA")).isEmpty());
            QCOMPARE(apariciones(palabrasDe(cuatroPaginas(false), pagina), QStringLiteral("LA ESPERANZA")).size(), 1);
        }
    }

    // The marks print inside their circles.
    void marcas_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QRectF>("circulo");
        for (int pagina = 1; pagina <= 4; ++pagina) {
            // The same two 16 x 16 circles on every page, for PESADA_DESTINO and CONFORME, which
            // are set to "X".
            QTest::addRow("%d pesada en destino", pagina) << pagina << QRectF(170.5, 494.2, 16, 16);
            QTest::addRow("%d conforme", pagina) << pagina << QRectF(328.7, 505.2, 16, 16);
        }
    }
    void marcas()
    {
        QFETCH(int, pagina);
        QFETCH(QRectF, circulo);
        int dentro = 0;
        // Exactly one "X" whose box centre falls inside the circle.
        for (const Palabra& p : palabrasDe(cuatroPaginas(false), pagina))
            if (p.texto == QLatin1String("X") && circulo.contains(p.caja.center()))
                ++dentro;
        QCOMPARE(dentro, 1);
        // The glyph's ink lies inside the circle.
        const QImage& p = pixelesDe(cuatroPaginas(false), pagina);
        int tinta = 0;
        // The area is inset by 3 on every side so the circle's own stroke is not counted. More
        // than 8 dark pixels means a glyph is printed there.
        for (int y = int(circulo.top()) + 3; y < int(circulo.bottom()) - 3; ++y)
            for (int x = int(circulo.left()) + 3; x < int(circulo.right()) - 3; ++x)
                tinta += qGray(p.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY(tinta > 8);
    }

    // The document information, the paper, the fonts: the waybill's and another document's.
    void informacion_data()
    {
        QTest::addColumn<InfoDocumento>("info");
        // The default info must come back field by field as its own values, whatever they are.
        QTest::newRow("carta de porte") << InfoDocumento{};
        // Non-ASCII letters in the title and author check that the text survives pdfinfo's UTF-8
        // output.
        QTest::newRow("otro documento") << InfoDocumento{QStringLiteral("Declaración Jurada"), QStringLiteral("Fumigantes"),
                                                         QStringLiteral("Oficina Ñandú"), QStringLiteral("Tolva 3"),
                                                         QStringLiteral("Tolva 3.2")};
    }
    void informacion()
    {
        QFETCH(InfoDocumento, info);
        // The title is part of the file name so each row writes its own file.
        const QString archivo = escribir(QStringLiteral("info_") + info.titulo, QStringLiteral("repCP"), {}, {}, info);
        const QString salida = QString::fromUtf8(correr(QStringLiteral("pdfinfo"), {archivo}));
        auto campo = [&](const QString& nombre) {
            // (?m) lets ^ and $ match at each line of pdfinfo's output. A field that is missing
            // gives an empty capture.
            const auto m = QRegularExpression(QStringLiteral("(?m)^%1: +(.*)$").arg(nombre)).match(salida);
            return m.captured(1);
        };
        QCOMPARE(campo(QStringLiteral("Title")), info.titulo);
        QCOMPARE(campo(QStringLiteral("Subject")), info.asunto);
        QCOMPARE(campo(QStringLiteral("Author")), info.autor);
        QCOMPARE(campo(QStringLiteral("Creator")), info.creador);
        QCOMPARE(campo(QStringLiteral("Producer")), info.productor);
        QCOMPARE(campo(QStringLiteral("Encrypted")), QStringLiteral("no"));
        QCOMPARE(campo(QStringLiteral("Pages")), QStringLiteral("4"));
        // pdfinfo ends the "Page size" line with the name of a standard paper size it recognises.
        QVERIFY2(campo(QStringLiteral("Page size")).endsWith(QLatin1String("(A4)")), qPrintable(salida));
        const QStringList fuentes = QString::fromUtf8(correr(QStringLiteral("pdffonts"), {archivo}))
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        // After the two header lines, exactly two fonts must remain.
        QCOMPARE(fuentes.size(), 2);
        // The "emb" column must be "yes". After it come the sub and uni flags, then the object and
        // generation numbers at the end of the line.
        static const QRegularExpression incrustada(QStringLiteral(" yes +(yes|no) +(yes|no) +\\d+ +\\d+$"));
        for (const QString& f : fuentes) {
            QVERIFY2(f.startsWith(QLatin1String("LiberationSans")), qPrintable(f));
            QVERIFY2(incrustada.match(f).hasMatch(), qPrintable(f));
        }
    }

    // "Optimizar para impresión": the header at the print resolution for its printed size
    // (184 x 58.9 units), the barcodes at their own pixels.
    void optimizar_data()
    {
        QTest::addColumn<OpcionesPdf>("opciones");
        QTest::addColumn<QString>("logo");
        // 184 x 58.9 units at 300 dpi is 184 / 96 × 300 = 575 by 58.88 / 96 × 300 ≈ 184. At 600
        // dpi it doubles to 1150x368. Without optimisation the source's own 375x120 stays.
        QTest::newRow("sin optimizar") << OpcionesPdf{false, 300} << QStringLiteral("375x120");
        QTest::newRow("300 dpi") << OpcionesPdf{true, 300} << QStringLiteral("575x184");
        QTest::newRow("600 dpi") << OpcionesPdf{true, 600} << QStringLiteral("1150x368");
    }
    void optimizar()
    {
        QFETCH(OpcionesPdf, opciones);
        QFETCH(QString, logo);
        // Both options form the file name, so every row writes a separate file.
        const QString archivo = escribir(QStringLiteral("optimizar_%1_%2").arg(opciones.optimizar).arg(opciones.dpiImpresion),
                                         QStringLiteral("repCP"), {}, opciones);
        const QStringList filas = QString::fromUtf8(correr(QStringLiteral("pdfimages"), {QStringLiteral("-list"), archivo}))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QCOMPARE(filas.size(), 12);
        QSet<QString> tamanos, objetos;
        for (const QString& fila : filas) {
            const QStringList c = fila.simplified().split(QLatin1Char(' '));
            QCOMPARE(c[8], QStringLiteral("image"));
            tamanos << c[3] + QLatin1Char('x') + c[4];
            // Column 10 is the picture's object number, which the four pages share when a picture
            // is stored once.
            objetos << c[10];
        }
        QCOMPARE(tamanos, (QSet<QString>{logo, QStringLiteral("335x40"), QStringLiteral("380x40")}));
        QCOMPARE(objetos.size(), 3); // each picture stored once for the four pages
        const QImage& p = pixelesDe(archivo, 1);
        // At any resolution, the header must still end between rows 111 and 114.
        QVERIFY(parecido(p.pixel(229, 111), Qt::blue));
        QVERIFY(!parecido(p.pixel(229, 114), Qt::blue));
    }

    // A file that cannot be written is an error naming it, and no file is left at its path.
    void errores_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<qint64>("limite");
        QTest::addColumn<QString>("motivo");
        // A limit of 0 sets no size cap. 20000 bytes lets the write start and then stop it
        // partway.
        QTest::newRow("carpeta inexistente") << QStringLiteral("no/existe/cp.pdf") << qint64(0)
                                             << QStringLiteral("La carpeta no existe");
        QTest::newRow("la carpeta es un archivo") << QStringLiteral("anterior.pdf/cp.pdf") << qint64(0)
                                                  << QStringLiteral("La carpeta no existe");
        QTest::newRow("una carpeta con ese nombre") << QStringLiteral("carpeta.pdf") << qint64(0)
                                                    << QStringLiteral("Ya hay una carpeta con ese nombre");
        QTest::newRow("carpeta sin permiso") << QStringLiteral("cerrada/cp.pdf") << qint64(0)
                                             << QStringLiteral("No tiene permiso para escribir allí");
        QTest::newRow("disco lleno") << QStringLiteral("lleno.pdf") << qint64(20000)
                                     << QStringLiteral("El archivo supera el tamaño máximo permitido");
        QTest::newRow("disco lleno sobre un archivo anterior") << QStringLiteral("anterior.pdf") << qint64(20000)
                                                               << QStringLiteral("El archivo supera el tamaño máximo permitido");
    }
    void errores()
    {
        QFETCH(QString, archivo);
        QFETCH(qint64, limite);
        QFETCH(QString, motivo);
        const QString ruta = carpeta_.filePath(archivo);
        // The folder can be read and entered but not written. The superuser ignores these
        // permission bits, so the row is skipped under it.
        if (archivo.startsWith(QLatin1String("cerrada"))) {
            if (geteuid() == 0)
                QSKIP("El administrador escribe en cualquier carpeta.");
            QDir(carpeta_.path()).mkdir(QStringLiteral("cerrada"));
            QFile::setPermissions(carpeta_.filePath(QStringLiteral("cerrada")), QFile::ReadOwner | QFile::ExeOwner);
        }
        // A directory takes the target's name, so writing a file there must fail.
        if (archivo == QLatin1String("carpeta.pdf"))
            QVERIFY(QDir(carpeta_.path()).mkpath(archivo));
        // A 5-byte file called anterior.pdf. In the "la carpeta es un archivo" row it becomes the
        // parent of the target path.
        if (archivo.startsWith(QLatin1String("anterior"))) {
            QFile viejo(carpeta_.filePath(QStringLiteral("anterior.pdf")));
            QVERIFY(viejo.open(QIODevice::WriteOnly));
            QVERIFY(viejo.write("viejo") == 5);
            viejo.close();
        }
        const Plantilla& repCP = Formulario::cartaDePorte().plantilla(QStringLiteral("repCP"));
        QString error;
        {
            // The limit object lives only inside this block, so files written after it, by later
            // checks or tests, are not capped.
            std::unique_ptr<LimiteArchivos> lleno;
            if (limite > 0)
                lleno = std::make_unique<LimiteArchivos>(rlim_t(limite));
            error = errorDe([&] { escribirPdf(ruta, repCP, {datos_}); });
        }
        // Every failure has the same form: the full path, a colon, and the reason from the data
        // row.
        QCOMPARE(error, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, motivo));
        // Apart from the row where a directory already holds the name, nothing may remain at the
        // path, including the old 5-byte file.
        QVERIFY(QFileInfo(ruta).isDir() || !QFile::exists(ruta));
    }

    // Another form in the same format: margins, Times New Roman, a framed section with its
    // title centred at the top, an underlined field, given line breaks, a header picture
    // hidden unless the page's data shows it.
    void otroFormulario_data()
    {
        QTest::addColumn<bool>("encabezado");
        QTest::newRow("sin encabezado") << false;
        QTest::newRow("con encabezado") << true;
    }
    void otroFormulario()
    {
        QFETCH(bool, encabezado);
        // The description is written to the test folder. Truncate lets the second row overwrite
        // the first row's file.
        const QString descripcion = carpeta_.filePath(QStringLiteral("declaracion.json"));
        QFile json(descripcion);
        QVERIFY(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The picture is hidden by default and shows only through the page data. margenTexto [2,
        // 1] is the side and top gap that the position checks below add.
        json.write(R"({
  "papel": {"anchoMm": 210, "altoMm": 297, "margenesMm": [15.875, 10.583, 15.875, 10.001]},
  "margenTexto": [2, 1],
  "estilos": {
    "t16bs": {"familia": "Times New Roman", "px": 16, "negrita": true, "subrayado": true},
    "t13": {"familia": "Times New Roman", "px": 13},
    "a11": {"familia": "Arial", "px": 11}
  },
  "objetos": [
    {"tipo": "imagen", "nombre": "header_cordoba", "imagen": "header_cordoba", "caja": [11, 21, 660, 108],
     "ajuste": "proporcional", "ilustracion": true, "visible": false},
    {"tipo": "texto", "caja": [0, 192, 672, 124], "texto": "Datos del Remitente", "estilo": "t16bs",
     "alinear": "centro", "marco": "caja"},
    {"tipo": "texto", "caja": [4, 216, 136, 16], "texto": "Nombre o Razón Social:", "estilo": "t13"},
    {"tipo": "texto", "caja": [144, 216, 384, 16], "texto": "[TITULAR]", "estilo": "a11", "marco": "abajo"},
    {"tipo": "texto", "caja": [8, 852, 652, 48], "texto": "Declaro uno
segunda
tercera", "estilo": "t13",
     "ajuste": "varias"}
  ],
  "paginas": {"DDJJ": {"prefijo": ""}},
  "plantillas": [{"nombre": "frDDJJ304", "informe": "DDJJ", "paginas": ["DDJJ"]}]
})");
        json.close();
        const Formulario declaracion = Formulario::cargar(descripcion);
        DatosPagina datos;
        datos.variables.insert(QStringLiteral("TITULAR"), QStringLiteral("AGRO TITULAR"));
        // The picture is supplied under the name the object refers to. Only the visibles entry,
        // set when encabezado is true, makes it print.
        datos.imagenes.insert(QStringLiteral("header_cordoba"), color(QSize(1156, 190), Qt::blue));
        if (encabezado)
            datos.visibles.insert(QStringLiteral("header_cordoba"), true);
        // The file name includes encabezado, so each row writes its own file.
        const QString archivo = ruta(QStringLiteral("declaracion_%1").arg(encabezado));
        // Only the title is set in the document information.
        escribirPdf(archivo, declaracion.plantilla(QStringLiteral("frDDJJ304")), {datos},
                    {QStringLiteral("Declaración Jurada"), {}, {}, {}, {}});

        // The printable area starts at (60, 40): 15.875 mm and 10.583 mm.
        const QList<Palabra>& texto = palabrasDe(archivo, 1);
        const QList<QRectF> titulo = apariciones(texto, QStringLiteral("Datos del Remitente"));
        QCOMPARE(titulo.size(), 1);
        // The title is centred in the 672-wide frame, so its centre falls at 60 + 336, and its top
        // sits 1 unit below the frame's top at 40 + 192.
        QVERIFY(qAbs(titulo[0].center().x() - (60 + 336)) <= 2);
        QVERIFY(qAbs(titulo[0].top() - (40 + 192 + 1)) <= 2);
        const QList<QRectF> campo = apariciones(texto, QStringLiteral("AGRO TITULAR"));
        QCOMPARE(campo.size(), 1);
        // The underlined field starts at its box's left, 60 + 144, plus the 2-unit gap.
        QVERIFY(qAbs(campo[0].left() - (60 + 144 + 2)) <= 2);
        QList<double> renglones;
        for (const QString& p : {QStringLiteral("uno"), QStringLiteral("segunda"), QStringLiteral("tercera")})
            renglones << apariciones(texto, p).value(0).top();
        // The line breaks in the JSON text must give three lines, each more than 12 units below
        // the one before, all starting below the box top at 40 + 852.
        QVERIFY(renglones[0] > 40 + 852 && renglones[1] > renglones[0] + 12 && renglones[2] > renglones[1] + 12);

        const QImage& p = pixelesDe(archivo, 1);
        QVERIFY(grises(p, {60 + 500, 40 + 192}).first < 170);  // the section's frame, top
        QVERIFY(grises(p, {60, 40 + 300}).first < 170);        // and left
        QVERIFY(grises(p, {60 + 450, 40 + 232}).first < 170);  // the field's underline
        QVERIFY(grises(p, {60 + 450, 40 + 224}).first > 225);  // nothing above it but the text
        // (360, 100) lies inside the header's box, which starts at (71, 61) once the margins are
        // added, so it is blue only when the picture is shown.
        QCOMPARE(parecido(p.pixel(60 + 300, 40 + 60), Qt::blue), encabezado);

        const QString fuentes = QString::fromUtf8(correr(QStringLiteral("pdffonts"), {archivo}));
        // The requested families must appear as LiberationSerif, plain and bold, and
        // LiberationSans. The trailing space stops "LiberationSerif" from matching only the bold
        // name.
        QVERIFY2(fuentes.contains(QLatin1String("LiberationSerif-Bold ")) && fuentes.contains(QLatin1String("LiberationSerif "))
                     && fuentes.contains(QLatin1String("LiberationSans ")), qPrintable(fuentes));
        const QStringList imagenes = QString::fromUtf8(correr(QStringLiteral("pdfimages"), {QStringLiteral("-list"), archivo}))
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        // A hidden picture is not stored in the file at all.
        QCOMPARE(imagenes.size(), encabezado ? 1 : 0);
    }

    // The office's own header picture in the data folder goes before the program's.
    void imagenDeOficina()
    {
        // APPDATA points to an empty temporary folder, where the office's pictures are looked for
        // under Tolva/<name>.png.
        QTemporaryDir datos;
        const QByteArray antes = qgetenv("APPDATA");
        qputenv("APPDATA", datos.path().toLocal8Bit());
        QDir(datos.path()).mkpath(QStringLiteral("Tolva"));
        const QString propia = datos.filePath(QStringLiteral("Tolva/logo.png"));

        // With no office file present, the program's own pictures load at their own sizes.
        QCOMPARE(ImagenesFormulario::cargar(QStringLiteral("logo")).size(), QSize(375, 120));
        QCOMPARE(ImagenesFormulario::cargar(QStringLiteral("header_cordoba")).size(), QSize(1156, 190));
        QVERIFY(color(QSize(40, 30), Qt::green).save(propia));
        // Once Tolva/logo.png exists it replaces only the logo; header_cordoba, which has no
        // office file, keeps the program's picture.
        QCOMPARE(ImagenesFormulario::cargar(QStringLiteral("logo")).size(), QSize(40, 30));
        QCOMPARE(ImagenesFormulario::cargar(QStringLiteral("header_cordoba")).size(), QSize(1156, 190));
        // An unreadable office file is an error naming its path; cargar does not fall back to the
        // program's picture.
        QFile roto(propia);
        QVERIFY(roto.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(roto.write("no es una imagen") > 0);
        roto.close();
        QVERIFY(errorDe([] { ImagenesFormulario::cargar(QStringLiteral("logo")); })
                    .startsWith(QStringLiteral("No se pudo leer la imagen %1: ").arg(propia)));
        // Restores APPDATA for any test that runs after this one.
        qputenv("APPDATA", antes);
    }
};

QTEST_MAIN(TstFormulario)
#include "tst_formulario.moc"
