#pragma once
#include <QString>

class Prompts;

class Td;

// The server folder of a network installation, recorded in "lan.txt" in the data folder,
// and the office's database server that the workstations share.
namespace Servidor {

// "Seleccionar servidor": the folder dialog, the confirmation and the record. Returns the
// chosen folder; empty when the user cancelled.
QString SeleccionarServidor(Prompts& prompts, const QString& carpetaDatos);

// Writes the folder as the only line of "lan.txt" (the file is replaced only once it is
// complete). Throws TolvaError when it cannot be written.
void registrar(const QString& carpetaDatos, const QString& carpeta);

// "tolva servidor URI": connects to the server's database through `d` and records it for
// the next runs of this data folder, only when it is Tolva's (brought up to date) or empty
// (then it gets the schema and the provinces). Throws TolvaError with the reason and
// records nothing when the server cannot be reached, holds another program's tables or
// the URI carries a password.
void elegirBase(Td& d, const QString& carpetaDatos, const QString& uri);
// "tolva servidor --local": back to the database file of the data folder.
void elegirLocal(const QString& carpetaDatos);

} // namespace Servidor
