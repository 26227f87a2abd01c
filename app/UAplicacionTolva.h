#pragma once
#include <QApplication>
#include <QTranslator>

class Prompts;

// The application-wide error display: a failure that escapes a user action ends that
// action, the cursor comes back, the text is shown in a message box and the program goes on.
// Handlers reach it through ejecutarAccion (app/UAccion.h); notify() is the last guard.
class AplicacionTolva : public QApplication {
    Q_OBJECT
public:
    AplicacionTolva(int& argc, char** argv);
    // What every window shares: Qt's own dialogs in Spanish and the type that the fixed
    // sizes are made for. No display name is set: the window system would append it to
    // every window's caption.
    void prepararVentanas();
    void setPrompts(Prompts* prompts) { prompts_ = prompts; }
    bool notify(QObject* receptor, QEvent* evento) override;

    // Shows the failure of a user action with the application's prompts (a warning on the
    // log when there is no Tolva application or no prompts, as in some tests).
    static void mostrarFalla(const QString& texto);

private:
    Prompts* prompts_ = nullptr;
    QTranslator traduccionQt_;
};
