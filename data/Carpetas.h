#pragma once
#include <QString>

#include <functional>

class QFile;

namespace Carpetas {

// The application data folder: APPDATA + "/Tolva/" when APPDATA is set, else the
// platform's per-user data folder + "/Tolva/". Always ends with a slash.
QString carpetaDatos();
// The work folder of the import, "CPAUX/" under the data folder.
QString carpetaTrabajo(const QString& carpetaDatos);
// The folder of the program's own executable.
QString carpetaPrograma();
// The user's documents folder.
QString GetMyDocuments();
// Makes the folder with its parents when missing; throws TolvaError when it cannot.
void asegurar(const QString& carpeta);
// Moves a file over another one in one step: the target is then either the old file or
// the complete new one, never a part. False when it could not (errno tells why).
bool reemplazarArchivo(const QString& nuevo, const QString& destino);
// Whether the file is marked read-only: no write permission for anyone in its mode (the
// read-only attribute on Windows), even when the user could write it (an administrator), or
// not writable by this user. False for a file that does not exist.
bool esSoloLectura(const QString& archivo);
// The reason a file could not be written, from the system's code (errno), in the user's
// words for the usual ones; `otro` (or the system's own text) for the rest.
QString motivoEscritura(int codigo, const QString& otro = {});
// Puts a file's written bytes on the disk; false when it could not (a full disk may only
// show here).
bool sincronizar(QFile& archivo);
// A new empty file beside `ruta`, under a name that no other file had, that takes `ruta`'s
// place only through colocar(); otherwise it is removed when the object goes.
class ArchivoJunto {
public:
    // Throws TolvaError with the reason alone when the folder cannot be written.
    explicit ArchivoJunto(const QString& ruta);
    ~ArchivoJunto();
    ArchivoJunto(const ArchivoJunto&) = delete;
    ArchivoJunto& operator=(const ArchivoJunto&) = delete;

    const QString& ruta() const { return ruta_; }
    const QString& temporal() const { return temporal_; }
    // Moves the written file over `ruta` in one step, an old file's permissions kept.
    // Throws TolvaError with the reason alone; `siNoSeMueve` when the system names none.
    void colocar(const QString& siNoSeMueve = {});
    // Leaves the written file under its own name.
    void conservar() { quitar_ = false; }
    // Removes the file now; the reason, saying so when it stays.
    QString quitar(QString razon);

private:
    QString ruta_;
    QString temporal_;
    bool quitar_ = true;
};

// Writes a file all or nothing: `escribir` fills a new empty file made under a name of its
// own beside `ruta`; only once it returns is that file moved over `ruta` in one step, an old
// file's permissions kept. On any failure, `escribir`'s TolvaError included, the new file is
// removed, an old file at `ruta` stays byte for byte, and TolvaError gives the reason alone
// (the caller names the file). `siNoSeMueve` is the reason when the move fails for a cause
// that the system does not name.
void escribirCompleto(const QString& ruta, const std::function<void(const QString& nuevo)>& escribir,
                      const QString& siNoSeMueve = {});
// An external tool: first in the program folder, then on PATH; empty when not found.
QString buscarHerramienta(const QString& nombre);

} // namespace Carpetas
