#pragma once
#include <QApplication>
#include <QTranslator>

class Prompts;

// The application-wide error display: a failure that escapes a user action ends that
// action, the cursor comes back, the text is shown in a message box and the program goes on.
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

private:
    Prompts* prompts_ = nullptr;
    QTranslator traduccionQt_;
};
