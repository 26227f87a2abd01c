/*
 * Tests of the main window TFMain, each run against a fresh database from EntornoPrueba. A test
 * seeds holders, batches and blanks, mostly through cargarLotes, and builds the window with a
 * PromptsGuion that records every message and answers from its `respuestas` list. It then calls
 * FormShow before checking anything. Results are read from the grid's model and proxy, from the
 * settings row through Estado, and from row counts. Modal dialogs are driven by zero-delay timers
 * that fire once the dialog's own event loop is running.
 */
#include "app/UAplicacionTolva.h"
#include "app/ListaArchivos.h"
#include "app/UMain.h"
#include "app/UPromptsVentanas.h"
#include "browse/UReportes.h"
#include "data/Carpetas.h"
#include "data/Estado.h"
#include "data/UGrilla.h"
#include "masterdata/AlAbrirse.h"
#include "masterdata/UNuevoTitular.h"
#include "masterdata/UTipoCP.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"
#include "support/UCapturaEncabezado.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <optional>

namespace {

// Two holders with batches whose counts cover every case of the list.
struct Lotes {
    // Ids of the two holders; the remaining fields are batch ids, all filled by cargarLotes.
    qint64 agro = 0, perez = 0;
    qint64 agroViejo = 0;     // 3 blanks: 1 emitted, 1 annulled not emitted, 1 available
    qint64 agroUsado = 0;     // 2 blanks: emitted, emitted and annulled
    qint64 agroAnulado = 0;   // 2 blanks, both annulled, never emitted
    qint64 perezNuevo = 0;    // 2 blanks available
};

// Batches are inserted out of date order (March, February, January, April), so a list that comes
// out by holder and then by date proves it was sorted and does not just follow insertion order.
Lotes cargarLotes(EntornoPrueba& e)
{
    Lotes l;
    // The name carries quotes, a semicolon and non-ASCII letters, so every test that finds it in a
    // combo or in the settings row also checks that such text is kept intact.
    l.agro = e.agregarTitular(QStringLiteral("AGRO \"Ñandú\"; S.A."));
    l.perez = e.agregarTitular(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-28456788-9"));
    l.perezNuevo = e.agregarArchivo(l.perez, QStringLiteral("perez.pdf"), QDate(2026, 3, 1));
    l.agroUsado = e.agregarArchivo(l.agro, QStringLiteral("usado.pdf"), QDate(2026, 2, 1));
    l.agroViejo = e.agregarArchivo(l.agro, QStringLiteral("viejo.pdf"), QDate(2026, 1, 1));
    l.agroAnulado = e.agregarArchivo(l.agro, QStringLiteral("anulado.pdf"), QDate(2026, 4, 1));
    // The third argument marks the blank emitted and the fourth gives it a status. Per the notes
    // in Lotes, a blank with a status counts as annulled. For viejo.pdf this yields 3 blanks: 1
    // emitted, 1 annulled and 1 available, as lista_contadoresDeCadaArchivo expects.
    e.agregarBlanco(l.agroViejo, QStringLiteral("553000000012"), true);
    e.agregarBlanco(l.agroViejo, QStringLiteral("553000000010"), false, 0);
    e.agregarBlanco(l.agroViejo, QStringLiteral("553000000011"));
    e.agregarBlanco(l.agroUsado, QStringLiteral("553000000020"), true);
    // Emitted and given a status, so it is counted under the banded "Emitidas" column
    // (EmitidasAnuladas) rather than the plain one.
    e.agregarBlanco(l.agroUsado, QStringLiteral("553000000021"), true, 2);
    e.agregarBlanco(l.agroAnulado, QStringLiteral("553000000030"), false, 1);
    e.agregarBlanco(l.agroAnulado, QStringLiteral("553000000031"), false, 0);
    e.agregarBlanco(l.perezNuevo, QStringLiteral("553000000040"));
    e.agregarBlanco(l.perezNuevo, QStringLiteral("553000000041"));
    return l;
}

} // namespace

// Each slot builds its own environment and window, so no state carries from one test to the next,
// apart from the application's prompts pointer, which eliminar_fallaEnElMedioNoBorraNada sets and
// then clears.
class TstMain : public QObject {
    Q_OBJECT

    QStringList columna(TFMain& v, const QString& campo)
    {
        // Finds the column by its field name in the model, then reads the cells through the proxy.
        // The strings therefore come in the order and under the filter the user sees.
        const Grilla* g = v.grillaArchivos();
        QStringList lista;
        const int col = [&] {
            for (int i = 0; i < g->modelo()->columnCount(); ++i)
                if (g->modelo()->columnas().at(i).campo == campo)
                    return i;
            // An unknown field leaves -1, so every cell read is invalid and the list holds one
            // empty string per visible row.
            return -1;
        }();
        for (int fila = 0; fila < g->proxy()->rowCount(); ++fila)
            lista << g->proxy()->index(fila, col).data().toString();
        return lista;
    }

    void elegir(QComboBox* combo, const QString& texto)
    {
        // Matches the whole text; a missing entry fails the check instead of leaving the previous
        // choice in place.
        const int i = combo->findText(texto);
        QVERIFY2(i >= 0, qPrintable(texto));
        // Changing the index is what makes the window refilter and save its settings, which
        // lista_filtros then reads back from Estado.
        combo->setCurrentIndex(i);
    }

private slots:
    // Eleven columns, two of them titled "Emitidas". Column 7 is the plain count; columns 8 and 9
    // sit under the band whose text is read from column 8 with RolBanda.
    void ventana_titulosYColumnas()
    {
        EntornoPrueba e;
        cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        // FormShow returns false only when start-up cannot go on, as in
        // primerInicio_cancelarTermina. Every test here requires it to succeed before looking at
        // the window.
        QVERIFY(v.FormShow());
        QCOMPARE(v.windowTitle(), QStringLiteral("Tolva 3 - Administrador de Cartas de Porte 3.2.0"));
        QCOMPARE(v.lblTitulo->text(), QStringLiteral(" Archivos de Cartas de Porte"));
        QStringList titulos;
        QList<int> anchos;
        for (int i = 0; i < v.grillaArchivos()->modelo()->columnCount(); ++i) {
            titulos << v.grillaArchivos()->modelo()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            anchos << v.dbgArchivos->columnWidth(i);
        }
        QCOMPARE(titulos, (QStringList{"Titular", "Archivo", "Fecha de importación", "Cantidad de CP", "Desde", "Hasta",
                                       "Vencimiento", "Emitidas", "No emitidas", "Emitidas", "Disponibles"}));
        // Exact pixel widths per column, in the same order as the titles above.
        QCOMPARE(anchos, (QList<int>{219, 200, 120, 84, 100, 100, 70, 84, 90, 90, 84}));
        QCOMPARE(v.grillaArchivos()->modelo()->headerData(8, Qt::Horizontal, ModeloGrilla::RolBanda).toString(),
                 QStringLiteral("Anuladas, Vencidas y Extraviadas"));
        QCOMPARE(v.cmbVer->count(), 3);
        // Opening the window with data present asks and reports nothing.
        QVERIFY(prompts.registros.isEmpty());
    }

    // The window system shows the caption alone: the program's set-up gives it no
    // display name to append.
    void ventana_tituloExactoEnPantalla()
    {
        EntornoPrueba e;
        cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        v.show();
        // The native window only carries its caption once exposed, so the check waits for that
        // before reading windowHandle().
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QString titulo = QStringLiteral("Tolva 3 - Administrador de Cartas de Porte 3.2.0");
        QCOMPARE(v.windowHandle()->title(), titulo);
        // Equal names mean no separate display name was set, which is why the caption stays
        // unchanged.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    // The blue title row with the band over its two counts, 24 pixels per line; counts
    // right-aligned, texts and dates left-aligned.
    void grilla_encabezadoYAlineacion()
    {
        EntornoPrueba e;
        cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QHeaderView* encabezado = v.dbgArchivos->horizontalHeader();
        // Two header lines of 24 pixels each: the band on top and the titles below.
        QCOMPARE(encabezado->height(), 48);
        // Column 0 is outside the band and column 9 is under it, and both titles share the same
        // blue.
        QCOMPARE(CapturaEncabezado::colorTitulo(encabezado, 0), QColor(0x80, 0x80, 0xFF));
        QCOMPARE(CapturaEncabezado::colorTitulo(encabezado, 9), QColor(0x80, 0x80, 0xFF));
        // An empty string means the band spans columns 8 and 9 as drawn.
        const QString problema = CapturaEncabezado::problemaDeBanda(encabezado, 8, 9);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));

        // Counts are right-aligned. Desde and Hasta hold waybill numbers yet stay left-aligned
        // like text, and Vencimiento is a date.
        const int derecha = int(Qt::AlignRight | Qt::AlignVCenter);
        const int izquierda = int(Qt::AlignLeft | Qt::AlignVCenter);
        const QList<int> esperadas{izquierda, izquierda, izquierda, derecha, izquierda, izquierda,
                                   izquierda, derecha, derecha, derecha, derecha};
        QList<int> alineaciones;
        // Reads row 0 of the proxy, so at least one batch must be visible; cargarLotes provides
        // several.
        for (int c = 0; c < v.grillaArchivos()->proxy()->columnCount(); ++c)
            alineaciones << v.grillaArchivos()->proxy()->index(0, c).data(Qt::TextAlignmentRole).toInt();
        QCOMPARE(alineaciones, esperadas);
    }

    // With no settings row: the first holder is chosen, "Todos" for the view, and the
    // first rebuild writes the settings row.
    void inicio_sinEstadoEligeElPrimerTitularYGuarda()
    {
        EntornoPrueba e;
        const Lotes l = cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        QStringList items;
        for (int i = 0; i < v.cmbTitulares->count(); ++i)
            items << v.cmbTitulares->itemText(i);
        QCOMPARE(items, (QStringList{"Todos", "AGRO \"Ñandú\"; S.A.", "PEREZ JUAN"}));
        QCOMPARE(v.cmbTitulares->currentText(), QStringLiteral("AGRO \"Ñandú\"; S.A."));
        QCOMPARE(v.cmbVer->currentText(), QStringLiteral("Todos"));
        // The window's current holder id follows the combo.
        QCOMPARE(v.TitularActual, l.agro);
        const Configuracion c = Estado::leer(e.d());
        QVERIFY(c.existe);
        QCOMPARE(c.titular, QStringLiteral("AGRO \"Ñandú\"; S.A."));
        QCOMPARE(c.ver, QStringLiteral("Todos"));
        // Exactly one settings row after start, so saving does not add a row for each rebuild.
        QCOMPARE(e.contar(QStringLiteral("Estado")), 1);
    }

    void inicio_restauraFiltros_data()
    {
        QTest::addColumn<QString>("titular");
        QTest::addColumn<QString>("ver");
        QTest::addColumn<QString>("titularMostrado");
        QTest::addColumn<QString>("verMostrado");
        QTest::newRow("guardados") << "PEREZ JUAN" << "Sin CP disponibles" << "PEREZ JUAN" << "Sin CP disponibles";
        QTest::newRow("Todos") << "Todos" << "Con CP disponibles" << "Todos" << "Con CP disponibles";
        QTest::newRow("ver desconocido") << "PEREZ JUAN" << "Algunos" << "PEREZ JUAN" << "Todos";
        QTest::newRow("titular borrado") << "OTRO" << "Todos" << "AGRO \"Ñandú\"; S.A." << "Todos";
    }
    void inicio_restauraFiltros()
    {
        QFETCH(QString, titular);
        QFETCH(QString, ver);
        QFETCH(QString, titularMostrado);
        QFETCH(QString, verMostrado);
        EntornoPrueba e;
        cargarLotes(e);
        // Writes the settings row before the window exists, so FormShow is what reads it.
        Estado::escribir(e.d(), {{QStringLiteral("EstadoTitular"), titular}, {QStringLiteral("EstadoVer"), ver}});
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        QCOMPARE(v.cmbTitulares->currentText(), titularMostrado);
        QCOMPARE(v.cmbVer->currentText(), verMostrado);
        // The fallback view is what gets saved afterwards, not the unknown one that was stored.
        QCOMPARE(Estado::leer(e.d()).ver, verMostrado);
    }

    void lista_contadoresDeCadaArchivo()
    {
        EntornoPrueba e;
        cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        elegir(v.cmbTitulares, QStringLiteral("Todos"));
        QCOMPARE(columna(v, "ArchivoCPNombre"), (QStringList{"viejo.pdf", "usado.pdf", "anulado.pdf", "perez.pdf"}));
        // Dates are shown as day/month/year.
        QCOMPARE(columna(v, "ArchivoCPFecha"), (QStringList{"01/01/2026", "01/02/2026", "01/04/2026", "01/03/2026"}));
        QCOMPARE(columna(v, "CantidadCP"), (QStringList{"3", "2", "2", "2"}));
        QCOMPARE(columna(v, "Emitidas"), (QStringList{"1", "2", "0", "0"}));
        QCOMPARE(columna(v, "DisponiblesAnuladas"), (QStringList{"1", "0", "2", "0"}));
        QCOMPARE(columna(v, "EmitidasAnuladas"), (QStringList{"0", "1", "0", "0"}));
        QCOMPARE(columna(v, "Disponibles"), (QStringList{"1", "0", "0", "2"}));
        // Desde and Hasta are the lowest and highest blank numbers of the batch, whatever order
        // they were added in, as viejo.pdf shows (010 to 012).
        QCOMPARE(columna(v, "CBDesde"), (QStringList{"553000000010", "553000000020", "553000000030", "553000000040"}));
        QCOMPARE(columna(v, "CBHasta"), (QStringList{"553000000012", "553000000021", "553000000031", "553000000041"}));
        QCOMPARE(columna(v, "Vencimiento"), (QStringList(4, QStringLiteral("31/12/2012"))));
        // Blue text only for batches with available blanks.
        const auto color = [&](int fila) {
            // Reads the model rather than the proxy. Blue is expected on rows 0 and 3, matching
            // the two batches with Disponibles above zero.
            return v.grillaArchivos()->modelo()->index(fila, 0).data(Qt::ForegroundRole).value<QColor>();
        };
        QCOMPARE(color(0), QColor(0, 0, 0xFF));
        QVERIFY(!color(1).isValid());
        QVERIFY(!color(2).isValid());
        QCOMPARE(color(3), QColor(0, 0, 0xFF));
        QCOMPARE(v.TitularActual, qint64(-1));
    }

    void lista_filtros_data()
    {
        QTest::addColumn<QString>("titular");
        QTest::addColumn<QString>("ver");
        QTest::addColumn<QStringList>("archivos");
        // Both "Todos": by holder name, then date; otherwise by date only.
        QTest::newRow("Todos/Todos") << "Todos" << "Todos" << QStringList{"viejo.pdf", "usado.pdf", "anulado.pdf", "perez.pdf"};
        // "Con" keeps batches with at least one available blank (viejo.pdf 1, perez.pdf 2); "Sin"
        // keeps the others.
        QTest::newRow("Todos/Con") << "Todos" << "Con CP disponibles" << QStringList{"viejo.pdf", "perez.pdf"};
        QTest::newRow("Todos/Sin") << "Todos" << "Sin CP disponibles" << QStringList{"usado.pdf", "anulado.pdf"};
        QTest::newRow("Agro/Todos") << "AGRO \"Ñandú\"; S.A." << "Todos" << QStringList{"viejo.pdf", "usado.pdf", "anulado.pdf"};
        QTest::newRow("Agro/Con") << "AGRO \"Ñandú\"; S.A." << "Con CP disponibles" << QStringList{"viejo.pdf"};
        QTest::newRow("Agro/Sin") << "AGRO \"Ñandú\"; S.A." << "Sin CP disponibles" << QStringList{"usado.pdf", "anulado.pdf"};
        // PEREZ JUAN's only batch has available blanks, so "Sin" leaves the list empty.
        QTest::newRow("Perez/Sin") << "PEREZ JUAN" << "Sin CP disponibles" << QStringList{};
    }
    void lista_filtros()
    {
        QFETCH(QString, titular);
        QFETCH(QString, ver);
        QFETCH(QStringList, archivos);
        EntornoPrueba e;
        cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        elegir(v.cmbTitulares, titular);
        elegir(v.cmbVer, ver);
        QCOMPARE(columna(v, "ArchivoCPNombre"), archivos);
        // The delete button follows whether any batch is listed.
        QCOMPARE(v.butEliminar->isEnabled(), !archivos.isEmpty());
        const Configuracion c = Estado::leer(e.d());
        QCOMPARE(c.titular, titular);
        QCOMPARE(c.ver, ver);
    }

    // Running the connect sequence again keeps the selected batch and says nothing.
    void conectar_otraVezConservaLaSeleccion()
    {
        EntornoPrueba e;
        const Lotes l = cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        elegir(v.cmbTitulares, QStringLiteral("Todos"));
        v.grillaArchivos()->seleccionarPorValor(QStringLiteral("ArchivoCPID"), l.agroAnulado);
        QCOMPARE(v.archivoSeleccionado(), l.agroAnulado);
        // A second connect with the connection still open keeps the selected batch.
        QVERIFY(v.Conectar());
        QCOMPARE(v.archivoSeleccionado(), l.agroAnulado);
        // Drops the connection so the next Conectar has to reopen it, and the selection must still
        // survive.
        e.d().desconectar();
        QVERIFY(v.Conectar());
        QCOMPARE(v.archivoSeleccionado(), l.agroAnulado);
        QVERIFY(prompts.registros.isEmpty());
    }

    void eliminar_borraElArchivoConTodoLoSuyo()
    {
        EntornoPrueba e;
        const Lotes l = cargarLotes(e);
        // The lowest id in viejo.pdf is its first blank added, 553000000012, the emitted one,
        // which receives a waybill here.
        const qint64 blanco = e.d().valorUnico(QStringLiteral("SELECT MIN(CPxArchivoID) FROM CPxArchivo WHERE CPxArchivoArchivoCPID = ?"), {l.agroViejo}).toLongLong();
        e.agregarCarta(blanco, l.agro, QStringLiteral("553000000012"));
        // The first blank of usado.pdf, 553000000020, also gets a waybill; it must outlive the
        // delete of viejo.pdf.
        const qint64 otroBlanco = e.d().valorUnico(QStringLiteral("SELECT MIN(CPxArchivoID) FROM CPxArchivo WHERE CPxArchivoArchivoCPID = ?"), {l.agroUsado}).toLongLong();
        e.agregarCarta(otroBlanco, l.agro, QStringLiteral("553000000020"));
        // Page files of an earlier version, and a name that would leave the work folder.
        e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoNombre1 = 'p1.pdf', CPxArchivoNombre4 = 'p4.pdf'"
                                      " WHERE CPxArchivoID = ?"), {blanco});
        // Every blank of viejo.pdf gets a page name pointing one folder up, from the work folder
        // into the data folder.
        e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoNombre2 = '../fuera.txt' WHERE CPxArchivoArchivoCPID = ?"),
                       {l.agroViejo});
        // Files p1.pdf and p4.pdf are named by a blank; otro.pdf is named by none; fuera.txt is
        // the target of the "../" name.
        for (const QString& nombre : {e.carpetaTrabajo() + "p1.pdf", e.carpetaTrabajo() + "p4.pdf", e.carpetaTrabajo() + "otro.pdf",
                                      e.carpetaDatos() + "fuera.txt"}) {
            QFile f(nombre);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        v.grillaArchivos()->seleccionarPorValor(QStringLiteral("ArchivoCPID"), l.agroViejo);

        // Answering no to the question must leave all four batches.
        prompts.respuestas = {false};
        v.butEliminarClick();
        QCOMPARE(e.contar(QStringLiteral("ArchivosCP")), 4);

        prompts.respuestas = {true};
        v.butEliminarClick();
        // The question shown is the fixed delete text, with an "Atención" title and a warning
        // icon.
        QCOMPARE(prompts.registros.last().texto, kPreguntaEliminarArchivo);
        QCOMPARE(prompts.registros.last().titulo, QStringLiteral("Atención"));
        QCOMPARE(prompts.registros.last().icono, Prompts::Icono::Advertencia);
        QCOMPARE(e.contar(QStringLiteral("ArchivosCP"), QStringLiteral("ArchivoCPID = ?"), {l.agroViejo}), 0);
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoArchivoCPID = ?"), {l.agroViejo}), 0);
        QCOMPARE(e.contar(QStringLiteral("CP"), QStringLiteral("CPArchivoID = ?"), {blanco}), 0);
        // Only the waybill on usado.pdf remains.
        QCOMPARE(e.contar(QStringLiteral("CP")), 1);
        // 9 blanks seeded minus the 3 of viejo.pdf.
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo")), 6);
        // Page files named by the deleted blanks go. The unnamed file stays, and so does the file
        // outside the work folder, so "../" names are not followed.
        QVERIFY(!QFile::exists(e.carpetaTrabajo() + "p1.pdf"));
        QVERIFY(!QFile::exists(e.carpetaTrabajo() + "p4.pdf"));
        QVERIFY(QFile::exists(e.carpetaTrabajo() + "otro.pdf"));
        QVERIFY(QFile::exists(e.carpetaDatos() + "fuera.txt"));
        // The list still shows only AGRO's batches, since that holder was chosen at start.
        QCOMPARE(columna(v, "ArchivoCPNombre"), (QStringList{"usado.pdf", "anulado.pdf"}));
    }

    // With the last batch deleted, the delete and view buttons turn off.
    void eliminar_elUltimoDeshabilitaLosBotones()
    {
        EntornoPrueba e;
        const qint64 t = e.agregarTitular(QStringLiteral("UNO"));
        e.agregarBlanco(e.agregarArchivo(t, QStringLiteral("solo.pdf")), QStringLiteral("1"));
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        QVERIFY(v.butEliminar->isEnabled());
        prompts.respuestas = {true};
        v.butEliminarClick();
        QCOMPARE(e.contar(QStringLiteral("ArchivosCP")), 0);
        QVERIFY(!v.butEliminar->isEnabled());
        QVERIFY(!v.butVer->isEnabled());
        v.butEliminarClick();  // nothing left: no question
        // The single record is the question from the first click.
        QCOMPARE(prompts.registros.size(), 1);
    }

    // A database failure in the middle of the delete leaves everything as it was; the
    // error display shows why, the cursor comes back and the program goes on.
    void eliminar_fallaEnElMedioNoBorraNada()
    {
        EntornoPrueba e;
        const Lotes l = cargarLotes(e);
        // Makes any DELETE on ArchivosCP fail with the given message, partway through the removal
        // of a batch.
        e.impedir(QStringLiteral("DELETE"), QStringLiteral("ArchivosCP"), QStringLiteral("archivo protegido"));
        PromptsGuion prompts;
        // The error display used by the application records into the same script, which is why the
        // error shows up as the second record.
        static_cast<AplicacionTolva*>(qApp)->setPrompts(&prompts);
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        v.grillaArchivos()->seleccionarPorValor(QStringLiteral("ArchivoCPID"), l.agroViejo);
        prompts.respuestas = {true};
        // A real click, so the failure travels the same path as a user's press instead of a direct
        // call.
        QTest::mouseClick(v.butEliminar, Qt::LeftButton);
        QCOMPARE(prompts.registros.size(), 2);
        QCOMPARE(prompts.registros.at(1).titulo, QStringLiteral("Error"));
        QVERIFY2(prompts.registros.at(1).texto.contains(QStringLiteral("archivo protegido")), qPrintable(prompts.registros.at(1).texto));
        // No busy cursor is left behind after the error.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QCOMPARE(e.contar(QStringLiteral("ArchivosCP")), 4);
        // All 9 blanks and all 4 batches remain, so the parts deleted before the failure were
        // undone.
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo")), 9);
        QCOMPARE(e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoArchivoCPID = ?"), {l.agroViejo}), 3);
        // Clears the pointer because `prompts` dies at the end of this test.
        static_cast<AplicacionTolva*>(qApp)->setPrompts(nullptr);
    }

    // "Reportes" opens the browser maximised, in normal mode, listing every holder's
    // waybills whatever the holder filter shows.
    void reportes_abreElNavegadorMaximizado()
    {
        EntornoPrueba e;
        const Lotes l = cargarLotes(e);
        // Adds one waybill for PEREZ JUAN only; AGRO has no waybill in this test.
        e.agregarCarta(e.agregarBlanco(l.perezNuevo, QStringLiteral("553000000042"), true), l.perez,
                       QStringLiteral("553000000042"));
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        // Even with AGRO chosen, the browser must list PEREZ JUAN's single waybill, giving one
        // row.
        elegir(v.cmbTitulares, QStringLiteral("AGRO \"Ñandú\"; S.A."));
        QVERIFY(v.butReportes->isEnabled());
        // Runs the check when a TFReportes opens. `*visto` is then read to confirm the check
        // actually ran.
        const auto visto = alAbrirse<TFReportes>([](TFReportes* r) {
            QVERIFY(r->windowState() & Qt::WindowMaximized);
            QVERIFY(!r->modoSeleccion());
            QVERIFY(r->butExportar->isVisible());
            QVERIFY(!r->pnlInferior->isVisible());
            QCOMPARE(r->grilla()->proxy()->rowCount(), 1);
            // Closing the dialog lets the click below return.
            r->reject();
        });
        v.butReportes->click();
        QVERIFY(*visto);
        QVERIFY(prompts.registros.isEmpty());
    }

    void sistema_conControlAbreLasDosCarpetas()
    {
        EntornoPrueba e;
        cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        // Passing the Control modifier opens the program folder first, then the data folder.
        v.butSistemaClick(Qt::ControlModifier);
        QCOMPARE(prompts.abiertos, (QStringList{Carpetas::carpetaPrograma(), e.carpetaDatos()}));
    }

    // A folder that nothing on the machine can show gets a message; the other one still opens.
    void sistema_conControlSinExploradorAvisa_data()
    {
        // Each entry says whether opening that folder succeeds, in the same order as the opening.
        QTest::addColumn<QList<bool>>("aperturas");
        QTest::addColumn<QList<int>>("fallidas");   // 0: program folder, 1: data folder
        QTest::newRow("ninguna") << QList<bool>{false, false} << QList<int>{0, 1};
        // Only the program folder fails, so there is one message, about index 0.
        QTest::newRow("programa") << QList<bool>{false, true} << QList<int>{0};
        QTest::newRow("datos") << QList<bool>{true, false} << QList<int>{1};
    }
    void sistema_conControlSinExploradorAvisa()
    {
        QFETCH(QList<bool>, aperturas);
        QFETCH(QList<int>, fallidas);
        EntornoPrueba e;
        cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        prompts.aperturas = aperturas;
        v.butSistemaClick(Qt::ControlModifier);
        const QStringList carpetas{Carpetas::carpetaPrograma(), e.carpetaDatos()};
        // Both folders are still attempted when the first one fails.
        QCOMPARE(prompts.abiertos, carpetas);
        QCOMPARE(prompts.registros.size(), fallidas.size());
        for (int i = 0; i < fallidas.size(); ++i) {
            const PromptsGuion::Registro& r = prompts.registros.at(i);
            QCOMPARE(r.titulo, QStringLiteral("Atención"));
            QCOMPARE(r.icono, Prompts::Icono::Advertencia);
            // The path in the message uses the platform's separators.
            QCOMPARE(r.texto, QStringLiteral("No se pudo abrir la carpeta %1: no hay un programa que muestre carpetas en"
                                             " este equipo.")
                                  .arg(QDir::toNativeSeparators(carpetas.at(fallidas.at(i)))));
        }
    }

    void servidor_guardaLanTxtSoloSiSeConfirma()
    {
        EntornoPrueba e;
        cargarLotes(e);
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        QVERIFY(v.FormShow());
        // Each entry answers one folder dialog; once the list is used up, the dialog counts as
        // cancelled.
        prompts.carpetas = {QStringLiteral("/srv/tolva"), QStringLiteral("/srv/otra")};
        prompts.respuestas = {false, true};
        // First round: /srv/tolva is chosen and the answer is no, so nothing is returned or
        // written.
        QCOMPARE(v.SeleccionarServidor(), QString());
        QVERIFY(!QFile::exists(e.carpetaDatos() + "lan.txt"));
        // The question text is compared exactly, including its carriage return before the path.
        QCOMPARE(prompts.registros.at(0).texto, QStringLiteral("¿Confirma el cambio de conexión al servidor \r/srv/tolva?"));
        QCOMPARE(v.SeleccionarServidor(), QStringLiteral("/srv/otra"));
        QFile lan(e.carpetaDatos() + "lan.txt");
        QVERIFY(lan.open(QIODevice::ReadOnly));
        // The chosen path is saved with a CR LF line end.
        QCOMPARE(lan.readAll(), QByteArray("/srv/otra\r\n"));
        QCOMPARE(v.SeleccionarServidor(), QString());  // cancelled dialog: no question
        // Only the two questions were recorded.
        QCOMPARE(prompts.registros.size(), 2);
    }

    void guardar_elDialogoPreguntaSoloSiNadieMasLoHace_data()
    {
        QTest::addColumn<bool>("confirmarReemplazo");
        QTest::newRow("el dialogo pregunta") << true;
        QTest::newRow("pregunta quien llama") << false;
    }

    // A caller that asks before replacing a file turns the dialog's own question off, so the
    // user is not asked twice about the same file.
    void guardar_elDialogoPreguntaSoloSiNadieMasLoHace()
    {
        QFETCH(bool, confirmarReemplazo);
        // Exercises the real PromptsVentanas, not the script, so the file dialog is a genuine
        // QFileDialog.
        Prompts::DialogoArchivo dialogo;
        dialogo.titulo = QStringLiteral("Guardar");
        dialogo.confirmarReemplazo = confirmarReemplazo;
        // Stays empty if the timer never found the dialog, which makes the comparison fail.
        std::optional<bool> pregunta;
        // A zero timer fires once the modal dialog's loop is running and the dialog is the active
        // modal widget.
        QTimer::singleShot(0, [&pregunta] {
            auto* selector = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(selector);
            pregunta = !selector->testOption(QFileDialog::DontConfirmOverwrite);
            selector->reject();
        });
        PromptsVentanas prompts;
        // Rejecting the dialog returns an empty name.
        QCOMPARE(prompts.elegirArchivoGuardar(dialogo), QString());
        QCOMPARE(pregunta, std::optional<bool>(confirmarReemplazo));
    }

    // First start: the new-holder step runs; cancelling it ends the program after a message.
    void primerInicio_cancelarTermina()
    {
        EntornoPrueba e;
        PromptsGuion prompts;
        // An empty database has no holder, so FormShow opens the new-holder dialog modally.
        TFMain v(e.d(), prompts);
        QTimer::singleShot(0, [] {
            auto* dialogo = qobject_cast<TFNuevoTitular*>(QApplication::activeModalWidget());
            QVERIFY(dialogo);
            dialogo->butCancelar->click();
        });
        QVERIFY(!v.FormShow());
        QCOMPARE(prompts.textos(), QStringList{kMensajeSinTitular});
        // Cancelling stores no holder.
        QCOMPARE(e.contar(QStringLiteral("Titulares")), 0);
    }

    void primerInicio_registraElTitularConSuFormato()
    {
        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain v(e.d(), prompts);
        // The first Aceptar, with no CUIT yet, records the only message and keeps the dialog open.
        QTimer::singleShot(0, [&prompts] {
            auto* dialogo = qobject_cast<TFNuevoTitular*>(QApplication::activeModalWidget());
            QVERIFY(dialogo);
            dialogo->edtRazonSocial->setText(QStringLiteral("  Cooperativa \"La Unión\"; Ltda.  "));
            dialogo->butAceptar->click();  // no CUIT yet: stays open
            QVERIFY(dialogo->isVisible());
            QTest::keyClicks(dialogo->edtCUIT, QStringLiteral("30712345671"));
            // Queued before the second Aceptar, so it fires inside the TFTipoCP dialog that this
            // Aceptar opens.
            QTimer::singleShot(0, [] {
                auto* tipo = qobject_cast<TFTipoCP*>(QApplication::activeModalWidget());
                QVERIFY(tipo);
                tipo->butSi->click();
            });
            dialogo->butAceptar->click();
        });
        QVERIFY(v.FormShow());
        // The script sees only the missing-data message; the type question is answered on its own
        // dialog.
        QCOMPARE(prompts.textos(), QStringList{QStringLiteral("Por favor, ingrese Razón Social y CUIT para continuar")});
        e.d().AbrirConsulta(e.d().qmyAUX, QStringLiteral("SELECT TitularNombre, TitularCUIT, CPdata FROM Titulares"));
        QCOMPARE(e.d().qmyAUX.filas(), 1);
        // The outer spaces are trimmed while the inner quotes and semicolon are kept.
        QCOMPARE(e.d().qmyAUX.valor(0, 0).toString(), QStringLiteral("Cooperativa \"La Unión\"; Ltda."));
        // The 11 digits typed are stored with dashes: 30712345671 becomes 30-71234567-1.
        QCOMPARE(e.d().qmyAUX.valor(0, 1).toString(), QStringLiteral("30-71234567-1"));
        // Pressing "Sí" on the type dialog stores 2 in CPdata.
        QCOMPARE(e.d().qmyAUX.valor(0, 2).toString(), QStringLiteral("2"));
        QCOMPARE(v.cmbTitulares->currentText(), QStringLiteral("Cooperativa \"La Unión\"; Ltda."));
    }
};

// Builds an AplicacionTolva rather than a plain application, because the tests cast qApp to it and
// need the windows it prepares.
int main(int argc, char** argv)
{
    AplicacionTolva app(argc, argv);
    app.prepararVentanas();
    TstMain prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_main.moc"
