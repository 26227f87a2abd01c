/*
 * Drives the preview window TFVistaPrevia with a made-up page source and a scripted PromptsGuion,
 * checking page moves, zoom, drawing, printing and PDF export. Each page is painted its own grey,
 * so the colour at one point of the shown sheet tells which page is displayed. Buttons are clicked
 * as a user would, and the prompts object records which print and save dialogs were asked for and
 * what they answered.
 */
#include "data/Paginas.h"
#include "data/TolvaError.h"
#include "editor/UVistaPrevia.h"
#include "support/PromptsGuion.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Pages of A4 in report units, each filled with a grey of its own: what a page shows tells
// which page it is.
class PaginasDePrueba : public FuentePaginas {
public:
    // The count is fixed for the object's life; pages are numbered from 0.
    explicit PaginasDePrueba(int cantidad) : cantidad_(cantidad) {}
    int cantidad() const override { return cantidad_; }
    // A4 at 96 units per inch: 210 mm is 793.7 and 297 mm is 1122.5, which show as 794×1123 at 100
    // %.
    QSizeF tamanio(int) const override { return {793.7, 1122.5}; }
    void dibujar(QPainter& pintor, int pagina) const override
    {
        // Only the square from 100 to 300 is painted, so the probe at (150, 150) always lands on
        // the page's grey.
        pintor.fillRect(QRectF(100, 100, 200, 200), gris(pagina));
    }
    // Page 0 is black and page 2 is grey 80. Channels stay within 255 only up to page 6, so tests
    // use at most four pages.
    static QColor gris(int pagina) { return QColor(40 * pagina, 40 * pagina, 40 * pagina); }

private:
    int cantidad_;
};

// Converts report units to sheet pixels through the zoom percentage and the pixmap's device pixel
// ratio. Example: 150 at 25 % with ratio 1 gives 37.5, which toPoint rounds to 38.
QColor colorEnHoja(const TFVistaPrevia& vista, QPointF enUnidades)
{
    const QImage hoja = vista.lblHoja->pixmap().toImage();
    const QPointF punto = enUnidades * (vista.zoom() / 100.0) * hoja.devicePixelRatio();
    return hoja.pixelColor(punto.toPoint());
}

} // namespace

class TstVistaPrevia : public QObject {
    Q_OBJECT
private slots:
    // The waybill's preview: four pages from the first at 100 %, page and zoom buttons,
    // nothing to print or export.
    void carta()
    {
        PaginasDePrueba paginas(4);
        PromptsGuion prompts;
        // With the second option false and no export function, both the print and export buttons
        // stay hidden.
        TFVistaPrevia vista(paginas, prompts, {QStringLiteral("Vista previa"), false, {}, {}});
        QCOMPARE(vista.pagina(), 0);
        QCOMPARE(vista.zoom(), 100);
        QCOMPARE(vista.lblPagina->text(), QStringLiteral("Página 1 de 4"));
        QCOMPARE(vista.lblHoja->pixmap().deviceIndependentSize().toSize(), QSize(794, 1123));
        QCOMPARE(colorEnHoja(vista, {150, 150}), PaginasDePrueba::gris(0));
        QVERIFY(vista.butImprimir->isHidden());
        QVERIFY(vista.butExportar->isHidden());
        QVERIFY(!vista.butAnterior->isEnabled());

        // Two moves from page 0 reach the third page (index 2), whose grey is checked.
        vista.butSiguiente->click();
        vista.butSiguiente->click();
        QCOMPARE(vista.lblPagina->text(), QStringLiteral("Página 3 de 4"));
        QCOMPARE(colorEnHoja(vista, {150, 150}), PaginasDePrueba::gris(2));
        vista.butUltima->click();
        QCOMPARE(vista.pagina(), 3);
        QVERIFY(!vista.butSiguiente->isEnabled());
        vista.butPrimera->click();
        QCOMPARE(vista.pagina(), 0);

        // One zoom-in step takes 100 to 125, and the sheet is redrawn larger.
        vista.butAcercar->click();
        QCOMPARE(vista.zoom(), 125);
        QCOMPARE(vista.cmbZoom->currentText(), QStringLiteral("125 %"));
        QCOMPARE(vista.lblHoja->pixmap().deviceIndependentSize().toSize(), QSize(993, 1404));
        // Ten steps out is more than enough to reach the 25 % floor, where zooming out is disabled
        // and extra clicks change nothing.
        for (int i = 0; i < 10; ++i)
            vista.butAlejar->click();
        QCOMPARE(vista.zoom(), 25);
        QVERIFY(!vista.butAlejar->isEnabled());
        QCOMPARE(colorEnHoja(vista, {150, 150}), PaginasDePrueba::gris(0));
        // No print dialog was ever opened.
        QCOMPARE(prompts.titulosImpresion, QStringList());
    }

    // The declaration's preview prints through the print dialog; cancelled, nothing is printed.
    void imprimir()
    {
        PaginasDePrueba paginas(1);
        PromptsGuion prompts;
        // Scripted answers to the print dialog: the first cancels, the second prints.
        prompts.impresiones = {false, true};
        TFVistaPrevia vista(paginas, prompts, {QStringLiteral("Declaración Jurada"), true, {}, {}});
        QVERIFY(!vista.butImprimir->isHidden());
        vista.butImprimir->click();
        QVERIFY(prompts.paginasImpresas.isEmpty());
        vista.butImprimir->click();
        // Both clicks open the dialog with the window title; only the accepted one yields a
        // printed page.
        QCOMPARE(prompts.titulosImpresion, (QStringList{"Declaración Jurada", "Declaración Jurada"}));
        QCOMPARE(prompts.paginasImpresas.size(), 1);
        // The printed picture is painted by the same page source, so its pixel must show page 0's
        // grey.
        QCOMPARE(prompts.paginasImpresas.at(0).pixelColor(150, 150), PaginasDePrueba::gris(0));
    }

    // Export: the save dialog; cancelled, nothing is written; chosen, the file is written and
    // then opened; a failure to write is told and opens nothing.
    void exportar()
    {
        PaginasDePrueba paginas(1);
        PromptsGuion prompts;
        QStringList escritos;
        // Of these fields, tests check the title, filter and extension, and the initial name
        // "ddjj.pdf".
        Prompts::DialogoArchivo dialogo{QStringLiteral("Exportar PDF"), QStringLiteral("Archivos PDF (*.pdf)"),
                                        QStringLiteral("pdf"), {}, QStringLiteral("ddjj.pdf")};
        bool falla = false;
        // The export function throws TolvaError when falla is set, and otherwise records the
        // chosen path.
        const auto exportarPdf = [&](const QString& ruta) {
            if (falla)
                throw TolvaError(QStringLiteral("No se pudo escribir el archivo %1.").arg(ruta));
            escritos << ruta;
        };
        TFVistaPrevia vista(paginas, prompts, {QStringLiteral("Declaración Jurada"), true, exportarPdf, dialogo});
        QVERIFY(!vista.butExportar->isHidden());

        // No path is queued in archivosGuardar, so the save dialog returns nothing.
        vista.butExportarClick();   // cancelled: no file chosen
        QCOMPARE(escritos, QStringList());
        QCOMPARE(prompts.abiertos, QStringList());

        prompts.archivosGuardar << QStringLiteral("/tmp/elegido.pdf");
        vista.butExportarClick();
        QCOMPARE(escritos, QStringList{QStringLiteral("/tmp/elegido.pdf")});
        QCOMPARE(prompts.abiertos, QStringList{QStringLiteral("/tmp/elegido.pdf")});
        // Both exports opened the save dialog, whether or not a file was chosen.
        QCOMPARE(prompts.dialogos.size(), 2);
        QCOMPARE(prompts.dialogos.at(0).titulo, QStringLiteral("Exportar PDF"));
        QCOMPARE(prompts.dialogos.at(0).nombreInicial, QStringLiteral("ddjj.pdf"));

        falla = true;
        prompts.archivosGuardar << QStringLiteral("/tmp/otro.pdf");
        // The error leaves butExportarClick to the caller, and the file is not opened.
        QVERIFY_THROWS_EXCEPTION(TolvaError, vista.butExportarClick());
        QCOMPARE(prompts.abiertos, QStringList{QStringLiteral("/tmp/elegido.pdf")});
    }
};

// A GUI application is needed because the window's widgets are created.
QTEST_MAIN(TstVistaPrevia)
#include "tst_vista_previa.moc"
