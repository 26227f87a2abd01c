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
    // With an output file: when it could not be written in full, why (a sentence for the
    // user). The program's output in the file is then incomplete, whatever its exit code.
    QString errorSalida;
};

// Without an output file, standard error is merged into standard output and both,
// interleaved, are the console output `salida`. With one, standard output goes to that
// file (emptied first) and `salida` is what the program wrote on standard error; a file
// that cannot be written is not run at all (`iniciado` false, the reason in `error`).
// The file is written here, from a pipe, with every write checked: a full disk is seen
// by this program (`errorSalida`), not only by the tool, which may not report it.
ResultadoComando GetDosOutput(const QString& programa, const QStringList& argumentos,
                              const QString& carpetaTrabajo = {}, const QString& archivoSalida = {});

// The command as one readable line, for the error log.
QString lineaDeComando(const QString& programa, const QStringList& argumentos);
