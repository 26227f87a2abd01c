#include "app/UAplicacionTolva.h"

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
    if (traduccionQt_.load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&traduccionQt_);
    setFont(QFont(QStringLiteral("Arial"), 8));
}

bool AplicacionTolva::notify(QObject* receptor, QEvent* evento)
{
    QString texto;
    try {
        return QApplication::notify(receptor, evento);
    } catch (const TolvaError& error) {
        texto = error.texto();
    } catch (const std::exception& error) {
        texto = QStringLiteral("Error inesperado: %1").arg(QString::fromLocal8Bit(error.what()));
    }
    if (prompts_)
        mostrarError(*prompts_, texto);
    else
        qWarning("%s", qPrintable(texto));
    return false;
}
