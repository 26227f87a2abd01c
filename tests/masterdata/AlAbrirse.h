#pragma once
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Runs an action on the next modal dialog of type T once it shows (the handler under
// test is blocked in its exec() meanwhile). The returned flag tells whether it ran.
// When no such dialog shows within the attempts, nothing runs.
// The search belongs to the application, so that it ends with it when no dialog showed
// before the test ended.
struct BusquedaDialogo : QObject {
    std::function<void(int)> paso;
};

template <class T>
std::shared_ptr<bool> alAbrirse(std::function<void(T*)> accion, int intentos = 300)
{
    auto visto = std::make_shared<bool>(false);
    auto* nueva = new BusquedaDialogo;
    nueva->setParent(qApp);
    const QPointer<BusquedaDialogo> busqueda(nueva);
    nueva->paso = [accion, visto, busqueda](int quedan) {
        auto* dialogo = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialogo && dialogo->isVisible()) {
            *visto = true;
            QPointer<T> vivo(dialogo);
            accion(dialogo);
            // A failed check inside the action leaves the dialog open: close it so the
            // handler under test returns and the failure is reported.
            if (vivo && vivo->isVisible() && QTest::currentTestFailed())
                vivo->reject();
            if (busqueda)
                busqueda->deleteLater();
            return;
        }
        if (quedan > 0 && busqueda)
            QTimer::singleShot(10, busqueda, [busqueda, quedan] { busqueda->paso(quedan - 1); });
        else if (busqueda)
            busqueda->deleteLater();
    };
    QTimer::singleShot(0, nueva, [busqueda, intentos] { busqueda->paso(intentos); });
    return visto;
}
