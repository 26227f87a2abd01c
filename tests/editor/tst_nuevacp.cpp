/*
 * Drives the new-waybill editor window through its controls, the way a user would, and checks the
 * widgets, the scripted prompts and the stored rows. Each test builds a Caso: a test database with
 * masters, a free blank that has its pictures, a PromptsGuion that answers each question from a
 * queue and records it, and a temporary folder for the PDFs. The editor is opened either directly
 * through EdicionCP and FormShow or from the main window's buttons. Any modal dialog the action
 * will open has its handler registered with alAbrirse before the click, because the click does not
 * return until that dialog closes. elegir and llenar enter data through the same close-up and key
 * handlers that real input reaches.
 */
#include "../masterdata/AlAbrirse.h"
#include "MaestrosPrueba.h"
#include "app/UMain.h"
#include "browse/UReportes.h"
#include "data/Carpetas.h"
#include "data/Estado.h"
#include "data/ListaNombres.h"
#include "data/TolvaError.h"
#include "data/UGrilla.h"
#include "data/datamodule.h"
#include "editor/EdicionCP.h"
#include "editor/EmisionCP.h"
#include "editor/PersistenciaCP.h"
#include "editor/UAgregaDireccion.h"
#include "editor/UAgregaItem.h"
#include "editor/UNuevaCP.h"
#include "editor/UVistaPrevia.h"
#include "editor/VerificacionCP.h"
#include "support/EntornoPrueba.h"
#include "support/ImagenesPrueba.h"
#include "support/PromptsGuion.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace NombresPrueba;

namespace {

// Gives the blank two identical 60×12 bar pictures. The "::" is needed because, inside this
// namespace, an unqualified call would find only this two-argument overload and hide the global
// one.
void ponerImagenes(Td& d, qint64 blanco)
{
    ::ponerImagenes(d, blanco, pngBarras(60, 12), pngBarras(60, 12));
}

// Returns the batch that a blank belongs to, read from its CPxArchivo row.
// EdicionCP::abrirDisponibles and the main window's batch grid are both keyed on this value.
qint64 archivoDe(Td& d, qint64 blanco)
{
    return d.valorUnico(QStringLiteral("SELECT CPxArchivoArchivoCPID FROM CPxArchivo WHERE CPxArchivoID = ?"), {blanco})
        .toLongLong();
}

// The masters, the free blank with its pictures, and the scripted answers.
struct Caso {
    // Must stay declared before m: members are built in declaration order, and m{e} needs a
    // constructed environment.
    EntornoPrueba e;
    MaestrosPrueba m{e};
    // Answers are queued in respuestas and file names in archivosGuardar, and each is consumed in
    // order. Every question asked is appended to registros.
    PromptsGuion prompts;
    // Destination for the emitted PDFs. QTemporaryDir removes the folder and its contents when the
    // Caso is destroyed.
    QTemporaryDir carpeta;

    // Without pictures the main window refuses a blank as imported by an older version, as the
    // "sin imagen" row of abrirDesdeLaVentanaPrincipal shows.
    Caso() { ponerImagenes(e.d(), m.blancoLibre); }
    Td& d() { return e.d(); }

    // The editor of a new waybill on the batch's available blanks, or of a correction.
    std::unique_ptr<TFNuevaCP> editor(qint64 cpid = 0)
    {
        // A nonzero cpid opens the blank on which that stored waybill was emitted, which is a
        // correction. Zero opens every available blank of the free blank's batch.
        if (cpid)
            EdicionCP::abrirBlanco(d(), *PersistenciaCP::blancoDeCarta(d(), cpid));
        else
            EdicionCP::abrirDisponibles(d(), archivoDe(d(), m.blancoLibre));
        auto v = std::make_unique<TFNuevaCP>(d(), prompts, m.titularID);
        // Set before FormShow, which reads it. For a new waybill 0 is set here, yet formShow finds
        // -1 afterwards, so FormShow rewrites the value.
        v->CPID = cpid;
        v->FormShow();
        return v;
    }

    // A waybill stored as a completed emission leaves it.
    qint64 guardada(DatosCP x)
    {
        // Keeps the insert and the marking of the blank in one transaction. Nothing is committed
        // until confirmar.
        Transaccion t(d());
        // -1 is passed as the waybill ID, the same value the editor holds for a new waybill. The
        // returned key is dereferenced, so the stored waybill must receive one.
        const qint64 cpid = *PersistenciaCP::GrabarCP(d(), x, -1, m.blancoLibre);
        // Marking the blank emitted removes it from the available list. copia relies on this so
        // that its second blank becomes the current one.
        PersistenciaCP::marcarEmitida(d(), m.blancoLibre);
        t.confirmar();
        return cpid;
    }
    QString ruta(const QString& nombre) const { return carpeta.filePath(nombre); }
};

// Chooses an entry as the user does: the drop-down closes on it.
void elegir(TFNuevaCP& v, ListaCP l, const QString& nombre)
{
    ListaEditor* cmb = v.lista(l);
    // The match is exact and case-sensitive, so "Rosario" and "ROSARIO" are different entries.
    const int i = cmb->findText(nombre, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // When the entry is missing, QVERIFY2 returns from this helper only. The test is marked
    // failed, but the caller's next lines still run.
    QVERIFY2(i >= 0, qPrintable(nombre));
    // Changing the index does not run the close-up handler by itself, so the handler is called
    // explicitly below. The origin and destination place lists have their own handler, and every
    // other list uses listaCloseUp.
    cmb->setCurrentIndex(i);
    if (l == ListaCP::Procedencia || l == ListaCP::LugarDestino)
        v.lugarCloseUp(l);
    else
        v.listaCloseUp(l);
}

// Every datum of the test waybill (MaestrosPrueba::completa), chosen and typed in the window.
void llenar(TFNuevaCP& v, const DatosCP& x)
{
    // Picks, in each list described by listasCP(), the name that the test data holds for that
    // list.
    for (const DescriptorListaCP& t : listasCP())
        elegir(v, t.lista, x.nombre(t.lista));
    v.edtCTG->setText(x.ctg);
    v.dtpFecha->setDate(*x.fechaCarga);
    v.edtCosecha->setText(x.cosecha);
    v.edtContrato->setText(x.contrato);
    v.edtPesoBruto->setText(x.pesoBruto);
    v.edtPesoTara->setText(x.pesoTara);
    v.edtObservaciones->setPlainText(x.observaciones);
    v.edtCamion->setText(x.camion);
    v.edtAcoplado->setText(x.acoplado);
    v.edtKm->setText(x.km);
    // Called directly to set the "a pagar" mark. The mark toggles on each click, as marcasYCosecha
    // shows.
    v.edtFleteAPagarClick();
    // Typed key by key rather than with setText, so the tariff edits' key handling applies, for
    // example a point being entered as a comma.
    QTest::keyClicks(v.edtTarifa, x.tarifa);
    QTest::keyClicks(v.edtTarRef, x.tarifaReferencia);
}

} // namespace

// Qt Test runs each private slot as one test. init and cleanup run around every test, and each
// test builds its own Caso, so no database state carries over from one test to the next.
class TstNuevaCP : public QObject {
    Q_OBJECT
private slots:
    // The Argentine Spanish locale makes the comma the decimal separator, which tarifas,
    // emisionCompleta and correccion depend on. cleanup restores the system locale.
    void init() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    // The fixed window, its named controls, and what FormShow puts into them.
    void formShow()
    {
        Caso c;
        // Stored before the editor opens so that FormShow ticks chkOptimizar from it.
        // optimizarYSalir, which writes nothing, finds the box unticked.
        Estado::escribir(c.d(), {{QStringLiteral("EstadoOptimizarImpresion"), 1}});
        const auto v = c.editor();
        QCOMPARE(v->windowTitle(), QStringLiteral("Nueva Carta de Porte"));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(v->size(), QSize(794, 467));
        QCOMPARE(v->minimumSize(), v->maximumSize());
        // Each name is looked up with findChild, so the controls must carry exactly these object
        // names.
        for (const char* nombre :
             {"lblArchivo", "cmbCPNumero", "dtpFecha", "chkSinFecha", "edtCTG", "butCopiarCP", "pagCP", "edtTitular",
              "edtCUIT_Titular", "cmbIntermediario", "edtCUIT_Chofer", "cmbGrano", "edtCosecha", "spbAnterior",
              "spbSiguiente", "cmbTipo", "edtContrato", "rbtConforme", "rbtCondicional", "chkPesada", "edtKgsEstimados",
              "edtPesoBruto", "edtPesoTara", "edtPesoNeto", "edtObservaciones", "edtProcedenciaEstablecimiento",
              "cmbDireccionProcedencia", "memProcedencia", "edtProcedenciaLocalidad", "edtProcedenciaProvincia",
              "cmbDireccionDestino", "memDestino", "edtLocalidadDestino", "edtProvinciaDestino", "cmbPagador",
              "edtCamion", "edtAcoplado", "edtKm", "edtFletePagado", "edtFleteAPagar", "edtTarifa", "edtTarRef", "Firma1",
              "Firma4", "butVistaPrevia", "butDDJJ", "butEmitir", "butSalir", "chkHojasSeparadas", "chkOptimizar",
              "chkLeyenda"})
            QVERIFY2(v->findChild<QWidget*>(QString::fromLatin1(nombre)), nombre);
        QCOMPARE(v->pagCP->count(), 4);
        QCOMPARE(v->pagCP->tabText(0), QStringLiteral("1-DATOS TRASLADO"));
        // Reads -1 although editor() set 0, which shows that FormShow turns a new waybill's ID
        // into -1.
        QCOMPARE(v->CPID, -1);
        QVERIFY(v->butCopiarCP->isEnabled());
        // The current number is the free blank's, which is the first available blank.
        QCOMPARE(v->cmbCPNumero->currentText(), QStringLiteral("553000012345"));
        QCOMPARE(v->blancoActual(), c.m.blancoLibre);
        QCOMPARE(v->dtpFecha->date(), QDate::currentDate());
        QVERIFY(v->chkOptimizar->isChecked());
        QCOMPARE(v->edtTitular->text(), kTitular);
        QCOMPARE(v->edtCUIT_Titular->text(), QStringLiteral("30-71234567-1"));
        QCOMPARE(v->edtContrato->text(), QStringLiteral("Sin contrato"));
        QVERIFY(v->rbtConforme->isChecked());
        QVERIFY(!v->edtKgsEstimados->isEnabled());
        // Disabled edits are painted with this grey base, the same colour pesos checks on the
        // weight edits.
        QCOMPARE(v->edtKgsEstimados->palette().color(QPalette::Base), QColor(128, 128, 128));
        QCOMPARE(v->edtCTG->maxLength(), 14);
        QCOMPARE(v->edtCamion->maxLength(), 6);
        // The list opens on an empty entry at index 0, and kAgregar is always the last entry.
        QCOMPARE(v->cmbIntermediario->count(), 4);
        QCOMPARE(v->cmbIntermediario->itemText(0), QString());
        QCOMPARE(v->cmbIntermediario->itemText(3), kAgregar);
        QCOMPARE(v->cmbIntermediario->currentIndex(), 0);
        // The CUIT edits can be clicked but not typed into, are skipped by Tab, and have a yellow
        // base.
        for (ListaCP l : listasConCUIT()) {
            QVERIFY(v->edtCUIT(l)->isReadOnly());
            QCOMPARE(v->edtCUIT(l)->focusPolicy(), Qt::ClickFocus);
            QCOMPARE(v->edtCUIT(l)->palette().color(QPalette::Base), QColor(255, 255, 128));
        }
        // The tooltip's explicit "\n" breaks must match exactly.
        QCOMPARE(v->chkSinFecha->toolTip(), QStringLiteral("Marque esta opción cuando quiera \ngenerar una carta de porte "
                                                           "con\nla fecha de carga en blanco"));
        // The memos leave only the drop-down button of their lists uncovered.
        const QRect lista = v->cmbDireccionDestino->geometry();
        // The memo lies over the list, sharing its top-left corner. Its right edge ends fewer than
        // 30 pixels before the list's, so only the drop-down button stays visible.
        const QRect memo = v->memDestino->geometry();
        QCOMPARE(memo.topLeft(), lista.topLeft());
        QVERIFY(memo.right() < lista.right() && lista.right() - memo.right() < 30);
        // Opening the editor asks no question.
        QVERIFY(c.prompts.registros.isEmpty());
    }

    // The number list shows all its entries up to 10 at once, else 8; closing it on a number
    // moves the current blank to it.
    void listaDeNumeros_data()
    {
        QTest::addColumn<int>("disponibles");
        QTest::addColumn<int>("visibles");
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("10") << 10 << 10;
        // Up to 10 entries the list shows all of them. Above that it shows 8, so 12 available
        // blanks give 8 visible rows.
        QTest::newRow("12") << 12 << 8;
    }
    void listaDeNumeros()
    {
        QFETCH(int, disponibles);
        QFETCH(int, visibles);
        Caso c;
        const qint64 archivo = archivoDe(c.d(), c.m.blancoLibre);
        qint64 ultimo = 0;
        // The Caso already has one blank, so disponibles-1 more are added. The numbers are
        // zero-padded to two digits, for example i = 1 gives "553000020001".
        for (int i = 1; i < disponibles; ++i)
            ultimo = c.e.agregarBlanco(archivo, QStringLiteral("5530000200%1").arg(i, 2, 10, QLatin1Char('0')));
        const auto v = c.editor();
        QCOMPARE(v->cmbCPNumero->count(), disponibles);
        QCOMPARE(v->cmbCPNumero->maxVisibleItems(), visibles);
        // The last entry is the last blank added, ultimo. Its number sorts after the free blank's
        // 553000012345.
        v->cmbCPNumero->setCurrentIndex(disponibles - 1);
        // Without the close-up call the current blank would not move, because the index change
        // alone does not move it.
        v->cmbCPNumeroCloseUp();
        QCOMPARE(v->blancoActual(), ultimo);
    }

    // The main window opens no editor without a holder, without a blank left, or on a blank
    // imported by an older version; with blanks it opens one on the first of them.
    void abrirDesdeLaVentanaPrincipal_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("icono");
        const int info = int(Prompts::Icono::Informacion);
        QTest::newRow("sin titular") << "sin titular" << EdicionCP::kSinTitularEmitir << info;
        QTest::newRow("todas emitidas") << "emitidas" << EdicionCP::kSinBlancos << info;
        QTest::newRow("resto anuladas") << "anuladas" << EdicionCP::kSinBlancos << info;
        QTest::newRow("versión anterior") << "sin imagen" << EmisionCP::kVersionAnterior
                                          << int(Prompts::Icono::Advertencia);
        QTest::newRow("tres disponibles") << "tres" << QString() << 0;
    }
    void abrirDesdeLaVentanaPrincipal()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        QFETCH(int, icono);
        EntornoPrueba e;
        // Quotes, accents and ";" in the holder name check that the names are handled as plain
        // data.
        const qint64 titular = e.agregarTitular(QStringLiteral("AGRO \"Ñandú\"; S.A."));
        const qint64 archivo = e.agregarArchivo(titular, QStringLiteral("lote 'uno'.pdf"));
        // The same first blank is added in every row. In "emitidas" it is the only blank, and the
        // window reports that none is left.
        e.agregarBlanco(archivo, QStringLiteral("553000000001"), true);
        if (caso == QLatin1String("anuladas"))
            e.agregarBlanco(archivo, QStringLiteral("553000000002"), false, 0);
        if (caso == QLatin1String("sin imagen"))
            e.agregarBlanco(archivo, QStringLiteral("553000000002"));
        // Three more blanks with pictures, numbered 553000000002 to 553000000004. In "sin titular"
        // they exist too, so only the missing holder stops the editor.
        if (caso == QLatin1String("tres") || caso == QLatin1String("sin titular")) {
            for (int i = 2; i <= 4; ++i)
                ponerImagenes(e.d(), e.agregarBlanco(archivo, QStringLiteral("55300000000%1").arg(i)));
        }
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        QVERIFY(principal.FormShow());
        // Index 0 of the holder list leaves no holder chosen.
        if (caso == QLatin1String("sin titular"))
            principal.cmbTitulares->setCurrentIndex(0);
        QStringList vistos;
        // Without an editor to wait for, the one look at the next modal window is over before
        // this case ends.
        const auto visto = alAbrirse<TFNuevaCP>([&vistos](TFNuevaCP* v) {
            vistos << v->windowTitle() << v->lblArchivo->text() << v->edtCosecha->text()
                   << QString::number(v->cmbCPNumero->count()) << QString::number(v->cmbCPNumero->maxVisibleItems());
            // Rejecting the dialog ends its modal loop, so the click on butEmitir returns.
            v->reject();
        }, 0);
        principal.butEmitir->click();
        // Lets pending events run, so the single look registered with 0 is either taken or over
        // before the case ends.
        QTest::qWait(10);
        if (mensaje.isEmpty()) {
            QVERIFY(*visto);
            // The three blanks added in the "tres" row are available, and with 3 entries all 3 are
            // visible. The label shows the batch file name, and the harvest starts at
            // cosechaInicial for today.
            QCOMPARE(vistos, (QStringList{"Nueva Carta de Porte", "Archivo: lote 'uno'.pdf",
                                          cosechaInicial(QDate::currentDate()), "3", "3"}));
            QVERIFY(prompts.registros.isEmpty());
            return;
        }
        // When a message is shown, no editor window opens.
        QVERIFY(!*visto);
        QCOMPARE(prompts.registros.size(), 1);
        QCOMPARE(prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(prompts.registros.at(0).texto, mensaje);
        QCOMPARE(int(prompts.registros.at(0).icono), icono);
    }

    // "[Agregar...]" in the driver list: the new driver selected, its CUIT and its truck shown;
    // a cancelled dialog leaves the list and the CUIT empty.
    void agregarChofer_data()
    {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("aceptar") << true;
        QTest::newRow("cancelar") << false;
    }
    void agregarChofer()
    {
        QFETCH(bool, acepta);
        Caso c;
        const auto v = c.editor();
        QString titulo;
        // Registered before elegir, because choosing "[Agregar...]" opens the dialog modally
        // inside that call.
        alAbrirse<TFAgregaItem>([&](TFAgregaItem* dlg) {
            titulo = dlg->windowTitle();
            QVERIFY(!dlg->edtCamion->isHidden() && !dlg->edtCUIT->isHidden());
            dlg->edtNombre->setText(QStringLiteral("Juan Pérez"));
            // The CUIT is typed as bare digits and shown formatted as 20-12345678-6. The truck
            // plate typed as "abc123" is stored and shown as "ABC123".
            QTest::keyClicks(dlg->edtCUIT, QStringLiteral("20123456786"));
            QTest::keyClicks(dlg->edtCamion, QStringLiteral("abc123"));
            (acepta ? dlg->butAceptar : dlg->butCancelar)->click();
        });
        elegir(*v, ListaCP::Chofer, kAgregar);
        QCOMPARE(titulo, QStringLiteral("Agregar Chofer"));
        // A cancelled dialog leaves the list empty rather than on "[Agregar...]".
        QCOMPARE(v->cmbChofer->currentText(), acepta ? QStringLiteral("Juan Pérez") : QString());
        QCOMPARE(v->edtCUIT_Chofer->text(), acepta ? QStringLiteral("20-12345678-6") : QString());
        QCOMPARE(v->edtCamion->text(), acepta ? QStringLiteral("ABC123") : QString());
        QCOMPARE(c.e.contar(QStringLiteral("Choferes"), QStringLiteral("ChoferNombre = 'Juan Pérez' AND ChoferCamion = 'ABC123'")),
                 acepta ? 1 : 0);
    }

    // Enter on "[Agregar...]" opens the same dialog; a name with quotes, apostrophes, accents and
    // ";" is stored exactly, selected, and its CUIT shown; the name-only and place lists add too.
    void agregarConEnter()
    {
        Caso c;
        const auto v = c.editor();
        const QString nombre = QStringLiteral("Nuevo \"Ñandú\"; O'Brien y Cía");
        alAbrirse<TFAgregaItem>([&](TFAgregaItem* dlg) {
            dlg->edtNombre->setText(nombre);
            QTest::keyClicks(dlg->edtCUIT, QStringLiteral("20000000019"));
            dlg->butAceptar->click();
        });
        // The last entry is kAgregar.
        v->cmbIntermediario->setCurrentIndex(v->cmbIntermediario->count() - 1);
        // Return on that entry opens the dialog without any close-up call.
        QTest::keyClick(v->cmbIntermediario, Qt::Key_Return);
        QCOMPARE(v->cmbIntermediario->currentText(), nombre);
        QCOMPARE(v->edtCUIT_Intermediario->text(), QStringLiteral("20-00000001-9"));
        // The name is bound as a parameter, so the row must hold it character for character.
        QCOMPARE(c.e.contar(QStringLiteral("Intermediarios"), QStringLiteral("IntermediarioNombre = ?"), {nombre}), 1);

        alAbrirse<TFAgregaItem>([&](TFAgregaItem* dlg) {
            // The grain list stores names only, so its dialog hides the CUIT edit.
            QVERIFY(dlg->edtCUIT->isHidden());
            dlg->edtNombre->setText(nombre);
            dlg->butAceptar->click();
        });
        elegir(*v, ListaCP::Grano, kAgregar);
        QCOMPARE(v->cmbGrano->currentText(), nombre);

        alAbrirse<TFAgregaDireccion>([&](TFAgregaDireccion* dlg) {
            // The destination place dialog hides the establishment edit, which only origins use.
            QVERIFY(dlg->edtEstablecimiento->isHidden());
            dlg->edtDireccion->setText(nombre);
            dlg->cmbLocalidad->setCurrentIndex(dlg->cmbLocalidad->findText(QStringLiteral("Rosario")));
            // The province shown afterwards, "SANTA FE", is filled in from this locality choice.
            dlg->cmbLocalidadCloseUp();
            dlg->butAceptar->click();
        });
        elegir(*v, ListaCP::LugarDestino, kAgregar);
        QCOMPARE(v->cmbDireccionDestino->currentText(), nombre);
        QCOMPARE(v->memDestino->text(), nombre);
        QCOMPARE(v->edtLocalidadDestino->text(), QStringLiteral("Rosario"));
        QCOMPARE(v->edtProvinciaDestino->text(), QStringLiteral("SANTA FE"));
    }

    // An establishment typed before adding the origin reaches the place dialog, so adding the
    // place keeps it (and stores it with the place) instead of emptying it.
    void agregarProcedenciaConservaElEstablecimiento()
    {
        Caso c;
        const auto v = c.editor();
        // Typed before "[Agregar...]" is chosen, so it must travel into the dialog and come back
        // unchanged.
        v->edtProcedenciaEstablecimiento->setText(QStringLiteral("La Esperanza"));
        QString enDialogo;
        alAbrirse<TFAgregaDireccion>([&](TFAgregaDireccion* dlg) {
            enDialogo = dlg->edtEstablecimiento->text();
            dlg->edtDireccion->setText(QStringLiteral("Ruta 9 km 512"));
            dlg->cmbLocalidad->setCurrentIndex(dlg->cmbLocalidad->findText(QStringLiteral("Rosario")));
            dlg->cmbLocalidadCloseUp();
            dlg->butAceptar->click();
        });
        elegir(*v, ListaCP::Procedencia, kAgregar);
        QCOMPARE(enDialogo, QStringLiteral("La Esperanza"));
        QCOMPARE(v->edtProcedenciaEstablecimiento->text(), QStringLiteral("La Esperanza"));
        QCOMPARE(c.e.contar(QStringLiteral("Procedencias"), QStringLiteral("ProcedenciaEstablecimiento = ?"),
                            {QStringLiteral("La Esperanza")}),
                 1);
    }

    // A party deleted from its table while the editor is open: offered to be added again.
    void parteBorrada_data()
    {
        QTest::addColumn<bool>("agrega");
        QTest::newRow("sí") << true;
        QTest::newRow("no") << false;
    }
    void parteBorrada()
    {
        QFETCH(bool, agrega);
        Caso c;
        const auto v = c.editor();
        elegir(*v, ListaCP::Destinatario, kDestinatario);
        QCOMPARE(v->edtCUIT_Destinatario->text(), QStringLiteral("27-12345678-0"));
        // The party is deleted behind the open editor, which still shows it selected.
        c.d().ejecutar(QStringLiteral("DELETE FROM Destinatarios WHERE DestinatarioID = ?"),
                       {c.m.claves[ListaCP::Destinatario]});
        // The answer to "does not exist, add it?". With No, the dialog is never opened and
        // nombreEnDialogo stays empty.
        c.prompts.respuestas << agrega;
        QString nombreEnDialogo;
        alAbrirse<TFAgregaItem>([&](TFAgregaItem* dlg) {
            nombreEnDialogo = dlg->edtNombre->text();
            QTest::keyClicks(dlg->edtCUIT, QStringLiteral("27123456780"));
            dlg->butAceptar->click();
        });
        // Refreshing the list is what finds that the selected party is gone.
        v->ActualizaCombo(ListaCP::Destinatario);
        QCOMPARE(c.prompts.registros.size(), 1);
        // The title is compared character for character, including its accents.
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Atencíón"));
        QCOMPARE(c.prompts.registros.at(0).texto,
                 QStringLiteral("El Destinatario \"") + kDestinatario + QStringLiteral("\" no existe, desea agregarlo?"));
        QCOMPARE(nombreEnDialogo, agrega ? kDestinatario : QString());
        QCOMPARE(v->edtCUIT_Destinatario->text(), agrega ? QStringLiteral("27-12345678-0") : QString());
        // Only Yes stores the party again, under the same name.
        QCOMPARE(c.e.contar(QStringLiteral("Destinatarios"), QStringLiteral("DestinatarioNombre = ?"), {kDestinatario}),
                 agrega ? 1 : 0);
    }

    // Net weight on every change of gross or tare; weighed at destination swaps the edits.
    void pesos()
    {
        Caso c;
        const auto v = c.editor();
        QTest::keyClicks(v->edtPesoBruto, QStringLiteral("30000"));
        // The "x" is refused, so the tare is 12000 and the net weight 30000 - 12000 = 18000.
        QTest::keyClicks(v->edtPesoTara, QStringLiteral("12000x"));
        QCOMPARE(v->edtPesoNeto->text(), QStringLiteral("18000"));
        v->edtPesoBruto->clear();
        // The net weight is recomputed on every change. An empty gross counts as 0, so 0 - 12000
        // gives -12000.
        QCOMPARE(v->edtPesoNeto->text(), QStringLiteral("-12000"));
        // Weighed at destination: gross, tare and net weight are cleared, disabled and greyed, and
        // the estimate edit is enabled.
        v->chkPesada->click();
        QVERIFY(v->edtKgsEstimados->isEnabled());
        for (QLineEdit* peso : {v->edtPesoBruto, v->edtPesoTara, v->edtPesoNeto}) {
            QVERIFY(!peso->isEnabled());
            QCOMPARE(peso->text(), QString());
            QCOMPARE(peso->palette().color(QPalette::Base), QColor(128, 128, 128));
        }
        QTest::keyClicks(v->edtKgsEstimados, QStringLiteral("28000"));
        // Turning the option off clears the estimate and enables the weights again.
        v->chkPesada->click();
        QVERIFY(!v->edtKgsEstimados->isEnabled());
        QCOMPARE(v->edtKgsEstimados->text(), QString());
        QVERIFY(v->edtPesoBruto->isEnabled());
    }

    // With a decimal comma, 12,5 can be typed into the tariffs; a second separator and
    // letters cannot; a point typed first enters the comma.
    void tarifas()
    {
        Caso c;
        const auto v = c.editor();
        // Traced: "1" kept, "a" refused, "2" kept, "," kept, "." refused as a second separator,
        // "5" kept, the second "," refused and "x" refused, leaving "12,5".
        QTest::keyClicks(v->edtTarifa, QStringLiteral("1a2,.5,x"));
        QCOMPARE(v->edtTarifa->text(), QStringLiteral("12,5"));
        QTest::keyClick(v->edtTarifa, Qt::Key_Backspace);
        QCOMPARE(v->edtTarifa->text(), QStringLiteral("12,"));
        // Traced: "8" and "5" kept, "." entered as ",", "5" kept, the second "," refused and "0"
        // kept, giving "85,50".
        QTest::keyClicks(v->edtTarRef, QStringLiteral("85.5,0"));
        QCOMPARE(v->edtTarRef->text(), QStringLiteral("85,50"));
        QCOMPARE(v->edtTarifa->toolTip(), QStringLiteral("Tarifa flete en $/tonelada o \"A convenir\""));
    }

    // The freight marks and the harvest buttons, clicked.
    void marcasYCosecha()
    {
        Caso c;
        const auto v = c.editor();
        // A click puts "X" in the paid mark. Clicking the other mark clears this one, and clicking
        // a mark that is set clears it.
        QTest::mouseClick(v->edtFletePagado, Qt::LeftButton);
        QCOMPARE(v->edtFletePagado->text(), QStringLiteral("X"));
        QTest::mouseClick(v->edtFleteAPagar, Qt::LeftButton);
        QCOMPARE(v->edtFletePagado->text(), QString());
        QCOMPARE(v->edtFleteAPagar->text(), QStringLiteral("X"));
        QTest::mouseClick(v->edtFleteAPagar, Qt::LeftButton);
        QCOMPARE(v->edtFleteAPagar->text(), QString());
        v->edtCosecha->setText(QStringLiteral("2011/2012"));
        // Each button moves both years of the harvest by one, so 2011/2012 becomes 2010/2011 and
        // then returns.
        v->spbAnterior->click();
        QCOMPARE(v->edtCosecha->text(), QStringLiteral("2010/2011"));
        v->spbSiguiente->click();
        QCOMPARE(v->edtCosecha->text(), QStringLiteral("2011/2012"));
        // "Sin fecha" disables the date while it is ticked.
        v->chkSinFecha->click();
        QVERIFY(!v->dtpFecha->isEnabled());
        v->chkSinFecha->click();
        QVERIFY(v->dtpFecha->isEnabled());
    }

    // Leaving the CTG: accepted, or the message and the focus back in the edit.
    void ctg_data()
    {
        QTest::addColumn<QString>("ctg");
        QTest::addColumn<bool>("valido");
        QTest::newRow("ocho dígitos") << "12345678" << true;
        QTest::newRow("con guion") << "1234-5678" << true;
        // Only spaces count as an empty CTG, which is accepted. "1234-5678" is accepted because it
        // still holds 8 digits.
        QTest::newRow("vacío") << "  " << true;
        QTest::newRow("siete") << "1234567" << false;
        QTest::newRow("nueve") << "123456789" << false;
        QTest::newRow("letras") << "abcdefgh" << false;
    }
    void ctg()
    {
        QFETCH(QString, ctg);
        QFETCH(bool, valido);
        Caso c;
        const auto v = c.editor();
        // Focus only moves in an active window, so the test waits for activation before checking
        // focus.
        v->show();
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        v->edtCTG->setFocus();
        QTest::keyClicks(v->edtCTG, ctg);
        // Moving the focus away from the CTG is what triggers its check.
        v->edtKm->setFocus(Qt::TabFocusReason);
        // QTRY_COMPARE waits, because the message can arrive after the focus event has been
        // handled.
        QTRY_COMPARE(c.prompts.registros.size(), valido ? 0 : 1);
        // Gives a refused CTG time to take the focus back before it is checked.
        QTest::qWait(20);
        if (valido) {
            QCOMPARE(QApplication::focusWidget(), v->edtKm);
            return;
        }
        QCOMPARE(c.prompts.registros.at(0).titulo, QStringLiteral("Atención"));
        QCOMPARE(c.prompts.registros.at(0).texto, QStringLiteral("El CTG ingresado no tiene 8 dígitos"));
        QCOMPARE(c.prompts.registros.at(0).icono, Prompts::Icono::Advertencia);
        QCOMPARE(QApplication::focusWidget(), v->edtCTG);
    }

    // Each tab gives the focus to its first control.
    void focoDeLasPestanias()
    {
        Caso c;
        const auto v = c.editor();
        v->show();
        QVERIFY(QTest::qWaitForWindowActive(v.get()));
        const QList<QWidget*> destinos{v->edtCosecha, v->memDestino, v->cmbPagador, v->cmbIntermediario};
        for (int i = 0; i < destinos.size(); ++i) {
            // Visits tabs 1, 2, 3 and then 0. Starting at 1 means every call really changes the
            // tab, since 0 is already current. The expected focus is edtCosecha for tab 1,
            // memDestino for 2, cmbPagador for 3 and cmbIntermediario for 0.
            v->pagCP->setCurrentIndex((i + 1) % 4);
            QCOMPARE(QApplication::focusWidget(), destinos.at(i));
        }
    }

    // With every datum no question; with only the CTG missing the heading, " - CTG", an empty
    // line and the question.
    void verificaDatos()
    {
        Caso c;
        const auto v = c.editor();
        llenar(*v, c.m.completa());
        // With every datum present, VerificaDatos returns true without asking.
        QVERIFY(v->VerificaDatos());
        QVERIFY(c.prompts.registros.isEmpty());
        v->edtCTG->clear();
        // Answering No to "continue with the emission?" makes VerificaDatos return false.
        c.prompts.respuestas << false;
        QVERIFY(!v->VerificaDatos());
        // Lines are separated with "\r", and an empty line comes before the question.
        QCOMPARE(c.prompts.ultimoTexto(), QStringLiteral("Atención, faltan los siguientes datos:\r - CTG\r\r¿Desea "
                                                         "continuar con la emisión de la Carta de Porte?"));
        QCOMPARE(c.prompts.registros.at(0).icono, Prompts::Icono::Advertencia);
    }

    // "Optimizar para impresión" is stored at once; "Salir" asks first.
    void optimizarYSalir()
    {
        Caso c;
        const auto v = c.editor();
        // Unticked, because this Caso wrote no state value before opening.
        QVERIFY(!v->chkOptimizar->isChecked());
        v->chkOptimizar->click();
        // Each click is written to the state at once, with no save step.
        QCOMPARE(Estado::leer(c.d()).optimizar, 1);
        v->chkOptimizar->click();
        QCOMPARE(Estado::leer(c.d()).optimizar, 0);
        v->show();
        // No to the first "Salir" keeps the window open. Yes to the second closes it as rejected.
        c.prompts.respuestas << false << true;
        v->butSalir->click();
        QVERIFY(v->isVisible());
        QCOMPARE(c.prompts.ultimoTexto(), QStringLiteral("¿Desea salir sin emitir la Carta de Porte?"));
        v->butSalir->click();
        QVERIFY(!v->isVisible());
        QCOMPARE(v->result(), int(QDialog::Rejected));
        // Leaving without emitting stores no waybill.
        QCOMPARE(c.e.contar(QStringLiteral("CP")), 0);
    }

    // A full emission from the main window: one row whose keys point at the chosen rows, the
    // blank marked, the file opened, the editor closed and the batch list showing it.
    void emisionCompleta()
    {
        Caso c;
        const DatosCP x = c.m.completa();
        const QString ruta = c.ruta(QStringLiteral("CP553000012345.pdf"));
        // Two answers are queued; the first is the emission confirmation checked below.
        c.prompts.respuestas << true << true;
        // The save dialog returns this path in place of a user's choice.
        c.prompts.archivosGuardar << ruta;
        TFMain principal(c.d(), c.prompts);
        QVERIFY(principal.FormShow());
        principal.seleccionarTitular(kTitular);
        // Selects the row of the free blank's batch, so the editor opens on that batch's blanks.
        principal.grillaArchivos()->seleccionarPorValor(QStringLiteral("ArchivoCPID"), archivoDe(c.d(), c.m.blancoLibre));
        const auto visto = alAbrirse<TFNuevaCP>([&](TFNuevaCP* v) {
            llenar(*v, x);
            v->butEmitir->click();
        });
        principal.butEmitir->click();
        QVERIFY(*visto);
        QCOMPARE(c.prompts.textos().first(),
                 QStringLiteral("¿Confirma la emisión de la Carta de Porte? Se creará un PDF con los datos ingresados"));
        QCOMPARE(c.prompts.dialogos.size(), 1);
        // The suggested file name is "CP" followed by the blank number, in the user's documents
        // folder.
        QCOMPARE(c.prompts.dialogos.at(0).nombreInicial, QStringLiteral("CP553000012345.pdf"));
        QCOMPARE(c.prompts.dialogos.at(0).carpetaInicial, Carpetas::GetMyDocuments());
        // The written PDF is handed over to be opened.
        QCOMPARE(c.prompts.abiertos, QStringList{ruta});
        QVERIFY(QFile::exists(ruta));
        QCOMPARE(c.e.contar(QStringLiteral("CP")), 1);
        // Each list's column in CP must hold the key of the master chosen in that list.
        for (const DescriptorListaCP& t : listasCP())
            QCOMPARE(c.d().valorUnico(QStringLiteral("SELECT %1 FROM CP").arg(t.columnaCP)).toLongLong(), c.m.claves[t.lista]);
        QCOMPARE(c.d().valorUnico(QStringLiteral("SELECT CPArchivoID FROM CP")).toLongLong(), c.m.blancoLibre);
        // The tariff typed with a decimal comma is stored as the number 12.5.
        QCOMPARE(c.d().valorUnico(QStringLiteral("SELECT CPTarifa FROM CP")).toDouble(), 12.5);
        // The blank used is now marked processed.
        QCOMPARE(c.e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoID = ? AND CPxArchivoProcesada <> FALSE"),
                            {c.m.blancoLibre}),
                 1);
        const int fila = principal.grillaArchivos()->filaActual();
        // The batch grid's current row shows 2 emitted after the emission.
        QCOMPARE(c.d().qmyArchivosCP.valor(fila, QStringLiteral("Emitidas")).toInt(), 2);
    }

    // An existing file: No returns to the save dialog, Yes replaces it. With separate sheets the
    // files asked about are the four copies, which are what gets written.
    void reemplazo_data()
    {
        QTest::addColumn<bool>("reemplaza");
        QTest::addColumn<bool>("hojas");
        QTest::newRow("no y otro nombre") << false << false;
        QTest::newRow("sí") << true << false;
        QTest::newRow("hojas separadas, sí") << true << true;
    }
    void reemplazo()
    {
        QFETCH(bool, reemplaza);
        QFETCH(bool, hojas);
        Caso c;
        const auto v = c.editor();
        llenar(*v, c.m.completa());
        v->chkHojasSeparadas->setChecked(hojas);
        const QString elegido = c.ruta(QStringLiteral("Carta.pdf"));
        // With separate sheets the chosen name itself is not written. The question concerns the
        // "TRANSPORTISTA" copy built from it.
        const QString existente = hojas ? c.ruta(QStringLiteral("Carta TRANSPORTISTA.pdf")) : elegido;
        const QString otro = c.ruta(QStringLiteral("nuevo.pdf"));
        QFile archivo(existente);
        // Five bytes of old content, so a size above 5 proves the file was replaced.
        QVERIFY(archivo.open(QIODevice::WriteOnly) && archivo.write("viejo") == 5);
        archivo.close();
        // The answers are: confirm the emission, replace or not, and then No.
        c.prompts.respuestas << true << reemplaza << false;
        // The second name is only taken after No sends the user back to the save dialog.
        c.prompts.archivosGuardar << elegido << otro;
        v->butEmitirClick();
        QCOMPARE(c.prompts.textos().at(1), QStringLiteral("El archivo ") + existente +
                                                QStringLiteral(" ya existe. ¿Desea reemplazarlo?"));
        // Refusing to replace costs one more save dialog.
        QCOMPARE(c.prompts.dialogos.size(), reemplaza ? 1 : 2);
        QCOMPARE(QFileInfo(existente).size() > 5, reemplaza);
        QCOMPARE(QFile::exists(otro), !reemplaza);
        // With separate sheets no file carries the chosen name itself.
        QCOMPARE(QFile::exists(elegido), !hojas);
        // The editor closes accepted in every row.
        QCOMPARE(v->result(), int(QDialog::Accepted));
    }

    // A folder that cannot be written, or a blank emitted meanwhile by another program: nothing
    // stored, the blank left as it was, the editor open with everything typed.
    void emisionFallida_data()
    {
        QTest::addColumn<bool>("tomada");
        QTest::newRow("carpeta inexistente") << false;
        QTest::newRow("emitida por otro programa") << true;
    }
    void emisionFallida()
    {
        QFETCH(bool, tomada);
        Caso c;
        const auto v = c.editor();
        llenar(*v, c.m.completa());
        // A snapshot of everything typed, compared after the failure.
        const DatosCP antes = v->datos();
        c.prompts.respuestas << true;
        if (tomada) {
            // Another program emits the blank while this editor is still open on it.
            c.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoProcesada = TRUE WHERE CPxArchivoID = ?"),
                           {c.m.blancoLibre});
            c.prompts.archivosGuardar << c.ruta(QStringLiteral("CP.pdf"));
            v->butEmitirClick();
            // The message names the blank's number.
            QCOMPARE(c.prompts.ultimoTexto(), EmisionCP::kYaNoDisponible.arg(QStringLiteral("553000012345")));
        } else {
            c.prompts.archivosGuardar << c.ruta(QStringLiteral("no existe/CP.pdf"));
            // The folder does not exist, so writing the PDF throws TolvaError out of the click
            // handler.
            QVERIFY_THROWS_EXCEPTION(TolvaError, v->butEmitirClick());
            // Still only the one row that was already processed before, so the editor's blank was
            // not marked.
            QCOMPARE(c.e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoProcesada <> FALSE")), 1);
        }
        QCOMPARE(c.e.contar(QStringLiteral("CP")), 0);
        // The folder holds neither a PDF nor a hidden leftover file.
        QCOMPARE(QDir(c.carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // 0 means the dialog has not been accepted, so the editor stays open.
        QCOMPARE(v->result(), 0);
        QCOMPARE(describir(v->datos()), describir(antes));
    }

    // Correction from the main window: the browser's chosen waybill loaded, "Conforme" changed to
    // "Condicional" and the tariff emptied, the same row updated.
    void correccion()
    {
        Caso c;
        // Stored with guardada, which also marks the free blank as emitted.
        const qint64 cpid = c.guardada(c.m.completa());
        const QString ruta = c.ruta(QStringLiteral("corregida.pdf"));
        c.prompts.respuestas << true << false;
        c.prompts.archivosGuardar << ruta;
        TFMain principal(c.d(), c.prompts);
        QVERIFY(principal.FormShow());
        principal.seleccionarTitular(kTitular);
        QString titulo;
        alAbrirse<TFReportes>([&](TFReportes* r) {
            titulo = r->windowTitle();
            // Picks the stored waybill in the browser, and the main window opens the correction on
            // it.
            r->grilla()->seleccionarPorValor(QStringLiteral("CPID"), cpid);
            r->butSeleccionarClick();
        });
        QStringList vistos;
        const auto visto = alAbrirse<TFNuevaCP>([&](TFNuevaCP* v) {
            vistos << v->windowTitle() << v->lblArchivo->text() << QString::number(v->CPID)
                   << (v->butCopiarCP->isEnabled() ? "copiar" : "sin copiar") << v->edtCTG->text()
                   << v->cmbCorredor->currentText() << v->edtCUIT_Corredor->text() << v->edtPesoNeto->text()
                   << v->edtCamion->text() << v->edtTarifa->text() << v->memProcedencia->text();
            v->rbtCondicional->setChecked(true);
            v->edtTarifa->clear();
            v->butEmitirClick();
        }, 600);
        principal.butCorregir->click();
        QVERIFY(*visto);
        QCOMPARE(titulo, QStringLiteral("Seleccione la carta de porte a corregir"));
        // A correction shows its stored values: the CTG with its hyphen, the tariff with two
        // decimals ("12,50"), and the copy button disabled.
        QCOMPARE(vistos, (QStringList{"Corregir Carta de Porte", "Corrección de Carta de Porte", QString::number(cpid),
                                      "sin copiar", "1234-5678", kCorredor, "20-00000006-0", "18000", "AAA111", "12,50",
                                      kProcedencia}));
        QCOMPARE(c.e.contar(QStringLiteral("CP")), 1);
        // A single CP row means the same row was updated. "Condicional" leaves CPCalidad NULL, the
        // cleared tariff leaves CPTarifa NULL, and the reference tariff keeps 85.5.
        QCOMPARE(c.e.contar(QStringLiteral("CP"), QStringLiteral("CPID = ? AND CPCalidad IS NULL AND CPTarifa IS NULL "
                                                                  "AND CPTarifaReferencia = 85.5"),
                            {cpid}),
                 1);
        QVERIFY(QFile::exists(ruta));
    }

    // "Sin fecha" stored as no date and loaded back ticked; a party deleted since leaves its
    // list empty.
    void sinFechaYParteBorrada()
    {
        Caso c;
        const auto v = c.editor();
        llenar(*v, c.m.completa());
        // Ticking "Sin fecha" after llenar clears the date that was chosen.
        v->chkSinFecha->click();
        c.prompts.respuestas << true << false;
        c.prompts.archivosGuardar << c.ruta(QStringLiteral("CP.pdf"));
        v->butEmitirClick();
        // The missing date is stored as NULL.
        QCOMPARE(c.e.contar(QStringLiteral("CP"), QStringLiteral("CPFechaCarga IS NULL")), 1);
        const qint64 cpid = c.d().valorUnico(QStringLiteral("SELECT CPID FROM CP")).toLongLong();
        // The broker is deleted after the emission and before the correction loads.
        c.d().ejecutar(QStringLiteral("DELETE FROM Corredores WHERE CorredorID = ?"), {c.m.claves[ListaCP::Corredor]});
        const auto correccion = c.editor(cpid);
        QVERIFY(correccion->chkSinFecha->isChecked());
        QVERIFY(!correccion->dtpFecha->isEnabled());
        // A deleted party is loaded as an empty list and an empty CUIT, while the other parties
        // load normally.
        QCOMPARE(correccion->cmbCorredor->currentText(), QString());
        QCOMPARE(correccion->edtCUIT_Corredor->text(), QString());
        QCOMPARE(correccion->cmbIntermediario->currentText(), kIntermediario);
        // Still two records after the correction has loaded.
        QCOMPARE(c.prompts.registros.size(), 2);
    }

    // "Copiar CP": the chosen waybill's parties, places, grain and harvest; the CTG, the number,
    // the weights, the driver and the plates stay as they were.
    void copia()
    {
        Caso c;
        // The stored waybill uses up the free blank, so the next blank becomes current.
        c.guardada(c.m.completa());
        const qint64 otro = c.e.agregarBlanco(archivoDe(c.d(), c.m.blancoLibre), QStringLiteral("553000012399"));
        ponerImagenes(c.d(), otro);
        const auto v = c.editor();
        // The blank added just above is now the current one.
        QCOMPARE(v->blancoActual(), otro);
        v->edtCTG->setText(QStringLiteral("87654321"));
        v->edtPesoBruto->setText(QStringLiteral("100"));
        v->edtCamion->setText(QStringLiteral("ZZZ999"));
        QString titulo;
        alAbrirse<TFReportes>([&](TFReportes* r) {
            titulo = r->windowTitle();
            // No row is chosen, so the browser's current row, the only stored waybill, is copied.
            r->butSeleccionarClick();
        });
        v->butCopiarCP->click();
        QCOMPARE(titulo, QStringLiteral("Seleccione la carta de porte a copiar"));
        QCOMPARE(v->cmbIntermediario->currentText(), kIntermediario);
        QCOMPARE(v->edtCUIT_Destino->text(), QStringLiteral("23-12345678-9"));
        QCOMPARE(v->cmbDireccionDestino->currentText(), kLugarDestino);
        QCOMPARE(v->edtProcedenciaProvincia->text(), QStringLiteral("CORDOBA"));
        QCOMPARE(v->cmbGrano->currentText(), kGrano);
        QCOMPARE(v->edtCosecha->text(), QStringLiteral("2011/2012"));
        // The load date is copied too, 5 March 2012.
        QCOMPARE(v->dtpFecha->date(), QDate(2012, 3, 5));
        QCOMPARE(v->edtCTG->text(), QStringLiteral("87654321"));
        QCOMPARE(v->cmbCPNumero->currentText(), QStringLiteral("553000012399"));
        QCOMPARE(v->edtPesoBruto->text(), QStringLiteral("100"));
        // The driver list stays as it was before the copy, which here is empty.
        QCOMPARE(v->cmbChofer->currentText(), QString());
        QCOMPARE(v->edtCamion->text(), QStringLiteral("ZZZ999"));
        QCOMPARE(c.e.contar(QStringLiteral("CP")), 1);
    }

    // The preview: its four pages and nothing but zoom, pages and "Cerrar"; nothing stored.
    void vistaPrevia()
    {
        Caso c;
        const auto v = c.editor();
        llenar(*v, c.m.completa());
        QStringList vistos;
        const auto visto = alAbrirse<TFVistaPrevia>([&](TFVistaPrevia* p) {
            // Pages are counted from 0, so page 3 after "last" means four pages.
            p->butUltima->click();
            vistos << QString::number(p->pagina()) << (p->butImprimir->isHidden() ? "" : "imprimir")
                   << (p->butExportar->isHidden() ? "" : "exportar");
            p->butCerrar->click();
        });
        v->butVistaPrevia->click();
        QVERIFY(*visto);
        // Print and export are hidden in this preview.
        QCOMPARE(vistos, (QStringList{"3", "", ""}));
        QCOMPARE(c.e.contar(QStringLiteral("CP")), 0);
        // Still only the row that was processed beforehand, so the preview marked no blank.
        QCOMPARE(c.e.contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoProcesada <> FALSE")), 1);
    }

    // "DDJJ Fumigantes": the Córdoba question only for an origin in "CORDOBA", a preview with
    // print and export; nothing stored, nothing changed in the editor.
    void ddjj_data()
    {
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<int>("preguntas");
        QTest::newRow("Córdoba, sí") << "CORDOBA" << true << 1;
        QTest::newRow("Córdoba, no") << "CORDOBA" << false << 1;
        // The comparison is exact, so the accented "CÓRDOBA" asks no question.
        QTest::newRow("con acento") << "CÓRDOBA" << true << 0;
        QTest::newRow("Santa Fe") << "SANTA FE" << true << 0;
    }
    void ddjj()
    {
        QFETCH(QString, provincia);
        QFETCH(bool, respuesta);
        QFETCH(int, preguntas);
        Caso c;
        const auto v = c.editor();
        llenar(*v, c.m.completa());
        v->edtProcedenciaProvincia->setText(provincia);
        const DatosCP antes = v->datos();
        c.prompts.respuestas << respuesta;
        QStringList vistos;
        alAbrirse<TFVistaPrevia>([&](TFVistaPrevia* p) {
            vistos << p->windowTitle() << (p->butImprimir->isHidden() ? "" : "imprimir")
                   << (p->butExportar->isHidden() ? "" : "exportar");
            p->butCerrar->click();
        });
        v->butDDJJ->click();
        // Unlike the waybill preview, the declaration's preview offers print and export.
        QCOMPARE(vistos, (QStringList{"Declaración Jurada", "imprimir", "exportar"}));
        QCOMPARE(c.prompts.registros.size(), preguntas);
        if (preguntas)
            QCOMPARE(c.prompts.ultimoTexto(),
                     QStringLiteral("La procedencia de la mercadería es Córdoba, desea la DDJJ con los logos de la provincia?"));
        // Producing the declaration leaves every datum in the editor unchanged.
        QCOMPARE(describir(v->datos()), describir(antes));
        QCOMPARE(c.e.contar(QStringLiteral("CP")), 0);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot.
QTEST_MAIN(TstNuevaCP)
#include "tst_nuevacp.moc"
