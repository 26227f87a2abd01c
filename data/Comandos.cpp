#include "data/Comandos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

namespace {

QString citado(const QString& argumento)
{
    if (!argumento.isEmpty() && !argumento.contains(QLatin1Char(' ')) && !argumento.contains(QLatin1Char('"')))
        return argumento;
    QString texto = argumento;
    texto.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

} // namespace

ResultadoComando GetDosOutput(const QString& programa, const QStringList& argumentos, const QString& carpetaTrabajo,
                              const QString& archivoSalida)
{
    ResultadoComando resultado;
    QProcess proceso;
    proceso.setStandardInputFile(QProcess::nullDevice());
    if (archivoSalida.isEmpty()) {
        proceso.setProcessChannelMode(QProcess::MergedChannels);
    } else {
        // Checked here: QProcess would only say that the program failed to start.
        QFile salida(archivoSalida);
        if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            resultado.error = QStringLiteral("No se pudo escribir el archivo %1: %2")
                                  .arg(QDir::toNativeSeparators(archivoSalida), salida.errorString());
            return resultado;
        }
        salida.close();
        proceso.setStandardOutputFile(archivoSalida, QIODevice::Truncate);
        proceso.setReadChannel(QProcess::StandardError);
    }
    if (!carpetaTrabajo.isEmpty())
        proceso.setWorkingDirectory(carpetaTrabajo);
    proceso.start(programa, argumentos, QIODevice::ReadOnly);
    if (!proceso.waitForStarted(-1)) {
        resultado.error = QStringLiteral("No se pudo ejecutar %1 (%2).")
                              .arg(QFileInfo(programa).baseName(), QDir::toNativeSeparators(programa));
        return resultado;
    }
    resultado.iniciado = true;

    // With a GUI the windows keep repainting while the tool runs; user input stays blocked.
    const bool conVentanas = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    QByteArray bytes;
    while (!proceso.waitForFinished(conVentanas ? 30 : -1)) {
        if (proceso.state() == QProcess::NotRunning)
            break;
        bytes += proceso.readAll();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    bytes += proceso.readAll();
    resultado.salida = QString::fromLocal8Bit(bytes);
    resultado.codigoSalida = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    return resultado;
}

QString lineaDeComando(const QString& programa, const QStringList& argumentos)
{
    QStringList partes{citado(programa)};
    for (const QString& argumento : argumentos)
        partes << citado(argumento);
    return partes.join(QLatin1Char(' '));
}
