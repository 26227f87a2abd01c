#pragma once
#include <QString>

// Where the database of a data folder is: the file "ADODB/cp.mdb" under it, or the office
// server that "tolva servidor" recorded there ("servidor.txt", one line: the server's URI,
// never a password). The environment variable TOLVA_BASE overrides both for one run: a
// postgresql:// URI, or "local" for the file.
namespace UbicacionBase {

// The address to connect to: the file's path or the server's URI. Throws TolvaError when
// TOLVA_BASE or the record holds something else.
QString direccion(const QString& carpetaDatos);
QString archivoLocal(const QString& carpetaDatos);

// Records the server (a URI without a password: libpq reads it from ~/.pgpass or
// PGPASSWORD) for the next runs; the file is replaced only once complete. Throws TolvaError.
void registrarServidor(const QString& carpetaDatos, const QString& uri);
// Back to the file of the data folder. Throws TolvaError when the record cannot be removed.
void registrarLocal(const QString& carpetaDatos);
// The reason why a URI may not be recorded (it carries a password); empty when it may.
QString problemaRegistro(const QString& uri);

} // namespace UbicacionBase
