/*
 * Checks the fumigant declaration from the editor's data down to the printed PDF.
 * DDJJ::PrepararDDJJ turns a DatosCP and master-table rows into an ordered list of template
 * variables, DDJJ::datosPagina turns that list into page data, and DDJJ::escribir writes the PDF.
 * initTestCase builds one EntornoPrueba database, and each case runs inside a transaction that
 * cleanup rolls back, so rows a case inserts or updates are gone before the next case. The printed
 * page is checked by running pdftotext, pdftoppm and pdfinfo on the written file. Word boxes and
 * pixel darkness are compared with template positions shifted by the paper margins. Other cases
 * cover the choice of the Córdoba variant, error texts and file preservation when writing fails,
 * replacing an existing file, and the preview's page count.
 */
#include "MaestrosPrueba.h"
#include "data/Carpetas.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "editor/DDJJFumigantes.h"
#include "editor/PaginasFormulario.h"
#include "masterdata/Localidades.h"
#include "support/EntornoPrueba.h"
#include "support/LimiteArchivos.h"
#include "support/PromptsGuion.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace NombresPrueba;
using Variables = QVector<std::pair<QString, QString>>;

namespace {

// The template's positions are measured from the printable area; the paper adds the margins
// of 15.875 mm (60 px) at the left and 10.583 mm (40 px) at the top.
constexpr double kIzquierda = 60;
// Both offsets are added to template coordinates before they are compared with pdftotext boxes and
// raster pixels, which are measured from the paper's corner.
constexpr double kArriba = 40;
// The inner gap between a text box and its text, left and top.
constexpr double kHuecoX = 2;
constexpr double kHuecoY = 1;
// The largest difference, in 96-dpi pixels, allowed between an expected and a measured position.
// It also lets a text's bottom pass its box's bottom slightly in dibujo_lineasYMarcos.
constexpr double kTolerancia = 2;

// A carrier name with an apostrophe, an accented letter, a semicolon and double quotes.
// segundaDeclaracion inserts it as a second carrier row that has no locality.
const QString kCarrier2 = QStringLiteral("Fletes d'Ávila; \"Sur\"");

// Finds the tool with Carpetas::buscarHerramienta, runs it and returns its standard output as
// UTF-8. A missing tool, a run longer than 60 seconds or a nonzero exit code stops the whole test
// run through qFatal instead of failing a single case.
QString correr(const QString& herramienta, const QStringList& argumentos)
{
    const QString programa = Carpetas::buscarHerramienta(herramienta);
    if (programa.isEmpty())
        qFatal("Falta la herramienta %s (paquete poppler-utils)", qPrintable(herramienta));
    QProcess p;
    p.start(programa, argumentos);
    // waitForFinished returns false both on timeout and when the process never started, and both
    // are fatal here. The tool's stderr is printed so its own reason shows.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("%s falló: %s", qPrintable(herramienta), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word of pdftotext's bbox output: its text with HTML entities decoded, and its box converted
// from points to pixels.
struct Palabra {
    QString texto;
    QRectF caja;   // in pixels at 96 dpi from the paper's corner
};

// The words of the PDF's first page with their boxes (pdftotext -bbox).
QList<Palabra> palabras(const QString& pdf)
{
    // Matches one <word> element at a time, and group 5 holds the word's escaped text. The pattern
    // is static so it is compiled once for all calls.
    static const QRegularExpression palabra(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*)</word>"));
    QList<Palabra> r;
    // pdftotext reports points (1/72 inch), and 96/72 turns them into pixels. The A4 width of 595
    // pt becomes about 793.7 px, which lines up with the 96-dpi raster.
    const double escala = 96.0 / 72.0;
    for (auto it = palabra.globalMatch(correr(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
         it.hasNext();) {
        const auto m = it.next();
        const QPointF a(m.captured(1).toDouble() * escala, m.captured(2).toDouble() * escala);
        const QPointF b(m.captured(3).toDouble() * escala, m.captured(4).toDouble() * escala);
        // The XHTML output escapes characters such as quotes and ampersands. Passing the text
        // through a fragment turns entities back into characters, so words compare with plain
        // strings like "pan".
        r << Palabra{QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(), QRectF(a, b)};
    }
    return r;
}

// Every place where the words of `frase` follow one another on one line: their joint box.
QList<QRectF> buscar(const QList<Palabra>& todas, const QString& frase)
{
    // Splits on single spaces and skips empty parts, so doubled spaces in the phrase make no
    // difference.
    const QStringList partes = frase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<QRectF> r;
    // Tries every starting index i. The bound keeps i + k inside the list for every part of the
    // phrase.
    for (qsizetype i = 0; i + partes.size() <= todas.size(); ++i) {
        QRectF caja = todas[i].caja;
        bool igual = true;
        for (qsizetype k = 0; k < partes.size() && igual; ++k) {
            const Palabra& p = todas[i + k];
            // Word i + k must equal part k exactly (case-sensitive), and its top must be within 1
            // px of word i's top. A phrase that wraps onto a second line is therefore not found.
            igual = p.texto == partes[k] && qAbs(p.caja.top() - todas[i].caja.top()) < 1;
            // The joint box also grows on the word that fails, but a run that fails is never added
            // to the result.
            caja |= p.caja;
        }
        if (igual)
            r << caja;
    }
    return r;
}

// Renders the first page at 96 dpi into a temporary folder and loads it as RGB32. -singlefile
// makes pdftoppm write exactly base.png, with no page-number suffix, which is why the name is
// built this way. The image is loaded before the folder is deleted on return.
QImage raster(const QString& pdf)
{
    QTemporaryDir carpeta;
    const QString base = carpeta.filePath(QStringLiteral("pagina"));
    correr(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                        QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// A pixel is dark when its gray value is below 128. Points outside the image count as light, so
// samples near the border don't fail on a bad index.
bool oscuro(const QImage& img, int x, int y)
{
    return img.rect().contains(x, y) && qGray(img.pixel(x, y)) < 128;
}

// The share of the points of a straight run of the page that are dark (one pixel either side).
double cubierto(const QImage& img, QPointF desde, QPointF hasta)
{
    // Takes one sample per pixel of length, truncated. A 672 px edge gives 673 samples when both
    // ends are counted.
    const int pasos = int(QLineF(desde, hasta).length());
    int oscuros = 0;
    for (int i = 0; i <= pasos; ++i) {
        const QPointF p = desde + (hasta - desde) * (double(i) / pasos);
        bool hay = false;
        // Each sample looks at the 3x3 pixels around its rounded point and stops at the first dark
        // one. A one-pixel line drawn a pixel off the expected position still counts as covering
        // it.
        for (int dx = -1; dx <= 1 && !hay; ++dx)
            for (int dy = -1; dy <= 1 && !hay; ++dy)
                hay = oscuro(img, qRound(p.x()) + dx, qRound(p.y()) + dy);
        oscuros += hay;
    }
    // Returns the fraction of samples that touched ink, from 0 to 1. Dividing by pasos + 1 counts
    // both end points.
    return double(oscuros) / (pasos + 1);
}

// The frame of a box of the template (printable-area units) drawn on the page.
bool enmarcado(const QImage& img, const QRectF& caja)
{
    // Shifts the template box onto the paper; for example, QRectF(0, 192, 672, 124) becomes (60,
    // 232)-(732, 356). Each of the four edges must be more than 95% dark, so a box missing any one
    // side fails.
    const QRectF c = caja.translated(kIzquierda, kArriba);
    return cubierto(img, c.topLeft(), c.topRight()) > 0.95 && cubierto(img, c.bottomLeft(), c.bottomRight()) > 0.95
        && cubierto(img, c.topLeft(), c.bottomLeft()) > 0.95 && cubierto(img, c.topRight(), c.bottomRight()) > 0.95;
}

// The bluish ink of the provincial header picture (the page's texts are black).
QRect tintaAzul(const QImage& img, int* cuantos)
{
    // Scans every pixel and returns the bounding box of those with red below 140 and blue more
    // than 30 above red, counting them in *cuantos. Black, gray and white have equal channels, so
    // they never qualify. With no match the result is an empty QRect and the count is 0.
    QRect r;
    *cuantos = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) < 140 && qBlue(c) > qRed(c) + 30) {
                // Uniting with the still-null rect gives the first pixel's 1x1 box; each later
                // match widens it.
                r |= QRect(x, y, 1, 1);
                ++*cuantos;
            }
        }
    return r;
}

// Returns the value of the first variable with that name. A missing name gives the "<falta NAME>"
// text instead of an empty string, so a failing QCOMPARE shows which variable was absent.
QString valor(const Variables& v, const QString& nombre)
{
    for (const auto& [n, x] : v)
        if (n == nombre)
            return x;
    return QStringLiteral("<falta %1>").arg(nombre);
}

// Returns the whole file, or an empty array when the file can't be opened, for example when it
// doesn't exist.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE inside this void helper return only from the helper. The caller keeps
// running after a failure here, although the test is still marked failed.
void escribirArchivo(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
}

// Returns the text of a TolvaError thrown by the action, or an empty string when the action
// returns normally. Exceptions of any other type reach the test runner.
QString errorDe(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const TolvaError& e) {
        return e.texto();
    }
    return {};
}

} // namespace

// The fumigant declaration: its variables from the editor and the master tables, the Córdoba
// variant, and the page as it prints.
class TstDDJJ : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> e;
    // Built from *e in initTestCase. Its titularID and claves identify the rows that the editor
    // data refers to.
    std::unique_ptr<MaestrosPrueba> m;
    // Added in initTestCase under the province found for CORDOBA. The carrier's address points to
    // it, so the carrier prints Villa María, CORDOBA.
    qint64 villaMaria = -1;
    // Province 999 is given to this locality. The addressee's address and the sinProvincia holder
    // case point to it, and the expected values have an empty province for it.
    qint64 huerfana = -1;    // a locality whose province is gone

    Td& d() { return e->d(); }

    // Gets the ID of the locality with exactly this name through a bound parameter. Used to set
    // the holder's locality columns.
    qint64 localidad(const QString& nombre)
    {
        return d().valorUnico(QStringLiteral("SELECT LocalidadID FROM Localidades WHERE LocalidadNombre = ?"), {nombre})
            .toLongLong();
    }

    // Runs one UPDATE per column on the row whose key column equals id. Table, column and key are
    // formatted into the statement text, while the value and id are bound. Called from a test
    // body, the change is rolled back by cleanup; called from initTestCase, it stays for every
    // case.
    void poner(const QString& tabla, const QString& clave, qint64 id, const Td::Valores& valores)
    {
        for (const auto& [columna, x] : valores)
            d().ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(tabla, columna, clave), {x, id});
    }

    // The editor as a user filled it in, on the rows of MaestrosPrueba.
    static DatosCP editor()
    {
        // The strings mix quotes, apostrophes, semicolons and accented letters so that each
        // variable shows they come through unchanged. grano and tipo are joined into the GRANO
        // variable.
        DatosCP x;
        x.numero = QStringLiteral("553000012345");
        // FECHACARGA prints this date day first, as 05/03/2012.
        x.fechaCarga = QDate(2012, 3, 5);
        x.ctg = QStringLiteral("20123456789");
        x.titular = kTitular;
        x.cuitTitular = QStringLiteral("30-71234567-1");
        x.transportista = {kTransportista, QStringLiteral("33-12345678-9")};
        x.chofer = {kChofer, QStringLiteral("20-22222222-3")};
        x.destinatario = {kDestinatario, QStringLiteral("27-12345678-0")};
        x.grano = kGrano;
        x.tipo = kTipo;
        x.kgsEstimados = QStringLiteral("30000");
        // PESO takes pesoNeto unless pesadaDestino is set, in which case it takes kgsEstimados, as
        // the reglas rows show.
        x.pesoNeto = QStringLiteral("18000");
        x.observaciones = QStringLiteral("Sin novedades; \"ok\"");
        x.establecimiento = QStringLiteral("La Ñata");
        // Street, locality and province are given directly in the editor, and the PROCEDENCIA_*
        // variables print them as they are.
        x.procedencia = {kProcedencia, QStringLiteral("Ruta 8 \"km 20\"; campo"), QStringLiteral("Río Cuarto"),
                         QStringLiteral("CORDOBA")};
        x.lugarDestino = {kLugarDestino, QStringLiteral("Puerto 'San Martín'"), QStringLiteral("Rosario"),
                          QStringLiteral("SANTA FE")};
        x.camion = QStringLiteral("AAA111");
        x.acoplado = QStringLiteral("BBB222");
        x.km = QStringLiteral("350");
        return x;
    }

    // Returns only the variable list of a declaration prepared for MaestrosPrueba's holder. The
    // common variant is the default.
    Variables variables(const DatosCP& x, DDJJ::Variante variante = DDJJ::Variante::Comun)
    {
        return DDJJ::PrepararDDJJ(d(), x, m->titularID, variante).variables;
    }

    // Writes the declaration for x, in the given variant, to nombre inside the environment's data
    // folder and returns its path. Calls with the same name overwrite the earlier file.
    QString pdf(const DatosCP& x, DDJJ::Variante variante, const QString& nombre)
    {
        const QString ruta = e->carpetaDatos() + nombre;
        DDJJ::escribir(ruta, DDJJ::datosPagina(DDJJ::PrepararDDJJ(d(), x, m->titularID, variante)));
        return ruta;
    }

private slots:
    // One database for every case; each case's own rows go with its transaction.
    void initTestCase()
    {
        // The environment and the master data outlive every case. Rows written here are outside
        // any transaction, so the rollback in cleanup keeps them.
        e = std::make_unique<EntornoPrueba>();
        m = std::make_unique<MaestrosPrueba>(*e);
        const QVariant cordoba = Localidades::provinciaPorNombre(d(), QStringLiteral("CORDOBA"));
        villaMaria = Localidades::agregar(d(), QStringLiteral("Villa María"), cordoba.toLongLong());
        // This locality's province is 999, and the tests expect an empty province name for it.
        huerfana = Localidades::agregar(d(), QStringLiteral("Paraje \"Huérfano\""), 999);
        // Gives the MaestrosPrueba holder both addresses, with localities looked up by name, plus
        // a phone number. variables_todas and titular read these values back.
        poner(QStringLiteral("Titulares"), QStringLiteral("TitularID"), m->titularID,
              {{QStringLiteral("TitularDomicilioReal"), QStringLiteral("Calle 'Real' 1")},
               {QStringLiteral("TitularDomicilioRealLocalidadID"), localidad(QStringLiteral("Río Cuarto"))},
               {QStringLiteral("TitularDomicilioLegal"), QStringLiteral("Legal \"2\"; piso 3")},
               {QStringLiteral("TitularDomicilioLegalLocalidadID"), localidad(QStringLiteral("Rosario"))},
               {QStringLiteral("TitularTelefono"), QStringLiteral("0358-4620000")}});
        // Points the carrier's address to villaMaria, so its province comes from the CORDOBA
        // lookup above.
        poner(QStringLiteral("Transportistas"), QStringLiteral("TransportistaID"), m->claves[ListaCP::Transportista],
              {{QStringLiteral("TransportistaDomicilio"), QStringLiteral("Ruta 9 \"km 5\"; galpón 'B'")},
               {QStringLiteral("TransportistaDomicilioLocalidadID"), villaMaria}});
        // Points the addressee's address to the orphan locality, which is why
        // PROVINCIA_DESTINATARIO is empty in variables_todas.
        poner(QStringLiteral("Destinatarios"), QStringLiteral("DestinatarioID"), m->claves[ListaCP::Destinatario],
              {{QStringLiteral("DestinatarioDomicilio"), QStringLiteral("Av. Ñandú 1234")},
               {QStringLiteral("DestinatarioDomicilioLocalidadID"), huerfana}});
    }

    // Released in the reverse order of creation, because m was built from *e.
    void cleanupTestCase()
    {
        m.reset();
        e.reset();
    }

    // Qt Test calls init and cleanup around each case and each data row. Every Insertar and poner
    // in a test body is therefore undone before the next row.
    void init() { d().empezarTransaccion(); }
    void cleanup() { d().deshacerTransaccion(); }

    // Every variable in the order the template is given them, from the editor and the tables.
    void variables_todas()
    {
        // QCOMPARE on the vector checks names, values and their order together. RESOLUCION keeps
        // its dots in the common variant, and PROVINCIA_DESTINATARIO is empty because of the
        // orphan locality.
        const Variables esperadas{
            {"RESOLUCION", "Resolución N° ..."},
            {"CPNUMERO", "553000012345"},
            {"CTG", "20123456789"},
            {"FECHACARGA", "05/03/2012"},
            {"TITULAR", kTitular},
            {"CUIT_TITULAR", "30-71234567-1"},
            {"DOM_REAL", "Calle 'Real' 1"},
            {"LOCALIDAD_REAL", "Río Cuarto"},
            {"PROVINCIA_REAL", "CORDOBA"},
            {"DOM_LEGAL", "Legal \"2\"; piso 3"},
            {"LOCALIDAD_LEGAL", "Rosario"},
            {"PROVINCIA_LEGAL", "SANTA FE"},
            {"TELEFONO", "0358-4620000"},
            {"ESTABLECIMIENTO", "La Ñata"},
            {"GRANO", "Trigo \"pan\" / Tipo; 2"},
            {"PESO", "18000 kg"},
            {"OBSERVACIONES", "Sin novedades; \"ok\""},
            {"PROCEDENCIA_DIRECCION", "Ruta 8 \"km 20\"; campo"},
            {"PROCEDENCIA_LOCALIDAD", "Río Cuarto"},
            {"PROCEDENCIA_PROVINCIA", "CORDOBA"},
            {"TRANSPORTISTA", kTransportista},
            {"CUIT_TRANSPORTISTA", "33-12345678-9"},
            {"DOM_TRANSPORTISTA", "Ruta 9 \"km 5\"; galpón 'B'"},
            {"LOCALIDAD_TRANSPORTISTA", "Villa María"},
            {"PROVINCIA_TRANSPORTISTA", "CORDOBA"},
            {"CAMION", "AAA111"},
            {"ACOPLADO", "BBB222"},
            {"KM", "350"},
            {"CHOFER", kChofer},
            {"CUIT_CHOFER", "20-22222222-3"},
            {"DESTINATARIO", kDestinatario},
            {"CUIT_DESTINATARIO", "27-12345678-0"},
            {"DOM_DESTINATARIO", "Av. Ñandú 1234"},
            {"LOCALIDAD_DESTINATARIO", "Paraje \"Huérfano\""},
            {"PROVINCIA_DESTINATARIO", ""},
            {"LUGARDESTINO_DIRECCION", "Puerto 'San Martín'"},
            {"LUGARDESTINO_LOCALIDAD", "Rosario"},
            {"LUGARDESTINO_PROVINCIA", "SANTA FE"},
        };
        QCOMPARE(variables(editor()), esperadas);
        // qmyAUX must not be left open once the variables are built.
        QVERIFY(!d().qmyAUX.abierta());
    }

    void reglas_data()
    {
        // The first six columns set the editor's fields. The last four are the FECHACARGA, GRANO,
        // PESO and ESTABLECIMIENTO values expected in print.
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("pesada");
        QTest::addColumn<QString>("kgs");
        QTest::addColumn<QString>("neto");
        QTest::addColumn<QString>("establecimiento");
        QTest::addColumn<QString>("fechaCarga");
        QTest::addColumn<QString>("grano");
        QTest::addColumn<QString>("peso");
        QTest::addColumn<QString>("establecimientoImpreso");
        // Leading spaces survive in both fields. " Tipo; 2" is appended after " / " untrimmed,
        // which gives two spaces in "Trigo \"pan\" /  Tipo; 2".
        QTest::newRow("con todo") << QDate(2012, 12, 31) << " Tipo; 2" << false << "30000" << "18000" << " La Ñata"
                                  << "31/12/2012" << "Trigo \"pan\" /  Tipo; 2" << "18000 kg" << " La Ñata";
        // A type of three spaces drops the " / " part, and a blank establishment prints empty, so
        // blankness is judged after trimming. With pesada set, PESO takes kgsEstimados, which is
        // 30000.
        QTest::newRow("sin fecha, tipo en blanco, pesada en destino")
            << QDate() << "   " << true << "30000" << "18000" << "   " << "" << "Trigo \"pan\"" << "30000 kg" << "";
        // With an empty peso neto and pesada unset, PESO is " kg": the unit is appended to
        // whatever the chosen field holds.
        QTest::newRow("tipo vacío, peso neto vacío")
            << QDate(2012, 1, 2) << "" << false << "30000" << "" << "" << "02/01/2012" << "Trigo \"pan\"" << " kg" << "";
        // With pesada set and no kgsEstimados, PESO is " kg" again, and pesoNeto's 18000 is
        // ignored.
        QTest::newRow("pesada en destino sin estimados")
            << QDate(2012, 1, 2) << "B" << true << "" << "18000" << "x" << "02/01/2012" << "Trigo \"pan\" / B" << " kg"
            << "x";
    }
    void reglas()
    {
        QFETCH(QDate, fecha);
        QFETCH(QString, tipo);
        QFETCH(bool, pesada);
        QFETCH(QString, kgs);
        QFETCH(QString, neto);
        QFETCH(QString, establecimiento);
        DatosCP x = editor();
        // An invalid QDate in the data means there is no load date. It becomes nullopt and prints
        // as an empty FECHACARGA.
        x.fechaCarga = fecha.isValid() ? std::optional<QDate>(fecha) : std::nullopt;
        x.tipo = tipo;
        x.pesadaDestino = pesada;
        x.kgsEstimados = kgs;
        x.pesoNeto = neto;
        x.establecimiento = establecimiento;
        const Variables v = variables(x);
        // QTEST compares each value with the column of the same name in the current row.
        QTEST(valor(v, QStringLiteral("FECHACARGA")), "fechaCarga");
        QTEST(valor(v, QStringLiteral("GRANO")), "grano");
        QTEST(valor(v, QStringLiteral("PESO")), "peso");
        QTEST(valor(v, QStringLiteral("ESTABLECIMIENTO")), "establecimientoImpreso");
    }

    void variante_data()
    {
        // pregunta says whether the user must be asked. Only the exact upper-case, unaccented
        // CORDOBA asks, and the variant is Córdoba only when the user answers yes.
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<bool>("pregunta");
        QTest::addColumn<bool>("cordoba");
        QTest::newRow("CORDOBA, sí") << "CORDOBA" << true << true << true;
        QTest::newRow("CORDOBA, no") << "CORDOBA" << false << true << false;
        // Accented, lower-case or space-padded spellings are not recognised, so the provincia
        // match is exact and untrimmed.
        QTest::newRow("con acento") << "CÓRDOBA" << true << false << false;
        QTest::newRow("en minúsculas") << "cordoba" << true << false << false;
        QTest::newRow("con un blanco") << "CORDOBA " << true << false << false;
        QTest::newRow("otra provincia") << "SANTA FE" << true << false << false;
    }
    void variante()
    {
        QFETCH(QString, provincia);
        QFETCH(bool, respuesta);
        QFETCH(bool, pregunta);
        QFETCH(bool, cordoba);
        DatosCP x = editor();
        x.procedencia.provincia = provincia;
        // PromptsGuion supplies the queued answers and records every prompt shown. One yes/no
        // answer is queued here.
        PromptsGuion prompts;
        prompts.respuestas << respuesta;
        const DDJJ::Variante elegida = DDJJ::elegirVariante(x, prompts);
        QCOMPARE(elegida == DDJJ::Variante::Cordoba, cordoba);
        // When the user is asked, there is exactly one prompt, with this title, text and question
        // icon.
        if (pregunta) {
            QCOMPARE(prompts.registros.size(), 1);
            QCOMPARE(prompts.registros[0].titulo, QStringLiteral("Atención"));
            QCOMPARE(prompts.registros[0].texto,
                     QStringLiteral("La procedencia de la mercadería es Córdoba, desea la DDJJ con los logos de la provincia?"));
            QCOMPARE(prompts.registros[0].icono, Prompts::Icono::Pregunta);
            QVERIFY(prompts.registros[0].pregunta);
        } else {
            QVERIFY(prompts.registros.isEmpty());
        }
        // The command line's answer given beforehand: the same choice without a question.
        QCOMPARE(DDJJ::elegirVariante(x, respuesta) == DDJJ::Variante::Cordoba, cordoba);

        // The chosen variant decides the RESOLUCION text and which page objects are visible.
        const DDJJ::ValoresDDJJ valores = DDJJ::PrepararDDJJ(d(), x, m->titularID, elegida);
        QCOMPARE(valor(valores.variables, QStringLiteral("RESOLUCION")),
                 cordoba ? QStringLiteral("Resolución N° 304/2010") : QStringLiteral("Resolución N° ..."));
        const DatosPagina pagina = DDJJ::datosPagina(valores);
        // The default passed to value() is the opposite of the expected result, so a missing key
        // fails the comparison instead of passing by default.
        QCOMPARE(pagina.visibles.value(QStringLiteral("header_cordoba"), !cordoba), cordoba);
        QCOMPARE(pagina.visibles.value(QStringLiteral("lblCTG"), cordoba), !cordoba);
        QCOMPARE(pagina.visibles.value(QStringLiteral("memCTG"), cordoba), !cordoba);
        // Only the Córdoba variant carries the 1156x190 header picture. Otherwise the absent key
        // gives a null QImage, whose size is 0x0.
        QCOMPARE(pagina.imagenes.value(QStringLiteral("header_cordoba")).size(),
                 cordoba ? QSize(1156, 190) : QSize(0, 0));
    }

    // The holder's addresses by the main window's holder, each locality and province by a left join.
    void titular_data()
    {
        // caso chooses the change titular() makes to the holder row before the declaration is
        // prepared.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("con todo") << "" << QStringList{"Calle 'Real' 1", "Río Cuarto", "CORDOBA", "Legal \"2\"; piso 3",
                                                       "Rosario", "SANTA FE", "0358-4620000"};
        QTest::newRow("sin localidades") << "sinLocalidades"
                                         << QStringList{"Calle 'Real' 1", "", "", "Legal \"2\"; piso 3", "", "", "0358-4620000"};
        QTest::newRow("localidad sin provincia") << "sinProvincia"
                                                 << QStringList{"Calle 'Real' 1", "Paraje \"Huérfano\"", "",
                                                                "Legal \"2\"; piso 3", "Rosario", "SANTA FE", "0358-4620000"};
        // Holder id -1 matches no row, so all seven fields are empty.
        QTest::newRow("ningún titular (Todos)") << "todos" << QStringList{"", "", "", "", "", "", ""};
    }
    void titular()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, esperado);
        const QString tabla = QStringLiteral("Titulares"), clave = QStringLiteral("TitularID");
        // Both -1 and NULL leave the locality unmatched by the left join. Locality and province
        // are then empty while the address texts stay.
        if (caso == QLatin1String("sinLocalidades"))
            poner(tabla, clave, m->titularID,
                  {{QStringLiteral("TitularDomicilioRealLocalidadID"), -1},
                   {QStringLiteral("TitularDomicilioLegalLocalidadID"), QVariant()}});
        // Only the real address moves to the orphan locality; the legal address keeps Rosario and
        // SANTA FE.
        if (caso == QLatin1String("sinProvincia"))
            poner(tabla, clave, m->titularID, {{QStringLiteral("TitularDomicilioRealLocalidadID"), huerfana}});
        const Variables v =
            DDJJ::PrepararDDJJ(d(), editor(), caso == QLatin1String("todos") ? -1 : m->titularID, DDJJ::Variante::Comun)
                .variables;
        QStringList obtenido;
        // The fields are read in the same order as the expected list.
        for (const char* n : {"DOM_REAL", "LOCALIDAD_REAL", "PROVINCIA_REAL", "DOM_LEGAL", "LOCALIDAD_LEGAL",
                              "PROVINCIA_LEGAL", "TELEFONO"})
            obtenido << valor(v, QString::fromLatin1(n));
        QCOMPARE(obtenido, esperado);
    }

    // The carrier's and the addressee's addresses: only the row with the editor's name and CUIT.
    void domicilios_data()
    {
        // transportista chooses whether the carrier side or the addressee side of the editor is
        // replaced.
        QTest::addColumn<bool>("transportista");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<QStringList>("esperado");
        const QStringList vacio{"", "", ""};
        const QStringList carrier{"Ruta 9 \"km 5\"; galpón 'B'", "Villa María", "CORDOBA"};
        QTest::newRow("transportista registrado") << true << kTransportista << "33-12345678-9" << carrier;
        // The upper-case spelling, including the accented Ú, still finds the registered row, so
        // the name comparison ignores letter case.
        QTest::newRow("transportista en otras mayúsculas")
            << true << "TRANSPORTES \"LA ÚNICA\"" << "33-12345678-9" << carrier;
        // An unknown name, or a known name with another CUIT, gives empty address fields: both
        // name and CUIT must match.
        QTest::newRow("transportista no registrado") << true << "Transportes Nuevos" << "33-12345678-9" << vacio;
        QTest::newRow("transportista con otro CUIT") << true << kTransportista << "20-00000001-9" << vacio;
        // A blank name finds nothing, even though domicilios() inserts a row with a blank name and
        // this CUIT.
        QTest::newRow("transportista en blanco") << true << "   " << "20-11111111-1" << vacio;
        QTest::newRow("destinatario, localidad sin provincia")
            << false << kDestinatario << "27-12345678-0"
            << QStringList{"Av. Ñandú 1234", "Paraje \"Huérfano\"", ""};
        // A row whose locality id is -1 keeps its street but prints an empty locality and
        // province.
        QTest::newRow("destinatario sin localidad")
            << false << "Destino 'Sin' \"Localidad\"; S.A." << "30-50000000-1" << QStringList{"Calle sin localidad", "", ""};
        QTest::newRow("destinatario con otro CUIT") << false << kDestinatario << "33-12345678-9" << vacio;
        QTest::newRow("destinatario en blanco") << false << "   " << "20-11111111-1" << vacio;
    }
    void domicilios()
    {
        QFETCH(bool, transportista);
        QFETCH(QString, nombre);
        QFETCH(QString, cuit);
        QFETCH(QStringList, esperado);
        // A blank-named row, which only a blank editor name could find; a
        // later row of the registered carrier, which the first one hides.
        d().Insertar(QStringLiteral("Transportistas"), {{QStringLiteral("TransportistaNombre"), QStringLiteral("   ")},
                                                        {QStringLiteral("TransportistaCUIT"), QStringLiteral("20-11111111-1")},
                                                        {QStringLiteral("TransportistaDomicilio"), QStringLiteral("Blanco")}});
        d().Insertar(QStringLiteral("Transportistas"), {{QStringLiteral("TransportistaNombre"), kTransportista},
                                                        {QStringLiteral("TransportistaCUIT"), QStringLiteral("33-12345678-9")},
                                                        {QStringLiteral("TransportistaDomicilio"), QStringLiteral("Segunda")}});
        // The same blank-name row, this time for addressees. These rows, like the carrier ones,
        // are rolled back with this case's transaction.
        d().Insertar(QStringLiteral("Destinatarios"), {{QStringLiteral("DestinatarioNombre"), QStringLiteral("   ")},
                                                       {QStringLiteral("DestinatarioCUIT"), QStringLiteral("20-11111111-1")},
                                                       {QStringLiteral("DestinatarioDomicilio"), QStringLiteral("Blanco")}});
        // This row backs the "destinatario sin localidad" case: it has a street and locality id
        // -1.
        d().Insertar(QStringLiteral("Destinatarios"),
                     {{QStringLiteral("DestinatarioNombre"), QStringLiteral("Destino 'Sin' \"Localidad\"; S.A.")},
                      {QStringLiteral("DestinatarioCUIT"), QStringLiteral("30-50000000-1")},
                      {QStringLiteral("DestinatarioDomicilio"), QStringLiteral("Calle sin localidad")},
                      {QStringLiteral("DestinatarioDomicilioLocalidadID"), -1}});
        DatosCP x = editor();
        (transportista ? x.transportista : x.destinatario) = {nombre, cuit};
        const Variables v = variables(x);
        const QString parte = transportista ? QStringLiteral("TRANSPORTISTA") : QStringLiteral("DESTINATARIO");
        const QStringList obtenido{valor(v, QStringLiteral("DOM_") + parte), valor(v, QStringLiteral("LOCALIDAD_") + parte),
                                   valor(v, QStringLiteral("PROVINCIA_") + parte)};
        QCOMPARE(obtenido, esperado);
        // The name and CUIT always print as typed in the editor, whatever the table lookup found.
        QCOMPARE(valor(v, parte), nombre);
        QCOMPARE(valor(v, QStringLiteral("CUIT_") + parte), cuit);
    }

    // A second declaration after the carrier changed shows the new carrier's data only.
    void segundaDeclaracion()
    {
        // Adds a second carrier row with no locality, inside this case's transaction.
        d().Insertar(QStringLiteral("Transportistas"), {{QStringLiteral("TransportistaNombre"), kCarrier2},
                                                        {QStringLiteral("TransportistaCUIT"), QStringLiteral("30-60000000-2")},
                                                        {QStringLiteral("TransportistaDomicilio"), QStringLiteral("Sur 1")}});
        DatosCP x = editor();
        // Before the switch, the registered carrier's locality prints, so the lookup follows the
        // editor's current carrier.
        QCOMPARE(valor(variables(x), QStringLiteral("LOCALIDAD_TRANSPORTISTA")), QStringLiteral("Villa María"));
        // With the new carrier, its street prints, but locality and province are empty because its
        // row has no locality id.
        x.transportista = {kCarrier2, QStringLiteral("30-60000000-2")};
        Variables v = variables(x);
        QCOMPARE((QStringList{valor(v, "TRANSPORTISTA"), valor(v, "DOM_TRANSPORTISTA"), valor(v, "LOCALIDAD_TRANSPORTISTA"),
                              valor(v, "PROVINCIA_TRANSPORTISTA")}),
                 (QStringList{kCarrier2, "Sur 1", "", ""}));
        // A default carrier, with empty name and CUIT, matches no row, so nothing from either
        // earlier carrier remains.
        x.transportista = {};
        v = variables(x);
        QCOMPARE((QStringList{valor(v, "DOM_TRANSPORTISTA"), valor(v, "LOCALIDAD_TRANSPORTISTA"),
                              valor(v, "PROVINCIA_TRANSPORTISTA")}),
                 (QStringList{"", "", ""}));
    }

    // Objects of the template where the table places them, read back from the written PDF.
    void dibujo_data()
    {
        // caja is the template box in printable-area pixels. centrada says whether the text's
        // centre, rather than its left edge, is compared.
        QTest::addColumn<QString>("frase");
        QTest::addColumn<QRectF>("caja");
        QTest::addColumn<bool>("centrada");
        QTest::newRow("ANEXO I") << "ANEXO I" << QRectF(0, 72, 672, 16) << true;
        QTest::newRow("RESOLUCION") << "Resolución N° ..." << QRectF(0, 96, 672, 16) << true;
        QTest::newRow("Declaración Jurada") << "Declaración Jurada" << QRectF(0, 128, 672, 20) << true;
        QTest::newRow("Carta de Porte N°:") << "Carta de Porte N°:" << QRectF(0, 161, 672, 20) << false;
        // The CTG label and its value are expected in the common variant, where they are visible.
        QTest::newRow("lblCTG") << "CTG N°:" << QRectF(278, 162, 60, 16) << false;
        QTest::newRow("Fecha de Carga:") << "Fecha de Carga:" << QRectF(462, 162, 108, 20) << false;
        QTest::newRow("CPNUMERO") << "553000012345" << QRectF(124, 165, 116, 16) << false;
        QTest::newRow("memCTG") << "20123456789" << QRectF(343, 165, 116, 16) << false;
        QTest::newRow("FECHACARGA") << "05/03/2012" << QRectF(573, 165, 80, 16) << false;
        QTest::newRow("Datos del Remitente") << "Datos del Remitente" << QRectF(0, 192, 672, 124) << true;
        QTest::newRow("Nombre o Razón Social:") << "Nombre o Razón Social:" << QRectF(4, 216, 136, 16) << false;
        QTest::newRow("TITULAR") << kTitular << QRectF(144, 216, 384, 16) << false;
        QTest::newRow("Teléfono:") << "Teléfono:" << QRectF(4, 296, 56, 16) << false;
        QTest::newRow("TELEFONO") << "0358-4620000" << QRectF(64, 296, 476, 16) << false;
        QTest::newRow("Datos de los Granos") << "Datos de los Granos Transportados" << QRectF(0, 332, 672, 84) << true;
        QTest::newRow("GRANO") << "Trigo \"pan\" / Tipo; 2" << QRectF(80, 356, 588, 16) << false;
        QTest::newRow("PESO") << "18000 kg" << QRectF(44, 376, 300, 16) << false;
        QTest::newRow("Procedencia de la Carga") << "Procedencia de la Carga" << QRectF(0, 432, 672, 60) << true;
        QTest::newRow("PROCEDENCIA_LOCALIDAD") << "Río Cuarto" << QRectF(408, 456, 132, 16) << false;
        QTest::newRow("DOM_TRANSPORTISTA") << "Ruta 9 \"km 5\"; galpón 'B'" << QRectF(100, 548, 244, 16) << false;
        QTest::newRow("Km a Recorrer:") << "Km a Recorrer:" << QRectF(484, 568, 88, 16) << false;
        QTest::newRow("KM") << "350" << QRectF(580, 568, 84, 16) << false;
        QTest::newRow("Chofer") << "Chofer" << QRectF(0, 608, 672, 68) << true;
        QTest::newRow("CUIT_CHOFER") << "20-22222222-3" << QRectF(100, 652, 564, 16) << false;
        QTest::newRow("CUIT/CUIL N°:") << "CUIT/CUIL N°:" << QRectF(4, 652, 92, 16) << false;
        QTest::newRow("Datos del Destinatario") << "Datos del Destinatario" << QRectF(0, 692, 672, 72) << true;
        QTest::newRow("LOCALIDAD_DESTINATARIO") << "Paraje \"Huérfano\"" << QRectF(412, 740, 128, 16) << false;
        QTest::newRow("Lugar de Destino") << "Lugar de Destino de la Carga" << QRectF(0, 780, 672, 60) << true;
        QTest::newRow("LUGARDESTINO_PROVINCIA") << "SANTA FE" << QRectF(580, 804, 84, 16) << false;
        // Only the first of the three lines is given, because a phrase must sit on one line to be
        // found.
        QTest::newRow("declaración") << "Declaro bajo juramento que la presente carga no ha sido tratada con ningún"
                                     << QRectF(8, 852, 652, 48) << false;
        QTest::newRow("firma") << "Usuario Responsable/Firma:" << QRectF(8, 916, 168, 16) << false;
        QTest::newRow("Aclaración:") << "Aclaración:" << QRectF(8, 944, 168, 16) << false;
        QTest::newRow("DNI:") << "DNI:" << QRectF(8, 972, 168, 16) << false;
    }
    void dibujo()
    {
        QFETCH(QString, frase);
        QFETCH(QRectF, caja);
        QFETCH(bool, centrada);
        // The PDF is written and parsed on the first data row and reused by every later row. The
        // file depends only on editor() and on rows from initTestCase, which the rollbacks leave
        // in place.
        static QList<Palabra> pagina;
        if (pagina.isEmpty())
            pagina = palabras(pdf(editor(), DDJJ::Variante::Comun, QStringLiteral("ddjj.pdf")));
        const QList<QRectF> lugares = buscar(pagina, frase);
        // If the phrase is not found, the failure message shows it.
        QVERIFY2(!lugares.isEmpty(), qPrintable(frase));
        // Texts start at the box's top-left corner plus the inner gap; centred ones are centred in it.
        const QPointF esperado(centrada ? kIzquierda + caja.center().x() : kIzquierda + caja.left() + kHuecoX,
                               kArriba + caja.top() + kHuecoY);
        bool enSuLugar = false;
        // A phrase can occur more than once on the page; one occurrence within kTolerancia on both
        // axes is enough.
        for (const QRectF& l : lugares) {
            const QPointF obtenido(centrada ? l.center().x() : l.left(), l.top());
            enSuLugar = enSuLugar || (qAbs(obtenido.x() - esperado.x()) <= kTolerancia
                                      && qAbs(obtenido.y() - esperado.y()) <= kTolerancia);
        }
        // The message reports only the first occurrence's corner next to the expected point.
        QVERIFY2(enSuLugar, qPrintable(QStringLiteral("%1 en (%2, %3); esperado (%4, %5)")
                                           .arg(frase).arg(lugares.first().left()).arg(lugares.first().top())
                                           .arg(esperado.x()).arg(esperado.y())));
    }

    // The declaration's three lines as the template has them; a one-line field loses what
    // passes its box; the frames of the sections and the fields' underlines.
    void dibujo_lineasYMarcos()
    {
        DatosCP x = editor();
        // PALABRAFINAL sits at the end of a text too long for its one-line box, so it must not
        // print at all.
        x.observaciones = QStringLiteral("Carga revisada en origen sin novedades; el camión sale por la ruta provincial "
                                         "número 9 con destino al puerto, acceso norte, sin demoras PALABRAFINAL");
        const QString ruta = pdf(x, DDJJ::Variante::Comun, QStringLiteral("ddjj.pdf"));
        const QList<Palabra> todas = palabras(ruta);
        const QStringList lineas{
            QStringLiteral("Declaro bajo juramento que la presente carga no ha sido tratada con ningún"),
            QStringLiteral("plaguicida Fumigante durante su carga en camión o vagón, no autorizando dicho"),
            QStringLiteral("tratamiento durante su tránsito hasta destino.")};
        // Each line must be found exactly once and start at 60+8+2 = 70 px. Each must lie below
        // the previous one and end no lower than 40+852+48 = 940 px plus the tolerance.
        double arriba = 0;
        for (const QString& linea : lineas) {
            const QList<QRectF> l = buscar(todas, linea);
            QCOMPARE(l.size(), 1);
            QVERIFY2(qAbs(l[0].left() - (kIzquierda + 8 + kHuecoX)) <= kTolerancia, qPrintable(linea));
            QVERIFY(l[0].top() > arriba && l[0].bottom() <= kArriba + 852 + 48 + kTolerancia);
            arriba = l[0].top();
        }
        QVERIFY(buscar(todas, QStringLiteral("PALABRAFINAL")).isEmpty());
        // Words on the row with top 40+396+1 = 437 that start right of 152 px must end by
        // 60+92+576 = 728 px plus half a pixel. The one-line field is cut at its right edge.
        for (const Palabra& p : todas)
            if (qAbs(p.caja.top() - (kArriba + 396 + kHuecoY)) <= kTolerancia && p.caja.left() > kIzquierda + 92)
                QVERIFY2(p.caja.right() <= kIzquierda + 92 + 576 + 0.5, qPrintable(p.texto));
        // The start of the long text still prints, so the field is cut rather than left blank.
        QVERIFY(!buscar(todas, QStringLiteral("Carga revisada en origen")).isEmpty());

        const QImage img = raster(ruta);
        // 794x1123 px is A4 at 96 dpi.
        QCOMPARE(img.size(), QSize(794, 1123));
        // The section frames, in template units; enmarcado checks all four sides of each.
        for (const QRectF& c : {QRectF(0, 128, 672, 20), QRectF(0, 161, 672, 20), QRectF(0, 192, 672, 124),
                                QRectF(0, 508, 672, 84), QRectF(0, 780, 672, 60)})
            QVERIFY2(enmarcado(img, c), qPrintable(QStringLiteral("marco en %1").arg(c.top())));
        // Underlined fields: a line along the bottom of the box, nothing along its other sides.
        for (const QRectF& c : {QRectF(144, 216, 384, 16), QRectF(44, 376, 300, 16), QRectF(580, 568, 84, 16),
                                QRectF(580, 804, 84, 16)}) {
            const QRectF p = c.translated(kIzquierda, kArriba);
            // The bottom edge is sampled from one pixel inside each corner.
            QVERIFY2(cubierto(img, p.bottomLeft() + QPointF(1, 0), p.bottomRight() - QPointF(1, 0)) > 0.95,
                     qPrintable(QStringLiteral("subrayado en %1, %2").arg(c.left()).arg(c.top())));
            // A run 2 px above the top edge must be mostly light, so the field has no top line.
            QVERIFY(cubierto(img, p.topLeft() + QPointF(0, -2), p.topRight() + QPointF(0, -2)) < 0.5);
            // A run 1 px right of the right edge, from 2 px below the top to 4 px above the
            // bottom, must be mostly light, so the field has no side line.
            QVERIFY(cubierto(img, p.topRight() + QPointF(1, 2), p.bottomRight() + QPointF(1, -4)) < 0.5);
        }
    }

    // The provincial header prints only in the Córdoba variant, in its box, and the CTG then not.
    void cabecera_data()
    {
        QTest::addColumn<bool>("cordoba");
        QTest::newRow("común") << false;
        QTest::newRow("Córdoba") << true;
    }
    void cabecera()
    {
        QFETCH(bool, cordoba);
        // Both rows write the same ddjj.pdf and overwrite what dibujo wrote; dibujo's parsed words
        // stay in its own static list.
        const QString ruta = pdf(editor(), cordoba ? DDJJ::Variante::Cordoba : DDJJ::Variante::Comun,
                                 QStringLiteral("ddjj.pdf"));
        const QList<Palabra> todas = palabras(ruta);
        QCOMPARE(buscar(todas, QStringLiteral("CTG N°:")).isEmpty(), cordoba);
        QCOMPARE(buscar(todas, QStringLiteral("20123456789")).isEmpty(), cordoba);
        QCOMPARE(buscar(todas, QStringLiteral("Resolución N° 304/2010")).size(), cordoba ? 1 : 0);
        QCOMPARE(buscar(todas, QStringLiteral("Resolución N° ...")).size(), cordoba ? 0 : 1);
        QCOMPARE(buscar(todas, QStringLiteral("ANEXO I")).size(), 1);
        int azules = 0;
        const QRect tinta = tintaAzul(raster(ruta), &azules);
        // In the common variant there must be no bluish pixel at all.
        if (!cordoba) {
            QCOMPARE(azules, 0);
            return;
        }
        // More than 1000 bluish pixels are required, so a picture must be there, not a few
        // coloured pixels.
        QVERIFY2(azules > 1000, qPrintable(QString::number(azules)));
        // The header box QRectF(11, 21, 660, 108) is shifted onto the paper as (71, 61)-(731, 169)
        // and grown by 1 px on each side. The ink's bounding box must fit inside it.
        const QRectF cajaCabecera = QRectF(11, 21, 660, 108).translated(kIzquierda, kArriba).adjusted(-1, -1, 1, 1);
        QVERIFY2(cajaCabecera.contains(QRectF(tinta)), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(tinta.x())
                                                                   .arg(tinta.y()).arg(tinta.width()).arg(tinta.height())));
        // The picture keeps its proportions: its ink spans most of the box's width, and the
        // top texts print over it.
        QVERIFY(tinta.width() > 500);
    }

    void informacionDelDocumento()
    {
        // pdfinfo's output is filtered to these keys, and simplified() collapses the padding after
        // each colon.
        const QString info = correr(QStringLiteral("pdfinfo"), {pdf(editor(), DDJJ::Variante::Comun, QStringLiteral("ddjj.pdf"))});
        QStringList campos;
        for (const QString& linea : info.split(QLatin1Char('\n')))
            for (const char* clave : {"Title:", "Subject:", "Author:", "Creator:", "Producer:", "Pages:", "Page size:"})
                if (linea.startsWith(QLatin1String(clave)))
                    campos << linea.simplified();
        // The fields come in pdfinfo's output order, not the order of the key list. The A4 page
        // appears as 595 x 842 pts.
        QCOMPARE(campos, (QStringList{"Title: Declaración Jurada", "Subject: Exportación Declaración Jurada de Fumigantes",
                                      "Author: Tolva", "Creator: Tolva", "Producer: Tolva", "Pages: 1",
                                      "Page size: 595 x 842 pts (A4)"}));
    }

    void dialogoGuardar()
    {
        const Prompts::DialogoArchivo dialogo = DDJJ::saveDDJJ();
        QCOMPARE(dialogo.titulo, QStringLiteral("Exportar PDF"));
        QCOMPARE(dialogo.filtro, QStringLiteral("Archivos PDF (*.pdf)"));
        QCOMPARE(dialogo.extension, QStringLiteral("pdf"));
        QCOMPARE(dialogo.nombreInicial, QStringLiteral("ddjj.pdf"));
    }

    // A file that cannot be written: the reason names the file, the old file stays byte for
    // byte and nothing else is left in the folder.
    void falla_data()
    {
        // relativo is a path under the temporary folder, and caso says what falla() puts at that
        // path first. motivo is the reason expected after the file name.
        QTest::addColumn<QString>("relativo");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("carpeta inexistente") << "no/existe/ddjj.pdf" << "" << "La carpeta no existe";
        // For this row falla() creates a LimiteArchivos(4096) that is active during the write.
        QTest::newRow("disco lleno") << "salida/ddjj.pdf" << "lleno" << "El archivo supera el tamaño máximo permitido";
        QTest::newRow("una carpeta con ese nombre") << "salida/ddjj.pdf" << "carpeta" << "Ya hay una carpeta con ese nombre";
        // Root ignores directory permissions, so the permission row is added only when the tests
        // run as another user.
        if (geteuid() != 0)
            QTest::newRow("carpeta sin permiso") << "salida/ddjj.pdf" << "permiso" << "No tiene permiso para escribir allí";
    }
    void falla()
    {
        QFETCH(QString, relativo);
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        // Each row starts from a fresh temporary folder that contains an empty salida subfolder.
        QTemporaryDir afuera;
        const QString salida = afuera.filePath(QStringLiteral("salida"));
        QVERIFY(QDir().mkpath(salida));
        const QString ruta = afuera.filePath(relativo);
        const QByteArray anterior("el PDF anterior");
        // "carpeta" puts a folder at the target path. "lleno" and "permiso" put an old file there
        // to check that it survives. The missing-folder row prepares nothing.
        if (caso == QLatin1String("carpeta"))
            QVERIFY(QDir().mkpath(ruta));
        else if (!caso.isEmpty())
            escribirArchivo(ruta, anterior);
        // Lists the folder before the write, hidden entries included, so any file left behind by
        // the write shows up in the later comparison.
        const QStringList antes = QDir(salida).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // With read and search rights only, the folder can be listed but no file can be created in
        // it.
        if (caso == QLatin1String("permiso"))
            QFile::setPermissions(salida, QFile::ReadOwner | QFile::ExeOwner);
        const DatosPagina datos = DDJJ::datosPagina(DDJJ::PrepararDDJJ(d(), editor(), m->titularID, DDJJ::Variante::Cordoba));
        QString error;
        {
            // The limit exists only in this inner scope, so it ends right after the write.
            std::unique_ptr<LimiteArchivos> limite;
            if (caso == QLatin1String("lleno"))
                limite = std::make_unique<LimiteArchivos>(4096);
            // An empty error means escribir didn't throw, and the comparison below then fails.
            error = errorDe([&] { DDJJ::escribir(ruta, datos); });
        }
        // Write permission is restored before any check can return early, so QTemporaryDir can
        // delete the folder afterwards.
        QFile::setPermissions(salida, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // For example, the missing-folder row expects "No se pudo escribir el archivo
        // <folder>/no/existe/ddjj.pdf: La carpeta no existe".
        QCOMPARE(error, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, motivo));
        QCOMPARE(QDir(salida).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
        // Where an old file existed, it must still hold exactly the old bytes.
        if (caso == QLatin1String("lleno") || caso == QLatin1String("permiso"))
            QCOMPARE(leer(ruta), anterior);
        // escribir must not create the missing parent folders.
        QVERIFY(!QFileInfo::exists(afuera.filePath(QStringLiteral("no"))));
    }

    // Writing over an old file replaces it whole and keeps its permissions.
    void reemplaza()
    {
        QTemporaryDir afuera;
        // The file name holds double quotes, an apostrophe, a semicolon and Ñ.
        const QString ruta = afuera.filePath(QStringLiteral("ddjj \"Ñ\"; 'x'.pdf"));
        escribirArchivo(ruta, "viejo");
        // Group read is added so that kept permissions are told apart from newly created ones.
        const auto permisos = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(ruta, permisos));
        DDJJ::escribir(ruta, DDJJ::datosPagina(DDJJ::PrepararDDJJ(d(), editor(), m->titularID, DDJJ::Variante::Comun)));
        // The "%PDF-" header shows the old bytes were replaced; appended output would still start
        // with "viejo".
        QVERIFY(leer(ruta).startsWith("%PDF-"));
        // Qt also reports ReadUser and WriteUser for the current user next to the owner bits, so
        // those are masked out before comparing.
        QCOMPARE(QFile::permissions(ruta) & ~(QFile::ReadUser | QFile::WriteUser), permisos);
        // The target is the only file left in the folder, so no temporary or backup file remains.
        QCOMPARE(QDir(afuera.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(ruta).fileName()});
    }

    // The preview's pages: any template with its page data, drawn in report units.
    void paginas()
    {
        const DatosPagina datos = DDJJ::datosPagina(DDJJ::PrepararDDJJ(d(), editor(), m->titularID, DDJJ::Variante::Comun));
        // A template with the data for one page.
        const PaginasFormulario ddjj(DDJJ::plantilla(), {datos});
        QCOMPARE(ddjj.cantidad(), 1);
        // The page size in report units equals the 96-dpi A4 raster, so enmarcado's pixel
        // coordinates also apply to the painted image.
        QCOMPARE(ddjj.tamanio(0).toSize(), QSize(794, 1123));
        QImage img(794, 1123, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The painter is scoped so it finishes before the image is inspected.
            QPainter p(&img);
            ddjj.dibujar(p, 0);
        }
        QVERIFY(enmarcado(img, QRectF(0, 192, 672, 124)));
        QVERIFY(enmarcado(img, QRectF(0, 780, 672, 60)));

        // The four-page repCP template counts 4 pages when given one DatosPagina. Given two,
        // constructing it throws a TolvaError that names both counts.
        const Plantilla& carta = Formulario::cartaDePorte().plantilla(QStringLiteral("repCP"));
        QCOMPARE(PaginasFormulario(carta, {DatosPagina{}}).cantidad(), 4);
        QCOMPARE(errorDe([&] { PaginasFormulario(carta, {DatosPagina{}, DatosPagina{}}); }),
                 QStringLiteral("La plantilla repCP tiene 4 páginas y se dieron datos para 2."));
    }
};

// Drawing text needs the font database of a GUI application.
QTEST_MAIN(TstDDJJ)
#include "tst_ddjj.moc"
