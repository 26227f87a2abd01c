/*
 * Starts the built program as a child process with the given environment, optionally with a
 * wrapper command in front, and gathers its exit code and both output streams as UTF-8 text.
 */
#include "support/OrdenTolva.h"

#include <QProcess>

QString programaTolva()
{
    return qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva");
}

SalidaTolva ejecutarTolva(const QStringList& argumentos, const QProcessEnvironment& entorno,
                          const QStringList& envoltorio)
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    if (envoltorio.isEmpty())
        proceso.start(programaTolva(), argumentos);
    else
        proceso.start(envoltorio.first(), envoltorio.mid(1) + QStringList{programaTolva()} + argumentos);
    // A run that takes more than two minutes, or that ends by a crash or signal, reports code -1,
    // but whatever output it wrote is still returned.
    const bool termino = proceso.waitForFinished(120000) && proceso.exitStatus() == QProcess::NormalExit;
    return {termino ? proceso.exitCode() : -1, QString::fromUtf8(proceso.readAllStandardOutput()),
            QString::fromUtf8(proceso.readAllStandardError())};
}
