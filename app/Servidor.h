#pragma once
#include <QString>

class Prompts;

// The server folder of a network installation, recorded in "lan.txt" in the data folder.
namespace Servidor {

// "Seleccionar servidor": the folder dialog, the confirmation and the record. Returns the
// chosen folder; empty when the user cancelled.
QString SeleccionarServidor(Prompts& prompts, const QString& carpetaDatos);

// Writes the folder as the only line of "lan.txt" (the file is replaced only once it is
// complete). Throws TolvaError when it cannot be written.
void registrar(const QString& carpetaDatos, const QString& carpeta);

} // namespace Servidor
