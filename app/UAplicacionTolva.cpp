/*
 * Turns failures into messages. fallaDe runs a piece of work and returns the text of a TolvaError
 * or of any other std::exception. ejecutarAccion shows that text for a user action, and notify
 * wraps each delivered event the same way as the last guard. The text goes to the prompts given to
 * setPrompts, or to the log when there are none.
 */
#include "app/UAplicacionTolva.h"

#include "app/UAccion.h"
#include "data/MostrarError.h"
#include "data/Prompts.h"
#include "data/TolvaError.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>

AplicacionTolva::AplicacionTolva(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void AplicacionTolva::prepararVentanas()
{
    // If the Spanish Qt translation is not found, Qt's dialogs stay in their default language and
    // nothing fails.
    if (traduccionQt_.load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&traduccionQt_);
    setFont(QFont(QStringLiteral("Arial"), 8));
}

namespace {

// The text of a failure; empty when the work ended normally.
QString fallaDe(const std::function<void()>& trabajo)
{
    try {
        trabajo();
    } catch (const TolvaError& error) {
        return error.texto();
    } catch (const std::exception& error) {
        // Exceptions of other types are not caught here.
        return QStringLiteral("Error inesperado: %1").arg(QString::fromLocal8Bit(error.what()));
    }
    return {};
}

} // namespace

void AplicacionTolva::mostrarFalla(const QString& texto)
{
    // qobject_cast gives null when the running application is not an AplicacionTolva, e.g. a plain
    // QApplication.
    auto* aplicacion = qobject_cast<AplicacionTolva*>(QCoreApplication::instance());
    if (aplicacion && aplicacion->prompts_)
        mostrarError(*aplicacion->prompts_, texto);
    else
        qWarning("%s", qPrintable(texto));
}

bool AplicacionTolva::notify(QObject* receptor, QEvent* evento)
{
    bool resultado = false;
    const QString texto = fallaDe([&] { resultado = QApplication::notify(receptor, evento); });
    if (texto.isEmpty())
        return resultado;
    mostrarFalla(texto);
    // A delivery that failed reports the event as not handled.
    return false;
}

void ejecutarAccion(const std::function<void()>& accion)
{
    const QString texto = fallaDe(accion);
    if (!texto.isEmpty())
        AplicacionTolva::mostrarFalla(texto);
}
