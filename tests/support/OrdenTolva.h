#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What an order of the program printed and how it ended.
struct SalidaTolva {
    int codigo = -1;   // -1 when the program hung or crashed
    QString out;
    QString err;
};

// The program built beside the tests (TOLVA_BUILD/app/tolva).
QString programaTolva();

// Runs the program with an order and waits for it. `envoltorio` is a program that runs it
// (the memory checker), none by default.
SalidaTolva ejecutarTolva(const QStringList& argumentos,
                          const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment(),
                          const QStringList& envoltorio = {});
