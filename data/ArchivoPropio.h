#pragma once
#include <QString>

#include <memory>

class QLockFile;

// A name in a shared folder that belongs to one operation of one running program: the
// prefix followed by six random letters or digits, guarded by the lock file "<name>.lock",
// which is held as long as the object lives. What the operation makes under that name (a
// file, a folder, a database with its journals "<name>-…") is removed with the lock when
// the object goes. A name whose lock no running program holds is a leftover of a program
// that ended without cleaning up; quitarRestos removes those, and only those.
class ArchivoPropio {
public:
    // Reserves a new name in the folder (made when missing); nothing but the lock is
    // created. Throws TolvaError when the folder cannot be written.
    ArchivoPropio(const QString& carpeta, const QString& prefijo);
    ~ArchivoPropio();
    ArchivoPropio(const ArchivoPropio&) = delete;
    ArchivoPropio& operator=(const ArchivoPropio&) = delete;

    // The full path of the reserved name.
    const QString& ruta() const { return ruta_; }
    // Removes what was made under the name now and keeps the lock; false when something
    // could not be removed.
    bool quitar() const;

    // Removes, in the folder, every leftover of the prefix that no running program holds.
    // What cannot be removed now stays for the next time.
    static void quitarRestos(const QString& carpeta, const QString& prefijo);

private:
    QString ruta_;
    std::unique_ptr<QLockFile> cerrojo_;
};

// The leftovers of every operation of the program in the data folder: the import's work
// folders, the backup's temporary archives, the restore's extracted databases and the
// databases in the making. Run at start-up.
void quitarRestosDeOperaciones(const QString& carpetaDatos);

// The prefixes of the operations' own names.
extern const QString kPrefijoImportacion;       // in CPAUX: the import's work folder
extern const QString kPrefijoCopiaTemporal;     // in CPAUX: the backup's archive in the making
extern const QString kPrefijoBaseRecuperada;    // beside cp.mdb: the restore's extracted database
extern const QString kPrefijoBaseNueva;         // beside cp.mdb: the new database in the making
