/*
 * Runs an external program through QProcess with an argument list (never a shell) and waits for it
 * to end. In file mode, standard output is copied into a file as it arrives, every write checked,
 * and the copy stops on the first write failure. A polling loop keeps the windows repainting while
 * the tool runs. lineaDeComando only renders the same program and arguments as text for the log;
 * it is not used to run anything.
 */
#include "data/Comandos.h"

#include "data/CursorEspera.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

namespace {

QString citado(const QString& argumento)
{
    // Only a non-empty argument with no blank and no quote is left bare; an empty one becomes ""
    // so it still shows, and a b"c becomes "a b\"c".
    if (!argumento.isEmpty() && !argumento.contains(QLatin1Char(' ')) && !argumento.contains(QLatin1Char('"')))
        return argumento;
    QString texto = argumento;
    texto.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// A full disk (or a file grown past the size the system allows) is said as such.
QString textoEscritura(const QString& archivo, const QString& razon)
{
    const QString nombre = QDir::toNativeSeparators(archivo);
    // QFile only reports an error text, so a full disk is recognised by comparing that text with
    // the system's own wording for ENOSPC and EFBIG.
    if (razon == qt_error_string(ENOSPC) || razon == qt_error_string(EFBIG))
        return QStringLiteral("No hay espacio en el disco para escribir el archivo %1 (%2).").arg(nombre, razon);
    return QStringLiteral("No se pudo escribir el archivo %1: %2.").arg(nombre, razon);
}

// A short write is retried for the rest, so that a failure always carries its reason.
bool escribirTodo(QFile& archivo, const QByteArray& datos)
{
    qint64 escritos = 0;
    while (escritos < datos.size()) {
        const qint64 n = archivo.write(datos.constData() + escritos, datos.size() - escritos);
        // A write of zero bytes also ends the loop, so a device that accepts nothing cannot make
        // it spin forever.
        if (n <= 0)
            return false;
        escritos += n;
    }
    return true;
}

} // namespace

ResultadoComando GetDosOutput(const QString& programa, const QStringList& argumentos, const QString& carpetaTrabajo,
                              const QString& archivoSalida)
{
    ResultadoComando resultado;
    QProcess proceso;
    // Standard input is the null device, so a tool that reads input gets end of file at once
    // instead of waiting forever.
    proceso.setStandardInputFile(QProcess::nullDevice());
    const bool aArchivo = !archivoSalida.isEmpty();
    QFile salida(archivoSalida);
    if (!aArchivo) {
        proceso.setProcessChannelMode(QProcess::MergedChannels);
    } else if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        resultado.error = QStringLiteral("No se pudo escribir el archivo %1: %2")
                              .arg(QDir::toNativeSeparators(archivoSalida), salida.errorString());
        return resultado;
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

    QByteArray consola;
    // Drains whatever has arrived. Standard error always goes to the console text. Once
    // errorSalida is set, further standard output is read but no longer written, so only the first
    // failure is reported.
    const auto recoger = [&] {
        if (!aArchivo) {
            consola += proceso.readAll();
            return;
        }
        consola += proceso.readAllStandardError();
        const QByteArray datos = proceso.readAllStandardOutput();
        if (resultado.errorSalida.isEmpty() && !escribirTodo(salida, datos))
            resultado.errorSalida = textoEscritura(archivoSalida, salida.errorString());
    };
    // With a GUI the windows keep repainting while the tool runs; user input stays blocked.
    // With an output file its bytes are written as they come.
    const bool conVentanas = hayInterfazGrafica();
    // The 30 ms timeout makes the loop come round to drain the pipe and repaint; without a GUI and
    // without a file, -1 blocks until the tool ends.
    while (!proceso.waitForFinished(conVentanas || aArchivo ? 30 : -1)) {
        // waitForFinished also returns false when the process has already stopped, so without this
        // check the loop would never end.
        if (proceso.state() == QProcess::NotRunning)
            break;
        recoger();
        if (!resultado.errorSalida.isEmpty()) {
            // The rest of the output has nowhere to go.
            proceso.kill();
            proceso.waitForFinished(-1);
            break;
        }
        if (conVentanas)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A last drain after the process ends picks up the bytes that arrived after the final poll.
    recoger();
    if (aArchivo) {
        salida.close();
        // Closing can still report an error from the last bytes; the reason is taken only when no
        // write has already failed.
        if (resultado.errorSalida.isEmpty() && salida.error() != QFileDevice::NoError)
            resultado.errorSalida = textoEscritura(archivoSalida, salida.errorString());
    }
    resultado.salida = QString::fromLocal8Bit(consola);
    // A crash or a kill gives -1 instead of whatever exit code QProcess holds.
    resultado.codigoSalida = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    return resultado;
}

QString lineaDeComando(const QString& programa, const QStringList& argumentos)
{
    // Each part is quoted the same way as citado, so a path with blanks stays readable as one word
    // in the log.
    QStringList partes{citado(programa)};
    for (const QString& argumento : argumentos)
        partes << citado(argumento);
    return partes.join(QLatin1Char(' '));
}
