#pragma once
#include <QString>

class Prompts;
class Td;

// The start-up sequence that the windows and the command line share: the work folder (the
// leftovers of operations that ended without cleaning up removed), the connection to the
// database of the data folder (created when missing, brought up to date), the settings row
// and the holders.
namespace Arranque {

enum class Resultado {
    SinConexion,   // the connection message has been shown
    SinTitular,    // connected, but no holder is registered yet
    Listo,
};

// Throws TolvaError when the work folder cannot be made.
Resultado conectar(Td& d, Prompts& prompts, const QString& carpetaDatos);

// Which database a connected program works on, for the user: "Base de datos local: …" or
// "Base de datos en el servidor …".
QString textoBase(const Td& d);

} // namespace Arranque
