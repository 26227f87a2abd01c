/*
 * Runs the waybill import from the main window. importarDesdeVentana builds, in this order, an
 * input block over the window, a view that passes the import's holder, status, progress and
 * batch-list calls on to Principal, and the ImportarCP itself, then runs ejecutar. Destruction
 * goes the other way: first the import, then the view, which takes its progress bar off the status
 * bar, then the block, which drains the input queued meanwhile before it lets input through again.
 */
#include "import/UImportarVentana.h"

#include "app/UPrincipal.h"
#include "data/Estado.h"
#include "import/ImportarCP.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

namespace {

// Swallows the user's input to the main window while the import runs; dialogs opened
// by the import (its questions) still get theirs.
class BloqueoEntrada : public QObject {
public:
    // The filter sits on the application object, so it sees the events of every object in the
    // program, not only those of the window.
    explicit BloqueoEntrada(QWidget* ventana) : ventana_(ventana)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // The queue is drained while the filter is still installed, so the clicks and keys queued
    // during the import reach eventFilter and are swallowed. Removing the filter first would
    // deliver them to the window.
    ~BloqueoEntrada() override
    {
        // Input queued during the import is delivered here, and dropped.
        QCoreApplication::processEvents();
        QCoreApplication::instance()->removeEventFilter(this);
    }

    // Consumes (returns true) only mouse, key, wheel and shortcut events aimed at a widget whose
    // top-level window is the blocked one. A dialog opened by the import is a window of its own,
    // so its input passes, and so does every event aimed at a non-widget object.
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: {
            auto* widget = qobject_cast<QWidget*>(objeto);
            return widget && widget->window() == ventana_;
        }
        default:
            return false;
        }
    }

private:
    QWidget* ventana_;
};

// Each call goes straight to Principal. The progress bar is made on the first progreso and belongs
// to this object until terminar.
class VistaVentana : public VistaImportar {
public:
    explicit VistaVentana(Principal& p) : p_(p) {}
    // Calling terminar here takes the bar off even when ejecutar ends by throwing.
    ~VistaVentana() override { terminar(); }

    qint64 titularActual() override { return p_.titularActual(); }
    // The holder filter is read from the settings row on every call, not kept.
    QString filtroTitular() override { return Estado::leer(p_.datos()).titular; }
    void seleccionarTitular(const QString& nombre) override { p_.seleccionarTitular(nombre); }
    void faltaTitular() override { p_.pedirTitular(); }

    // The repaint and the event pass, with user input excluded, let the text show while the import
    // works inside this same call.
    void estado(const QString& texto) override
    {
        p_.mostrarEstado(texto);
        p_.barraEstado()->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    void progreso(int blanco, int blancos, int archivo, int archivos) override
    {
        if (!barra_) {
            barra_ = new QProgressBar;
            barra_->setMaximumWidth(360);
            barra_->setTextVisible(true);
            p_.barraEstado()->addPermanentWidget(barra_);
        }
        // The maximum is at least 1, so a file whose blanks are not counted yet (blancos 0) gets
        // the range 0..1 and the text "Archivo 2 de 3". Blank 3 of 10 of file 1 of 2 shows "Carta
        // de Porte 3 de 10 - archivo 1 de 2".
        barra_->setRange(0, std::max(blancos, 1));
        barra_->setValue(blanco);
        barra_->setFormat(blancos > 0
                              ? QStringLiteral("Carta de Porte %1 de %2 - archivo %3 de %4")
                                    .arg(blanco).arg(blancos).arg(archivo).arg(archivos)
                              : QStringLiteral("Archivo %1 de %2").arg(archivo).arg(archivos));
        barra_->show();
        barra_->repaint();
    }

    void refrescarArchivos() override { p_.archivosCambiados(); }

    void terminar() override
    {
        // Nulling the pointer makes a second call do nothing, as when the destructor runs after
        // the import already called terminar.
        if (barra_) {
            p_.barraEstado()->removeWidget(barra_);
            delete barra_;
            barra_ = nullptr;
        }
    }

private:
    Principal& p_;
    QProgressBar* barra_ = nullptr;
};

} // namespace

bool importarDesdeVentana(Principal& principal)
{
    BloqueoEntrada bloqueo(principal.ventana());
    VistaVentana vista(principal);
    ImportarCP importar(principal.datos(), principal.prompts(), vista, principal.carpetaDatos());
    return importar.ejecutar();
}
