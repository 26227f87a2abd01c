#include "app/UAplicacionTolva.h"
#include "app/Cli.h"
#include "app/UPromptsVentanas.h"
#include "app/UMain.h"
#include "data/MostrarError.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "import/zbar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

QStringList argumentosDe(int argc, char** argv)
{
    QStringList lista;
    for (int i = 0; i < argc; ++i)
        lista << QString::fromLocal8Bit(argv[i]);
    return lista;
}

// The offscreen platform wants a private runtime folder; without a desktop session there is
// none, and Qt would say so on stderr at every order that draws.
void asegurarCarpetaEjecucion()
{
#if defined(Q_OS_UNIX)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString carpeta = QDir::tempPath() + QStringLiteral("/tolva-runtime-%1").arg(::getuid());
    QDir().mkdir(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfo info(carpeta);
    if (info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(carpeta));
#endif
}

bool hayPantalla()
{
#if defined(Q_OS_LINUX)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

int ventanas(int argc, char** argv)
{
    AplicacionTolva app(argc, argv);
    app.prepararVentanas();
    PromptsVentanas prompts;
    app.setPrompts(&prompts);
    // The barcode library is loaded before any window exists; without it the program ends.
    try {
        zbar::cargar();
    } catch (const TolvaError& error) {
        prompts.mensaje(QStringLiteral("Error"), error.texto(), Prompts::Icono::Error);
        return 1;
    }
    Td d;
    TFMain FMain(d, prompts);
    prompts.setVentana(&FMain);
    try {
        if (!FMain.FormShow())
            return 1;
    } catch (const TolvaError& error) {
        mostrarError(prompts, error.texto());
        return 1;
    }
    FMain.showMaximized();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList argumentos = argumentosDe(argc, argv);
    if (Cli::pideOrden(argumentos)) {
        // An order that draws a form needs the font database, hence a GUI application; it
        // runs without a display on the offscreen platform.
        std::unique_ptr<QCoreApplication> app;
        if (Cli::ordenDibuja(argumentos)) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            asegurarCarpetaEjecucion();
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        // Every order runs with the barcode library loaded; the help does not need it.
        const QString primero = argumentos.at(1);
        const bool ayuda = primero == QStringLiteral("--help") || primero == QStringLiteral("-h")
            || primero == QStringLiteral("ayuda") || argumentos.contains(QStringLiteral("--help"));
        if (!ayuda) {
            try {
                zbar::cargar();
            } catch (const TolvaError& error) {
                QTextStream(stderr) << error.texto() << Qt::endl;
                return 1;
            }
        }
        return Cli::ejecutar(argumentos);
    }
    if (!hayPantalla()) {
        QTextStream err(stderr);
        err << "No hay una pantalla disponible para abrir las ventanas de Tolva; sin ventanas se pueden usar estas "
               "órdenes:\n\n"
            << Cli::ayuda();
        err.flush();
        return 1;
    }
    return ventanas(argc, argv);
}
