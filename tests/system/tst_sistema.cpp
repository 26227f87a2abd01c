/*
 * Qt Test suite for the system window `TFSistema`, which is always built on top of a `TFMain` main
 * window. `init` creates a fresh test environment and a scripted `PromptsGuion`, adds one holder,
 * and shows the main window. `cleanup` tears them down in reverse order. The tests drive the
 * window's slots directly or through clicks, and read back what was recorded in the prompts. They
 * check the layout, the table list, print quality stored through `Estado`, the about box, closing,
 * opening as a modal from the main window, and a backup and restore round trip.
 */
#include "app/UMain.h"
#include "data/Estado.h"
#include "data/datamodule.h"
#include "masterdata/UAdministrarTablas.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"
#include "system/CopiaSeguridad.h"
#include "system/USistema.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TstSistema : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> e;
    // Stands in for every dialog: it queues answers and file names for the code under test and
    // records each message shown, so tests compare `registros` instead of seeing windows.
    std::unique_ptr<PromptsGuion> prompts;
    // Built from the environment's data module and the prompts, so `cleanup` resets it before `e`.
    std::unique_ptr<TFMain> principal;

    // Returns the main window's holder combo items in display order, so a whole reloaded list can
    // be compared in one `QCOMPARE`.
    QStringList titularesDelPrincipal() const
    {
        QStringList lista;
        for (int i = 0; i < principal->cmbTitulares->count(); ++i)
            lista << principal->cmbTitulares->itemText(i);
        return lista;
    }

private slots:
    void init()
    {
        e = std::make_unique<EntornoPrueba>();
        prompts = std::make_unique<PromptsGuion>();
        // Quotes and a semicolon in the name check that it comes back unchanged after backup and
        // restore, as compared at the end of `copiaDesdeLaVentana`.
        e->agregarTitular(QStringLiteral("Acopio \"El Trébol\"; S.A."));
        principal = std::make_unique<TFMain>(e->d(), *prompts);
        // The main window must report a successful start, or every test that uses it is
        // meaningless.
        QVERIFY(principal->FormShow());
        // Drops messages from the main window's start, so each test counts only the prompts it
        // causes.
        prompts->registros.clear();
    }
    void cleanup()
    {
        // Reverse order of creation: the main window goes before the environment it was built
        // from.
        principal.reset();
        e.reset();
    }

    // One row per button: caption, geometry and visibility. `botUSUARIOS` and `butServidor` are
    // expected hidden; `butServidor` would overlap `butGuardar` (y 171 against 173) if it were
    // shown.
    void disposicion_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QRect>("lugar");
        QTest::addColumn<bool>("visible");
        QTest::newRow("butRegistrar") << "butRegistrar" << "Registrar nuevo Titular" << QRect(24, 8, 169, 25) << true;
        QTest::newRow("Button1") << "Button1" << "Administrar titulares" << QRect(224, 8, 169, 25) << true;
        QTest::newRow("Button5") << "Button5" << "Administrar tabla" << QRect(224, 62, 169, 25) << true;
        QTest::newRow("botUSUARIOS") << "botUSUARIOS" << "Administrar usuarios" << QRect(224, 126, 169, 25) << false;
        QTest::newRow("butServidor") << "butServidor" << "Seleccionar servidor" << QRect(24, 171, 169, 25) << false;
        QTest::newRow("butGuardar") << "butGuardar" << "Guardar copia de seguridad" << QRect(24, 173, 169, 25) << true;
        QTest::newRow("butRecuperar") << "butRecuperar" << "Recuperar copia de seguridad" << QRect(224, 173, 169, 25)
                                      << true;
        QTest::newRow("butAcerca") << "butAcerca" << "Acerca de Tolva" << QRect(24, 210, 169, 25) << true;
        QTest::newRow("Button4") << "Button4" << "Salir" << QRect(224, 210, 169, 25) << true;
    }
    void disposicion()
    {
        QFETCH(QString, control);
        QFETCH(QString, texto);
        QFETCH(QRect, lugar);
        QFETCH(bool, visible);
        // Shown and exposed first, because a child widget's `isVisible` is false while its window
        // is hidden, which would make every visibility check fail.
        TFSistema sistema(*principal);
        sistema.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sistema));
        // Maps each row name to its member, so a single table row selects one button. An unknown
        // name yields nullptr, which the next check catches.
        const QHash<QString, QPushButton*> botones{
            {"butRegistrar", sistema.butRegistrar}, {"Button1", sistema.Button1},   {"Button5", sistema.Button5},
            {"botUSUARIOS", sistema.botUSUARIOS},   {"butServidor", sistema.butServidor},
            {"butGuardar", sistema.butGuardar},     {"butRecuperar", sistema.butRecuperar},
            {"butAcerca", sistema.butAcerca},       {"Button4", sistema.Button4}};
        QPushButton* boton = botones.value(control);
        QVERIFY(boton);
        QCOMPARE(boton->text(), texto);
        QCOMPARE(boton->geometry(), lugar);
        QCOMPARE(boton->isVisible(), visible);
        // The window-level checks repeat on every row, so each row also confirms title, size,
        // group captions and the hidden progress bar.
        QCOMPARE(sistema.windowTitle(), QStringLiteral("Sistema"));
        QCOMPARE(sistema.size(), QSize(416, 261));
        QCOMPARE(sistema.grpTablas->title(), QStringLiteral(" Tablas "));
        QCOMPARE(sistema.grpCalidad->title(), QStringLiteral("Calidad de impresión"));
        QVERIFY(!sistema.AbMeter2->isVisible());
    }

    // The table list holds the fourteen tables and starts on the first one every time.
    void listaDeTablas()
    {
        // Two passes: the first changes the selection to 5, and the second, a new window, must
        // still start at index 0 with the same fourteen items.
        for (int vez = 0; vez < 2; ++vez) {
            TFSistema sistema(*principal);
            QCOMPARE(sistema.cmbTablas->count(), 14);
            QCOMPARE(sistema.cmbTablas->currentIndex(), 0);
            QCOMPARE(sistema.cmbTablas->currentText(), QStringLiteral("Intermediarios"));
            QCOMPARE(sistema.cmbTablas->itemText(13), QStringLiteral("Localidades"));
            QCOMPARE(sistema.cmbTablas->maxVisibleItems(), 14);
            // The items follow `descriptoresTablas` one for one, in the same order.
            for (int i = 0; i < 14; ++i)
                QCOMPARE(sistema.cmbTablas->itemText(i), descriptoresTablas().at(i).titulo);
            sistema.cmbTablas->setCurrentIndex(5);
        }
    }

    // The print quality shows what was stored last and stores every change.
    void calidadDeImpresion()
    {
        // Stores DPI index 1 before any window opens, so the combo must pick it up from stored
        // state.
        Estado::escribir(e->d(), {{QStringLiteral("EstadoDPI"), 1}});
        {
            TFSistema sistema(*principal);
            sistema.FormShow();
            QCOMPARE(sistema.cmbDPI->count(), 2);
            QCOMPARE(sistema.cmbDPI->itemText(0), QStringLiteral("300 dpi"));
            QCOMPARE(sistema.cmbDPI->itemText(1), QStringLiteral("600 dpi"));
            QCOMPARE(sistema.cmbDPI->currentIndex(), 1);
            QCOMPARE(Estado::leer(e->d()).dpi, 1);   // opening the window writes nothing
            // Changing the combo alone must write the state: the new index 0 reads back at once,
            // before the window closes.
            sistema.cmbDPI->setCurrentIndex(0);
            QCOMPARE(Estado::leer(e->d()).dpi, 0);
        }
        // A second window, opened only with `show` after the first is destroyed, must start on the
        // index 0 written before.
        TFSistema otra(*principal);
        otra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&otra));
        QCOMPARE(otra.cmbDPI->currentIndex(), 0);
    }

    void acercaDe()
    {
        TFSistema sistema(*principal);
        // Calls the slot directly, and exactly one informational message with this title and text
        // must be recorded.
        sistema.butAcercaClick();
        QCOMPARE(prompts->registros.size(), 1);
        QCOMPARE(prompts->registros.at(0).titulo, QStringLiteral("Acerca de Tolva"));
        QCOMPARE(prompts->registros.at(0).texto,
                 QStringLiteral("Tolva 3 - Administrador de Cartas de Porte\nVersión 3.2.0"));
        QCOMPARE(prompts->registros.at(0).icono, Prompts::Icono::Informacion);
    }

    void salir()
    {
        TFSistema sistema(*principal);
        sistema.show();
        // A real mouse click on Salir must hide the dialog with a Rejected result.
        QTest::mouseClick(sistema.Button4, Qt::LeftButton);
        QVERIFY(!sistema.isVisible());
        QCOMPARE(sistema.result(), int(QDialog::Rejected));
    }

    // The main window opens the system window modally, with the about caption set.
    void abiertaDesdeElPrincipal()
    {
        QVERIFY(principal->butSistema->isEnabled());
        QString titulo;
        QString acerca;
        bool modal = false;
        // The values are compared after `butSistemaClick` returns, so this zero-delay timer must
        // fire while the modal window is open inside that call. It records the title, caption and
        // modality, then clicks Salir to end it. If no `TFSistema` is the active modal widget, it
        // does nothing and the comparisons fail.
        QTimer::singleShot(0, this, [&] {
            auto* sistema = qobject_cast<TFSistema*>(QApplication::activeModalWidget());
            if (!sistema)
                return;
            titulo = sistema->windowTitle();
            acerca = sistema->butAcerca->text();
            modal = sistema->isModal();
            sistema->Button4->click();
        });
        principal->butSistemaClick(Qt::NoModifier);
        QCOMPARE(titulo, QStringLiteral("Sistema"));
        QCOMPARE(acerca, QStringLiteral("Acerca de Tolva"));
        QVERIFY(modal);
    }

    // Backup and restore from the window: the main window is reconnected and its lists
    // reloaded; the busy sign is hidden at the end.
    void copiaDesdeLaVentana()
    {
        // The backup file lives in a temporary directory that is removed when the test ends.
        QTemporaryDir afuera;
        const QString ruta = afuera.filePath(QStringLiteral("copia.tolva"));
        TFSistema sistema(*principal);
        sistema.show();
        // Queued as the answer to the save-file dialog.
        prompts->archivosGuardar << ruta;
        sistema.butGuardarClick();
        QCOMPARE(prompts->textos(), QStringList{kCopiaFinalizada});
        QVERIFY(QFileInfo::exists(ruta));
        QVERIFY(!sistema.AbMeter2->isVisible());
        // The data module must still be connected after the backup.
        QVERIFY(e->d().conectado());

        // A holder added after the backup, which the restore must make disappear again.
        e->agregarTitular(QStringLiteral("Agregado después"));
        principal->ActualizaTitulares();
        QVERIFY(titularesDelPrincipal().contains(QStringLiteral("Agregado después")));

        prompts->registros.clear();
        // Both confirmations of the restore are answered yes, and the open-file dialog gets the
        // backup written above.
        prompts->respuestas = {true, true};
        prompts->archivosAbrir = {{ruta}};
        sistema.butRecuperarClick();
        QCOMPARE(prompts->ultimoTexto(), kCopiaRecuperada);
        QVERIFY(e->d().conectado());
        QCOMPARE(titularesDelPrincipal(), (QStringList{"Todos", "Acopio \"El Trébol\"; S.A."}));
        QVERIFY(!sistema.AbMeter2->isVisible());
        // The system window stays open after the restore.
        QVERIFY(sistema.isVisible());
    }
};

QTEST_MAIN(TstSistema)
#include "tst_sistema.moc"
