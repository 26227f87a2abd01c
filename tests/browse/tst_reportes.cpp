/*
 * Drives the report window TFReportes through Qt Test in its normal mode and in its two selection
 * modes. The tests check layout, the rows and texts the grid shows, sorting by title click,
 * filtering, the chosen waybill and the export hand-off. Each test builds its own EntornoPrueba
 * database, fills it through CartasReportes and opens the window with a PromptsGuion that records
 * every message, so an empty record list means no prompt appeared. The helpers read the grid
 * through its proxy model, so they see rows in displayed order after sorting and filtering. init
 * and cleanup switch the default locale around each test, and the expected number and date texts
 * depend on it.
 */
#include "CartasReportes.h"

#include "browse/UReportes.h"
#include "data/UGrilla.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

namespace {

// The column of the grid that shows a field.
int columna(const TFReportes& v, const QString& campo)
{
    // Searches the model's column list, not the header, so the index is the logical column and
    // stays valid after a section is moved. An unknown field gives -1.
    const QVector<ColumnaGrilla>& columnas = v.grilla()->modelo()->columnas();
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).campo == campo)
            return i;
    return -1;
}

// A column's cells as the grid shows them, top to bottom.
QStringList mostrados(const TFReportes& v, const QString& campo)
{
    QStringList textos;
    const int c = columna(v, campo);
    // Walks the proxy rows, so the texts come in the order, and only for the rows, the user sees
    // after sorting and filtering. With an unknown field c is -1, every index is invalid and each
    // text comes out empty.
    for (int fila = 0; fila < v.grilla()->proxy()->rowCount(); ++fila)
        textos << v.grilla()->proxy()->index(fila, c).data().toString();
    return textos;
}

// Waybill numbers in display order, the usual way these tests identify rows.
QStringList numeros(const TFReportes& v)
{
    return mostrados(v, QStringLiteral("CPNumero"));
}

// Every item of a combo in order, duplicates kept, so a list can be compared whole.
QStringList entradas(const QComboBox* combo)
{
    QStringList textos;
    for (int i = 0; i < combo->count(); ++i)
        textos << combo->itemText(i);
    return textos;
}

// Whether the grid draws a cell's whole text in its column, without eliding it.
bool cabeEnSuCelda(const TFReportes& v, int fila, const QString& campo)
{
    const QModelIndex celda = v.grilla()->proxy()->index(fila, columna(v, campo));
    // Builds a style option like the view's own, so the delegate's size hint measures the text
    // with the grid's font. A hint no wider than the cell's visual rectangle means the text is
    // drawn whole.
    QStyleOptionViewItem opcion;
    opcion.initFrom(v.dbgReportes);
    opcion.widget = v.dbgReportes;
    opcion.font = v.dbgReportes->font();
    return v.dbgReportes->itemDelegate()->sizeHint(opcion, celda).width() <= v.dbgReportes->visualRect(celda).width();
}

void escribirFiltro(TFReportes& v, const QString& campo, const QString& texto)
{
    // The filter cell sits in the header at the field's logical column. It is null when the window
    // shows no filter line, and then the test fails here.
    CeldaFiltro* celda = v.grilla()->encabezado()->celdaFiltro(columna(v, campo));
    QVERIFY(celda);
    // Focusing and clearing first make the typed text replace any earlier filter in that cell
    // instead of appending to it.
    celda->setFocus();
    celda->clear();
    // Each character is sent as a key event carrying its text, as typing would, and Return then
    // applies the filter.
    for (const QChar letra : texto)
        QTest::sendKeyEvent(QTest::Click, celda, Qt::Key_unknown, QString(letra), Qt::NoModifier);
    QTest::keyClick(celda, Qt::Key_Return);
}

} // namespace

class TstReportes : public QObject {
    Q_OBJECT
private slots:
    // Spanish (Argentina) uses '.' for thousands and ',' for decimals, which gives the expected
    // texts such as 1.234,50 and 28.000.
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    // Restores the system locale so one test's setting does not carry into the next.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // Normal mode: maximised, the filter panel with its six lists on "[Todos]" and the
    // export, no hint, no bottom panel; the 37 columns with their widths; numbers shown
    // with the locale's separators; odd rows light blue.
    void normal_ventanaListasYGrilla()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        PromptsGuion prompts;
        TFReportes v(e.d(), prompts);
        v.show();
        // Showing the window and waiting for exposure makes visibility, sizes and widths reflect
        // the real layout.
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.windowTitle(), QStringLiteral("Reportes"));
        QVERIFY(v.windowState() & Qt::WindowMaximized);
        QVERIFY(!v.modoSeleccion());
        QVERIFY(v.pnlFiltros->isVisible());
        QCOMPARE(v.pnlFiltros->height(), 97);
        QVERIFY(v.butExportar->isVisible());
        QVERIFY(v.butFiltrar->isVisible());
        QVERIFY(!v.pnlAyuda->isVisible());
        QVERIFY(!v.pnlInferior->isVisible());
        for (QComboBox* combo : {v.cmbTitular, v.cmbCampana, v.cmbGrano})
            QCOMPARE(combo->width(), 145);
        for (QComboBox* combo : {v.cmbProcedencia, v.cmbLugarDestino, v.cmbCP})
            QCOMPARE(combo->width(), 228);
        // All six lists are fixed pick lists that start on the entry that filters nothing.
        for (QComboBox* combo : {v.cmbTitular, v.cmbCampana, v.cmbGrano, v.cmbProcedencia, v.cmbLugarDestino, v.cmbCP}) {
            QVERIFY(!combo->isEditable());
            QCOMPARE(combo->currentText(), QStringLiteral("[Todos]"));
        }
        QCOMPARE(entradas(v.cmbGrano), (QStringList{"[Todos]", "Soja", "Soja", "Trigo"}));
        QCOMPARE(entradas(v.cmbCP).size(), 6);

        QHeaderView* encabezado = v.dbgReportes->horizontalHeader();
        // One header section per entry of ConsultaReportes::columnas, 37 in all, each at the width
        // that list gives it.
        QCOMPARE(encabezado->count(), 37);
        QCOMPARE(encabezado->height(), 24);
        QCOMPARE(v.dbgReportes->verticalHeader()->defaultSectionSize(), 17);
        QVERIFY(encabezado->sectionsMovable());
        QCOMPARE(v.dbgReportes->selectionBehavior(), QAbstractItemView::SelectItems);
        QCOMPARE(v.dbgReportes->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(v.dbgReportes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(v.grilla()->modelo()->headerData(20, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Peso Neto kg"));
        for (int i = 0; i < 37; ++i)
            QCOMPARE(v.dbgReportes->columnWidth(i), ConsultaReportes::columnas().at(i).ancho);

        // Without a sort, rows come in the query's order, highest number first.
        QCOMPARE(numeros(v), (QStringList{"553000000003", "553000000002", "553000000001"}));
        // Weights take the locale's thousands separator. A missing weight shows as an empty cell,
        // not as 0.
        QCOMPARE(mostrados(v, QStringLiteral("Peso Bruto kg")), (QStringList{"28.000", "", "45.000"}));
        QVERIFY(cabeEnSuCelda(v, 0, QStringLiteral("CPNumero")));
        // Decimal values keep two decimals with the locale's comma: 85,50 and 1.234,50.
        QCOMPARE(mostrados(v, QStringLiteral("Tarifa")), (QStringList{"", "85,50", "1.234,50"}));
        // Numeric columns are right-aligned. Only the right-alignment bit is tested, which leaves
        // the vertical part free.
        QCOMPARE(v.grilla()->proxy()->index(0, columna(v, QStringLiteral("Peso Bruto kg"))).data(Qt::TextAlignmentRole).toInt()
                     & Qt::AlignRight,
                 int(Qt::AlignRight));

        // Odd rows light blue whatever the sort, even rows (and the space below) the window's colour.
        v.dbgReportesTitleClick(columna(v, QStringLiteral("Titular")));
        // The first title click sorts descending. The Perez waybill comes first, and the two Agro
        // rows keep their earlier order, 3 then 1.
        QCOMPARE(numeros(v), (QStringList{"553000000002", "553000000003", "553000000001"}));
        // The colour follows the displayed row index, not the record. Row 0, the first and so odd
        // when counted from one, gets 240,250,255. The others get an invalid QColor, meaning no
        // background of their own.
        for (int fila = 0; fila < 3; ++fila)
            QCOMPARE(v.grilla()->proxy()->index(fila, 4).data(Qt::BackgroundRole).value<QColor>(),
                     fila % 2 == 0 ? QColor(240, 250, 255) : QColor());
        // Base equal to Window gives the empty area below the last row the window's colour. The
        // built-in alternation is off, so only the model's colour applies.
        QCOMPARE(v.dbgReportes->palette().color(QPalette::Base), v.dbgReportes->palette().color(QPalette::Window));
        QVERIFY(!v.dbgReportes->alternatingRowColors());
        // No prompt was shown while loading or sorting.
        QVERIFY(prompts.registros.isEmpty());
    }

    // "Filtrar" runs the query with the chosen entries; "[Todos]" filters nothing.
    void normal_filtrar()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        PromptsGuion prompts;
        TFReportes v(e.d(), prompts);
        v.FormShow();
        // Setting the text selects the matching entry. Rows are filtered only when Filtrar is
        // clicked.
        v.cmbTitular->setCurrentText(CartasReportes::kAgro);
        v.cmbGrano->setCurrentText(QStringLiteral("Trigo"));
        v.butFiltrar->click();
        QCOMPARE(numeros(v), QStringList{"553000000003"});
        v.cmbGrano->setCurrentIndex(0);
        v.butFiltrar->click();
        QCOMPARE(numeros(v), (QStringList{"553000000003", "553000000001"}));
        // A number that no listed waybill carries leaves the grid empty without a message.
        v.cmbCP->setCurrentText(c.numeroLibre);
        v.butFiltrar->click();
        QCOMPARE(numeros(v), QStringList{});
        QVERIFY(prompts.registros.isEmpty());
    }

    // A title click sorts the rows already fetched (first click descending): rows deleted
    // in the database meanwhile stay in the grid, as no query runs.
    void titulo_ordenaSinConsultar()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        PromptsGuion prompts;
        TFReportes v(e.d(), prompts);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Every waybill row is deleted after the grid has loaded. The sorts below still show three
        // rows, so sorting reorders the fetched rows and runs no new query.
        e.d().ejecutar(QStringLiteral("DELETE FROM CP"));
        QHeaderView* encabezado = v.dbgReportes->horizontalHeader();
        const int titular = columna(v, QStringLiteral("Titular"));
        // Clicks 10 pixels into the Titular section at half the header's height, so the click goes
        // through the header's viewport as a user's would.
        const QPoint punto(encabezado->sectionViewportPosition(titular) + 10, encabezado->height() / 2);
        QTest::mouseClick(encabezado->viewport(), Qt::LeftButton, {}, punto);
        QCOMPARE(mostrados(v, QStringLiteral("Titular")),
                 (QStringList{CartasReportes::kPerez, CartasReportes::kAgro, CartasReportes::kAgro}));
        // A second click on the same title reverses to ascending.
        v.dbgReportesTitleClick(titular);
        QCOMPARE(mostrados(v, QStringLiteral("Titular")),
                 (QStringList{CartasReportes::kAgro, CartasReportes::kAgro, CartasReportes::kPerez}));
        v.dbgReportesTitleClick(columna(v, QStringLiteral("Peso Bruto kg")));
        // When sorting descending, an empty weight goes after the numbers.
        QCOMPARE(mostrados(v, QStringLiteral("Peso Bruto kg")), (QStringList{"45.000", "28.000", ""}));
        v.dbgReportesTitleClick(columna(v, QStringLiteral("Fecha de carga")));
        // Dates sort as dates, not as text: descending puts 05/03/2026 before 10/01/2026 and the
        // empty date last.
        QCOMPARE(mostrados(v, QStringLiteral("Fecha de carga")), (QStringList{"05/03/2026", "10/01/2026", ""}));
    }

    // The two selection modes, set as their callers set them.
    void seleccion_modos_data()
    {
        // Correction and copy differ in title and in whether the yellow filter line appears.
        QTest::addColumn<TFReportes::Seleccion>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("lineaFiltro");
        QTest::newRow("corrección") << TFReportes::Seleccion::Correccion << "Seleccione la carta de porte a corregir" << true;
        QTest::newRow("copia") << TFReportes::Seleccion::Copia << "Seleccione la carta de porte a copiar" << false;
    }
    void seleccion_modos()
    {
        QFETCH(TFReportes::Seleccion, tipo);
        QFETCH(QString, titulo);
        QFETCH(bool, lineaFiltro);
        EntornoPrueba e;
        const CartasReportes c(e);
        PromptsGuion prompts;
        TFReportes v(e.d(), prompts);
        // ModoSeleccion is called before show, with the holder whose waybills may be chosen.
        v.ModoSeleccion(tipo, CartasReportes::kAgro);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.windowTitle(), titulo);
        QVERIFY(v.modoSeleccion());
        // Selection windows are not maximised and keep an 800-pixel frame width.
        QVERIFY(!(v.windowState() & Qt::WindowMaximized));
        QCOMPARE(v.frameGeometry().width(), 800);
        QVERIFY(!v.pnlFiltros->isVisible());
        QVERIFY(!v.butExportar->isVisible());
        QVERIFY(v.pnlInferior->isVisible());
        QCOMPARE(v.pnlInferior->height(), 41);
        QVERIFY(v.butSeleccionar->isDefault());
        QCOMPARE(v.butSeleccionar->text(), QStringLiteral("Seleccionar"));
        QCOMPARE(v.butCancelar->text(), QStringLiteral("Cancelar"));
        // In copy mode the hint panel is hidden but keeps its 24-pixel height. The hint text is
        // compared exactly as the window holds it.
        QCOMPARE(v.pnlAyuda->isVisible(), lineaFiltro);
        QCOMPARE(v.pnlAyuda->height(), 24);
        QCOMPARE(v.lblAyuda->text(),
                 QStringLiteral("Utilice la primera línea, de fondo amarillo, para filtrar,  escriba la palabara, número o "
                                "parte de ellos y pulse Enter para activar el filtro"));
        QCOMPARE(v.grilla()->encabezado()->celdaFiltro(0) != nullptr, lineaFiltro);
        // The filter line doubles the header height from 24 to 48.
        QCOMPARE(v.dbgReportes->horizontalHeader()->height(), lineaFiltro ? 48 : 24);
        // The holder's waybills with a usable blank, newest first.
        QCOMPARE(numeros(v), (QStringList{"553000000003", "553000000001"}));
        QVERIFY(v.butSeleccionar->isEnabled());
    }

    // "Seleccionar" closes with OK on the current row: the caller reads its CPID and blank.
    void seleccion_aceptarDaLaCartaElegida()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        PromptsGuion prompts;
        TFReportes v(e.d(), prompts);
        v.ModoSeleccion(TFReportes::Seleccion::Correccion, CartasReportes::kAgro);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // On opening, the current row is the first one, whose CPID is the fixture's sinFecha
        // waybill.
        QCOMPARE(v.cpidElegido(), std::optional<qint64>(c.sinFecha));
        // Row 1 in display order is 553000000001, the fixture's completa waybill. Column 5 is just
        // a cell in that row.
        v.dbgReportes->setCurrentIndex(v.grilla()->proxy()->index(1, 5));
        QTest::mouseClick(v.butSeleccionar, Qt::LeftButton);
        // Accepting hides the dialog, but the choice stays readable afterwards.
        QCOMPARE(v.result(), int(QDialog::Accepted));
        QVERIFY(!v.isVisible());
        QCOMPARE(v.cpidElegido(), std::optional<qint64>(c.completa));
        // archivoElegido gives the blank key stored with the chosen waybill.
        QCOMPARE(v.archivoElegido(), std::optional<qint64>(c.blancoCompleta));
    }

    // A holder without listed waybills: "Seleccionar" is disabled, only "Cancelar" closes.
    void seleccion_sinFilasSoloCancelar()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        // The holder OTRO exists but has no waybills, so its selection list is empty. Its key is
        // not needed.
        const qint64 otro = e.agregarTitular(QStringLiteral("OTRO"));
        Q_UNUSED(otro);
        PromptsGuion prompts;
        TFReportes v(e.d(), prompts);
        v.ModoSeleccion(TFReportes::Seleccion::Copia, QStringLiteral("OTRO"));
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.grilla()->proxy()->rowCount(), 0);
        QVERIFY(!v.butSeleccionar->isEnabled());
        // Return on the empty grid neither accepts nor closes, and no CPID is chosen.
        QTest::keyClick(v.dbgReportes, Qt::Key_Return);
        QVERIFY(v.isVisible());
        QCOMPARE(v.cpidElegido(), std::nullopt);
        QTest::mouseClick(v.butCancelar, Qt::LeftButton);
        QCOMPARE(v.result(), int(QDialog::Rejected));
        QVERIFY(!v.isVisible());
    }

    // Correction's filter line: Enter keeps the rows whose cell contains the text (letter
    // case aside), several columns together; Enter does not close the window; an emptied
    // cell lets the column's rows back; a filter that leaves nothing disables "Seleccionar".
    void lineaFiltro_filtraPorColumnas()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        // Three extra Agro waybills, 553000000100 to 553000000102, each with its own blank, bring
        // the correction list to five rows.
        for (int i = 0; i < 3; ++i) {
            const qint64 blanco = e.agregarBlanco(e.agregarArchivo(c.agro, QStringLiteral("b.pdf")),
                                                  QStringLiteral("55300000010%1").arg(i), true);
            e.agregarCarta(blanco, c.agro, QStringLiteral("55300000010%1").arg(i));
        }
        PromptsGuion prompts;
        TFReportes v(e.d(), prompts);
        v.ModoSeleccion(TFReportes::Seleccion::Correccion, CartasReportes::kAgro);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(numeros(v).size(), 5);

        // GÜEMES matches whatever letter case the cells hold. Only waybills 3 and 1 remain.
        escribirFiltro(v, QStringLiteral("Remitente Comercial"), QStringLiteral("GÜEMES"));
        QVERIFY(v.isVisible());
        QCOMPARE(numeros(v), (QStringList{"553000000003", "553000000001"}));
        // 45.0 matches the displayed text 45.000, so the filter works on shown text. It adds to
        // the first filter, leaving one row.
        escribirFiltro(v, QStringLiteral("Peso Bruto kg"), QStringLiteral("45.0"));
        QCOMPARE(numeros(v), QStringList{"553000000001"});
        // Filtering moves the current row to the one left, so the chosen CPID follows it.
        QCOMPARE(v.cpidElegido(), std::optional<qint64>(c.completa));
        // Emptying one cell and pressing Enter drops only that column's condition; the weight
        // filter still holds.
        escribirFiltro(v, QStringLiteral("Remitente Comercial"), QString());
        QCOMPARE(numeros(v), QStringList{"553000000001"});
        // clear() alone, without Enter, already lets the rows back.
        v.grilla()->encabezado()->celdaFiltro(columna(v, QStringLiteral("Peso Bruto kg")))->clear();
        QCOMPARE(numeros(v).size(), 5);
        // No number contains 999, so the grid empties and Seleccionar is disabled.
        escribirFiltro(v, QStringLiteral("CPNumero"), QStringLiteral("999"));
        QCOMPARE(numeros(v), QStringList{});
        QVERIFY(!v.butSeleccionar->isEnabled());
        // 0010 is contained only in 553000000100 to 553000000102, and Seleccionar is enabled
        // again.
        escribirFiltro(v, QStringLiteral("CPNumero"), QStringLiteral("0010"));
        QCOMPARE(numeros(v), (QStringList{"553000000102", "553000000101", "553000000100"}));
        QVERIFY(v.butSeleccionar->isEnabled());
        QVERIFY(v.isVisible());
        // Enter never closed the dialog, so the result is still Rejected.
        QCOMPARE(v.result(), int(QDialog::Rejected));
    }

    // "Exportar Excel" hands the export the columns in the order shown (a moved one
    // included) and the rows in the sorted order (equal holders in the query's order),
    // then puts the grid on its first row, in the column it was on.
    void exportar_columnaMovidaYOrdenElegido()
    {
        EntornoPrueba e;
        const CartasReportes c(e);
        PromptsGuion prompts;
        TFReportes v(e.d(), prompts);
        TablaExportar recibida;
        // Records which Prompts object the export received.
        Prompts* usados = nullptr;
        // Replacing exportador captures what the window hands to the export instead of writing a
        // file. Returning true reports success.
        v.exportador = [&](Prompts& p, const TablaExportar& tabla) {
            usados = &p;
            recibida = tabla;
            return true;
        };
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QHeaderView* encabezado = v.dbgReportes->horizontalHeader();
        const int titular = columna(v, QStringLiteral("Titular"));
        // Moving Titular to the first visual place changes only the display, and the export must
        // follow that visual order.
        encabezado->moveSection(encabezado->visualIndex(titular), 0);
        v.dbgReportesTitleClick(titular);
        // Row 2, column 7 is the current cell before exporting.
        v.dbgReportes->setCurrentIndex(v.grilla()->proxy()->index(2, 7));
        v.butExportar->click();

        // The export is given the window's own Prompts.
        QCOMPARE(usados, &prompts);
        QCOMPARE(recibida.columnas.size(), 37);
        QStringList titulos;
        for (const TablaExportar::Columna& col : recibida.columnas)
            titulos << col.titulo;
        // Export titles are the display titles, so CPNumero exports as Número CP.
        QCOMPARE(titulos.mid(0, 4), (QStringList{"Titular", "Fecha de carga", "Número CP", "CTG"}));
        QCOMPARE(titulos.at(25), QStringLiteral("Tarifa de Referencia"));
        // Tarifa de Referencia is typed Real so the export can write it as a number.
        QCOMPARE(recibida.columnas.at(25).tipo, TablaExportar::Columna::Tipo::Real);
        QStringList exportados;
        for (const QVector<QVariant>& fila : recibida.filas)
            exportados << fila.at(2).toString();
        // In export order, column 2 is Número CP. Rows follow the descending Titular sort, with
        // equal holders in query order.
        QCOMPARE(exportados, (QStringList{"553000000002", "553000000003", "553000000001"}));
        QCOMPARE(recibida.filas.at(0).at(0), QVariant(CartasReportes::kPerez));
        // Cells carry raw values, here a QDate, not the displayed text.
        QCOMPARE(recibida.filas.at(2).at(1), QVariant(QDate(2026, 3, 5)));
        // After exporting, the current cell moves to row 0 but keeps column 7.
        const QModelIndex actual = v.dbgReportes->currentIndex();
        QCOMPARE(actual.row(), 0);
        QCOMPARE(actual.column(), 7);
    }
};

// QTEST_MAIN starts a widget application, which the window needs.
QTEST_MAIN(TstReportes)
#include "tst_reportes.moc"
