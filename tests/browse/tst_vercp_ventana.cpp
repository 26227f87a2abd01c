/*
 * Drives the window that lists the blanks of one batch and lets the user set or clear their status
 * and observation, on a fresh EntornoPrueba database for each test. cargar builds the same holder,
 * two batches and three blanks every time. The helpers read the grid as displayed and read the
 * stored status and observation straight from the database, so each test can compare what the
 * window shows with what it wrote. PromptsGuion answers the window's questions from respuestas and
 * records each message or question in registros; that is how the tests see confirmations and
 * warnings. The last two tests go through the main window and use alAbrirse to act inside the
 * window once it is open.
 */
#include "../masterdata/AlAbrirse.h"
#include "app/UAplicacionTolva.h"
#include "app/UMain.h"
#include "browse/UVerCP.h"
#include "browse/VerCP.h"
#include "data/UGrilla.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

namespace {

// Expected confirmation text, where %1 is the text of the chosen cmbEstado entry; the tests fill
// it with kPregunta.arg(itemText(...)).
const QString kPregunta = QStringLiteral("¿Confirma el cambio de estado para la carta de porte seleccionada? [%1]");

// One holder, a batch of three blanks (available; annulled with an observation; emitted and
// lost) and a batch without blanks.
struct Lote {
    // Keys returned by EntornoPrueba: titular is the holder, archivo the batch with blanks and
    // vacio the batch without any.
    qint64 titular = 0, archivo = 0, vacio = 0;
    // Keys of the three blanks of archivo. They are added in this order, which is also the order
    // of the grid rows before any sort.
    qint64 libre = 0, anulada = 0, emitida = 0;
};

Lote cargar(EntornoPrueba& e)
{
    Lote l;
    l.titular = e.agregarTitular(QStringLiteral("AGRO"));
    l.archivo = e.agregarArchivo(l.titular, QStringLiteral("lote.pdf"), QDate(2026, 1, 10));
    l.vacio = e.agregarArchivo(l.titular, QStringLiteral("vacio.pdf"), QDate(2026, 1, 11));
    l.libre = e.agregarBlanco(l.archivo, QStringLiteral("553000000001"));
    // The last two arguments show up in the grid as the Emitida and Estado columns: false with 0
    // gives No and Anulada, and true with 2 gives Si and Extraviada. The first blank, given
    // neither, keeps the stored status -1 and an empty Estado cell.
    l.anulada = e.agregarBlanco(l.archivo, QStringLiteral("553000000002"), false, 0);
    l.emitida = e.agregarBlanco(l.archivo, QStringLiteral("553000000003"), true, 2);
    // Only the emitted blank gets a carta, under the same number.
    e.agregarCarta(l.emitida, l.titular, QStringLiteral("553000000003"));
    // The observation is a bound parameter carrying quotes and a semicolon, so the tests see such
    // text pass unchanged through the grid and edtOBS.
    e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoObservaciones = ? WHERE CPxArchivoID = ?"),
                   {QStringLiteral("rota; \"mal\" impresa"), l.anulada});
    return l;
}

// The cells of a grid row as shown, in the order of the columns.
QStringList fila(TFVerCP& v, int filaVista)
{
    QStringList celdas;
    // Reads the view's model, so after a header sort the row number follows the sorted order;
    // data() with the default role gives each cell as text.
    const QAbstractItemModel* m = v.gridCP->model();
    for (int col = 0; col < m->columnCount(); ++col)
        celdas << m->index(filaVista, col).data().toString();
    return celdas;
}

int filaVistaActual(TFVerCP& v)
{
    // With no current row the index is invalid and row() is -1.
    return v.gridCP->selectionModel()->currentIndex().row();
}

void seleccionar(TFVerCP& v, qint64 blanco)
{
    // Selects by the blank's key rather than by row number, so it finds the blank wherever a sort
    // has put it.
    v.grilla()->seleccionarPorValor(QStringLiteral("CPxArchivoID"), blanco);
}

int estadoGuardado(Td& d, qint64 blanco)
{
    // Reads the database directly, bypassing the grid, so it shows what was written rather than
    // what is displayed; -1 is the value of a blank without status.
    return d.valorUnico(QStringLiteral("SELECT CPxArchivoEstado FROM CPxArchivo WHERE CPxArchivoID = ?"), {blanco}).toInt();
}

QString observacionGuardada(Td& d, qint64 blanco)
{
    return d.valorUnico(QStringLiteral("SELECT CPxArchivoObservaciones FROM CPxArchivo WHERE CPxArchivoID = ?"), {blanco})
        .toString();
}

} // namespace

class TstVerCPVentana : public QObject {
    Q_OBJECT
private slots:
    // Checks size, fonts, combo entries, column titles and widths, and the three rows of archivo
    // as displayed, right after abrir and show.
    void ventana_controlesYColumnas()
    {
        EntornoPrueba e;
        const Lote l = cargar(e);
        PromptsGuion prompts;
        TFVerCP v(e.d(), prompts);
        v.abrir(l.archivo);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.windowTitle(), QStringLiteral("Cartas de Porte del archivo"));
        QCOMPARE(v.size(), QSize(800, 456));
        QCOMPARE(v.Panel1->height(), 65);
        QCOMPARE(v.lblEstado->text(), QStringLiteral("Estado:"));
        QCOMPARE(v.lblObservaciones->text(), QStringLiteral("Observaciones:"));
        for (QLabel* rotulo : {v.lblEstado, v.lblObservaciones}) {
            QVERIFY(rotulo->font().bold());
            QCOMPARE(rotulo->font().pixelSize(), 13);
        }
        QCOMPARE(v.font().pixelSize(), 11);
        QCOMPARE(v.cmbEstado->count(), 4);
        QCOMPARE(v.cmbEstado->itemText(0), QStringLiteral("Anulada"));
        QCOMPARE(v.cmbEstado->itemText(1), QStringLiteral("Vencida"));
        QCOMPARE(v.cmbEstado->itemText(2), QStringLiteral("Extraviada"));
        QCOMPARE(v.cmbEstado->itemText(3), QStringLiteral("Borrar estado"));
        // No entry is chosen at opening; -1 is the combo's empty state.
        QCOMPARE(v.cmbEstado->currentIndex(), -1);
        QVERIFY(!v.cmbEstado->isEditable());
        QCOMPARE(v.edtOBS->width(), 490);
        QCOMPARE(v.sButton1->text(), QStringLiteral("Cambiar estado"));
        // Panel on top, the button at its right, the grid filling the rest.
        QVERIFY(v.sButton1->geometry().left() > v.edtOBS->geometry().right());
        // 65 is the panel height checked above, so the grid starts right under the panel; a bottom
        // at height() - 1 means it reaches the window's last pixel row.
        QCOMPARE(v.gridCP->geometry().top(), 65);
        QCOMPARE(v.gridCP->geometry().bottom(), v.height() - 1);

        QStringList titulos;
        QList<int> anchos;
        for (int i = 0; i < v.gridCP->model()->columnCount(); ++i) {
            titulos << v.gridCP->model()->headerData(i, Qt::Horizontal).toString();
            anchos << v.gridCP->columnWidth(i);
        }
        QCOMPARE(titulos, (QStringList{"CP Número", "CEE", "Vencimiento", "Observaciones", "Emitida", "Estado"}));
        QCOMPARE(anchos, (QList<int>{100, 100, 84, 300, 60, 100}));
        QCOMPARE(v.gridCP->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(v.gridCP->horizontalHeader()->height(), 24);
        QCOMPARE(v.gridCP->verticalHeader()->defaultSectionSize(), 17);
        QCOMPARE(v.gridCP->palette().color(QPalette::Base), QColor(240, 250, 255));
        // Column 4, Emitida, is centred both ways.
        QCOMPARE(v.gridCP->model()->index(0, 4).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignHCenter | Qt::AlignVCenter));

        // Rows come in the order the blanks were added. Only the annulled blank has an
        // observation, and only the emitted one shows Si.
        QCOMPARE(fila(v, 0), (QStringList{"553000000001", "", "31/12/2012", "", "No", ""}));
        QCOMPARE(fila(v, 1), (QStringList{"553000000002", "", "31/12/2012", "rota; \"mal\" impresa", "No", "Anulada"}));
        QCOMPARE(fila(v, 2), (QStringList{"553000000003", "", "31/12/2012", "", "Si", "Extraviada"}));
        // After abrir the first row is current, so blancoActual is the first blank.
        QCOMPARE(v.blancoActual(), l.libre);
        // Opening and reading the grid ask the user nothing.
        QVERIFY(prompts.registros.isEmpty());
    }

    // Columns: the view row to double-click, the cmbEstado index expected afterwards and the
    // observation expected in edtOBS. Row 0 has no status, so its index is -1 and no entry is
    // chosen.
    void dobleClic_tomaEstadoYObservacion_data()
    {
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("observacion");
        QTest::newRow("sin estado") << 0 << -1 << "";
        QTest::newRow("anulada") << 1 << 0 << "rota; \"mal\" impresa";
        QTest::newRow("extraviada") << 2 << 2 << "";
    }
    // A double click (and only a double click) takes the row's status and observation into
    // the controls.
    void dobleClic_tomaEstadoYObservacion()
    {
        QFETCH(int, fila);
        QFETCH(int, indice);
        QFETCH(QString, observacion);
        EntornoPrueba e;
        const Lote l = cargar(e);
        PromptsGuion prompts;
        TFVerCP v(e.d(), prompts);
        v.abrir(l.archivo);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Preset values that match no row, so that both a change and its absence are visible.
        v.cmbEstado->setCurrentIndex(1);
        v.edtOBS->setText(QStringLiteral("antes"));
        const QRect celda = v.gridCP->visualRect(v.gridCP->model()->index(fila, 0));
        // A single click only moves the current row; the next three checks show the controls
        // untouched.
        QTest::mouseClick(v.gridCP->viewport(), Qt::LeftButton, {}, celda.center());
        QCOMPARE(filaVistaActual(v), fila);
        QCOMPARE(v.cmbEstado->currentIndex(), 1);
        QCOMPARE(v.edtOBS->text(), QStringLiteral("antes"));
        QTest::mouseDClick(v.gridCP->viewport(), Qt::LeftButton, {}, celda.center());
        QCOMPARE(v.cmbEstado->currentIndex(), indice);
        QCOMPARE(v.edtOBS->text(), observacion);
    }

    // A blank without status, taken by a double click, leaves no entry chosen: the button asks
    // for one, opens the list, and nothing is written.
    void cambiar_sinEstadoPideUno()
    {
        EntornoPrueba e;
        const Lote l = cargar(e);
        PromptsGuion prompts;
        TFVerCP v(e.d(), prompts);
        v.abrir(l.archivo);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.cmbEstado->setCurrentIndex(0);
        // Called directly. The first row is current after abrir and its blank has no status, so
        // the combo empties to -1 even though entry 0 was chosen before.
        v.gridCPDblClick();
        QCOMPARE(v.cmbEstado->currentIndex(), -1);
        QTest::mouseClick(v.sButton1, Qt::LeftButton);
        QCOMPARE(prompts.registros.size(), 1);
        QCOMPARE(prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(prompts.registros.at(0).texto, QStringLiteral("Por favor seleccione el estado"));
        // A message, not a yes/no question, so respuestas need not be set.
        QVERIFY(!prompts.registros.at(0).pregunta);
        QVERIFY(v.cmbEstado->view()->isVisible());
        QVERIFY(v.cmbEstado->hasFocus() || v.cmbEstado->view()->hasFocus());
        v.cmbEstado->hidePopup();
        // Still -1: nothing was written for the blank.
        QCOMPARE(estadoGuardado(e.d(), l.libre), -1);
    }

    // Columns: the chosen entry, the text typed into edtOBS, the Estado cell expected afterwards
    // and the observation expected in both grid and database. The rows show that surrounding
    // blanks are trimmed before storing, that an empty text replaces the earlier observation, and
    // that Borrar estado leaves an empty Estado cell.
    void cambiar_enLaMismaFila_data()
    {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("guardada");
        QTest::newRow("Anulada") << 0 << "  O'Brien \"Agro\"; Ñandú  " << "Anulada" << "O'Brien \"Agro\"; Ñandú";
        QTest::newRow("Vencida") << 1 << "" << "Vencida" << "";
        QTest::newRow("Borrar estado") << 3 << " revisada " << "" << "revisada";
    }
    // The list is read again and stays on the changed row (also when it was sorted), which
    // shows the new status and observation; the controls keep their values for the next row.
    void cambiar_enLaMismaFila()
    {
        QFETCH(int, entrada);
        QFETCH(QString, escrita);
        QFETCH(QString, estado);
        QFETCH(QString, guardada);
        EntornoPrueba e;
        const Lote l = cargar(e);
        PromptsGuion prompts;
        TFVerCP v(e.d(), prompts);
        v.abrir(l.archivo);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Sorting first checks that, after reading the list again, the window finds the changed
        // blank by key rather than by row number.
        v.gridCPTitleClick(0);   // descending: 553000000003 first
        seleccionar(v, l.anulada);
        // With three rows, 553000000002 sits in the middle in both directions, so its view row is
        // 1.
        QCOMPARE(filaVistaActual(v), 1);
        v.cmbEstado->setCurrentIndex(entrada);
        v.edtOBS->setText(escrita);
        // One yes for the single confirmation the button asks.
        prompts.respuestas = {true};
        QTest::mouseClick(v.sButton1, Qt::LeftButton);

        QCOMPARE(prompts.registros.size(), 1);
        QCOMPARE(prompts.registros.at(0).texto, kPregunta.arg(v.cmbEstado->itemText(entrada)));
        QCOMPARE(v.blancoActual(), l.anulada);
        QCOMPARE(fila(v, filaVistaActual(v)),
                 (QStringList{"553000000002", "", "31/12/2012", guardada, "No", estado}));
        // The controls keep the chosen entry and the untrimmed text for the next row.
        QCOMPARE(v.cmbEstado->currentIndex(), entrada);
        QCOMPARE(v.edtOBS->text(), escrita);
        // The expected code comes from VerCP::codigoDeEntrada for the chosen entry, so the test
        // does not spell out the codes.
        QCOMPARE(estadoGuardado(e.d(), l.anulada), VerCP::codigoDeEntrada(entrada));
        QCOMPARE(observacionGuardada(e.d(), l.anulada), guardada);
        // Only the selected blank changes.
        QCOMPARE(estadoGuardado(e.d(), l.libre), -1);
    }

    // Runs without show, since sButton1Click is called directly. Answering no keeps status 0 and
    // the original observation, and the grid row still shows Anulada.
    void cambiar_noNoEscribe()
    {
        EntornoPrueba e;
        const Lote l = cargar(e);
        PromptsGuion prompts;
        TFVerCP v(e.d(), prompts);
        v.abrir(l.archivo);
        v.cmbEstado->setCurrentIndex(3);
        v.edtOBS->setText(QStringLiteral("otra"));
        seleccionar(v, l.anulada);
        prompts.respuestas = {false};
        v.sButton1Click();
        QCOMPARE(prompts.registros.size(), 1);
        QCOMPARE(prompts.registros.at(0).texto, kPregunta.arg(QStringLiteral("Borrar estado")));
        QCOMPARE(estadoGuardado(e.d(), l.anulada), 0);
        QCOMPARE(observacionGuardada(e.d(), l.anulada), QStringLiteral("rota; \"mal\" impresa"));
        // Unsorted, view row 1 is still the annulled blank.
        QCOMPARE(fila(v, 1).last(), QStringLiteral("Anulada"));
    }

    // The batch was deleted meanwhile: the user is told, the list shows what is left.
    void cambiar_blancoEliminadoMientrasTanto()
    {
        EntornoPrueba e;
        const Lote l = cargar(e);
        PromptsGuion prompts;
        TFVerCP v(e.d(), prompts);
        v.abrir(l.archivo);
        // The blank is current before it is deleted, so the button acts on a key that no longer
        // exists.
        seleccionar(v, l.libre);
        e.d().ejecutar(QStringLiteral("DELETE FROM CPxArchivo WHERE CPxArchivoID = ?"), {l.libre});
        v.cmbEstado->setCurrentIndex(0);
        prompts.respuestas = {true};
        v.sButton1Click();
        QCOMPARE(prompts.ultimoTexto(), VerCP::kMensajeInexistente);
        // The list was read again: two of the three blanks remain.
        QCOMPARE(v.gridCP->model()->rowCount(), 2);
        // The write did not bring the deleted blank back.
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoID = ?"), {l.libre}), 0);
    }

    // Escape anywhere empties the observation and leaves the window open.
    void escape_vaciaLaObservacion()
    {
        EntornoPrueba e;
        const Lote l = cargar(e);
        PromptsGuion prompts;
        TFVerCP v(e.d(), prompts);
        v.abrir(l.archivo);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // The casts give the braced list one element type, which a range-for over an initializer
        // list needs.
        for (QWidget* control : {static_cast<QWidget*>(v.edtOBS), static_cast<QWidget*>(v.gridCP),
                                 static_cast<QWidget*>(v.cmbEstado), static_cast<QWidget*>(&v)}) {
            // Refilled on each round so that each control's Escape is checked on its own.
            v.edtOBS->setText(QStringLiteral("algo"));
            QTest::keyClick(control, Qt::Key_Escape);
            QCOMPARE(v.edtOBS->text(), QString());
            QVERIFY(v.isVisible());
        }
    }

    // A batch without blanks: an empty list, on which the button changes nothing.
    void archivoSinBlancos()
    {
        EntornoPrueba e;
        const Lote l = cargar(e);
        PromptsGuion prompts;
        TFVerCP v(e.d(), prompts);
        v.abrir(l.vacio);
        QCOMPARE(v.gridCP->model()->rowCount(), 0);
        // With no rows there is no current blank, and blancoActual reports -1.
        QCOMPARE(v.blancoActual(), -1);
        v.cmbEstado->setCurrentIndex(0);
        prompts.respuestas = {true};
        // Neither the button nor the double click does anything here: no question, no message, and
        // the combo keeps entry 0 that a double click would otherwise have replaced.
        QTest::mouseClick(v.sButton1, Qt::LeftButton);
        v.gridCPDblClick();
        QVERIFY(prompts.registros.isEmpty());
        QCOMPARE(v.cmbEstado->currentIndex(), 0);
        // Only the two blanks of cargar that have a status, the annulled one (0) and the emitted
        // one (2), so nothing was written to any blank.
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoEstado <> -1")), 2);
    }

    // "Ver Cartas del archivo" and the double click on the batch list open the window on the
    // selected batch; when it closes, the batch list counts the change.
    void principal_abreElArchivoSeleccionadoYRecuenta()
    {
        EntornoPrueba e;
        const Lote l = cargar(e);
        // A second batch with one blank, to show that the double-click path opens whichever batch
        // is selected at that moment.
        const qint64 otro = e.agregarArchivo(l.titular, QStringLiteral("otro.pdf"), QDate(2026, 1, 12));
        e.agregarBlanco(otro, QStringLiteral("553000000090"));
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        QVERIFY(principal.FormShow());
        QVERIFY(principal.butVer->isEnabled());
        principal.grillaArchivos()->seleccionarPorValor(QStringLiteral("ArchivoCPID"), l.archivo);
        // Reads DisponiblesAnuladas for the current row of the batch list from the query behind
        // it. It is 1 for the batch as cargar built it and must reach 2 after one more blank is
        // annulled.
        auto anuladas = [&] {
            const int fila = principal.grillaArchivos()->filaActual();
            return e.d().qmyArchivosCP.valor(fila, QStringLiteral("DisponiblesAnuladas")).toInt();
        };
        QCOMPARE(anuladas(), 1);

        QStringList numeros;
        // The callback works on the window once it is open. Closing it ends the window's exec, so
        // the click on butVer returns.
        const auto vista = alAbrirse<TFVerCP>([&](TFVerCP* v) {
            for (int i = 0; i < v->gridCP->model()->rowCount(); ++i)
                numeros << fila(*v, i).first();
            QCOMPARE(v->windowTitle(), QStringLiteral("Cartas de Porte del archivo"));
            seleccionar(*v, l.libre);
            v->cmbEstado->setCurrentIndex(0);
            // Set inside the callback because the question is asked during sButton1Click.
            prompts.respuestas = {true};
            v->sButton1Click();
            QCOMPARE(fila(*v, filaVistaActual(*v)).last(), QStringLiteral("Anulada"));
            v->close();
        });
        QTest::mouseClick(principal.butVer, Qt::LeftButton);
        // *vista tells whether the callback saw a window; here one must have opened.
        QVERIFY(*vista);
        QCOMPARE(numeros, (QStringList{"553000000001", "553000000002", "553000000003"}));
        QCOMPARE(principal.archivoSeleccionado(), l.archivo);
        // Counted again after the window closed: 2, with the first blank now annulled too.
        QCOMPARE(anuladas(), 2);

        principal.grillaArchivos()->seleccionarPorValor(QStringLiteral("ArchivoCPID"), otro);
        numeros.clear();
        const auto porDobleClic = alAbrirse<TFVerCP>([&](TFVerCP* v) {
            for (int i = 0; i < v->gridCP->model()->rowCount(); ++i)
                numeros << fila(*v, i).first();
            v->close();
        });
        // Emitted with the current index, as a real double click on the batch grid would do.
        const QModelIndex actual = principal.dbgArchivos->selectionModel()->currentIndex();
        emit principal.dbgArchivos->doubleClicked(actual);
        QVERIFY(*porDobleClic);
        // Only the blank of otro, so the window opened on the batch selected then.
        QCOMPARE(numeros, QStringList{"553000000090"});
        // No question was asked without a scripted answer.
        QVERIFY(prompts.sinRespuesta == 0);
    }

    // With no batch listed the window does not open: the message says why.
    void principal_sinArchivosAvisa()
    {
        EntornoPrueba e;
        e.agregarTitular(QStringLiteral("AGRO"));
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        QVERIFY(principal.FormShow());
        // Without batches the button is disabled, so CreaVerCP is called directly.
        QVERIFY(!principal.butVer->isEnabled());
        // One look, when the event loop next runs: inside the window's exec when it opens.
        const auto vista = alAbrirse<TFVerCP>([](TFVerCP* v) { v->close(); }, 0);
        principal.CreaVerCP();
        // Gives the event loop the turn in which the single look happens; there is no window to
        // find.
        QCoreApplication::processEvents();
        QCOMPARE(prompts.registros.size(), 1);
        QCOMPARE(prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(prompts.registros.at(0).icono, Prompts::Icono::Informacion);
        QCOMPARE(prompts.registros.at(0).texto, VerCP::kMensajeSinArchivos);
        // The window never opened.
        QVERIFY(!*vista);
    }
};

QTEST_MAIN(TstVerCPVentana)
#include "tst_vercp_ventana.moc"
