#pragma once
#include <QString>
#include <QStringList>

// The runner of external tools: a program and its arguments (never a shell), waited for
// until it ends.
struct ResultadoComando {
    bool iniciado = false;   // false when the program could not be started
    int codigoSalida = -1;
    QString salida;          // the console output (see GetDosOutput)
    QString error;           // when not started, why: a sentence for the user
};

// Without an output file, standard error is merged into standard output and both,
// interleaved, are the console output `salida`. With one, standard output goes to that
// file (emptied first) and `salida` is what the program wrote on standard error; a file
// that cannot be written is not run at all (`iniciado` false, the reason in `error`).
ResultadoComando GetDosOutput(const QString& programa, const QStringList& argumentos,
                              const QString& carpetaTrabajo = {}, const QString& archivoSalida = {});

// The command as one readable line, for the error log.
QString lineaDeComando(const QString& programa, const QStringList& argumentos);
