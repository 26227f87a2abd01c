#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class Prompts;
class Td;

// Backup of the whole database into one zip file (extension "tolva", one entry "cp.mdb"
// without folder) and its restore. The system window and the command line both use it:
// it talks to the user only through Prompts and reconnects through the callback it is given
// (the main window's Conectar, or a plain connect on the command line).
//
// On an office server the archive is the same: a database file made of every row of the
// server, keys kept; its restore replaces the server's rows in one transaction.
//
// The restore never puts anything in place of the database before the extracted copy has
// been checked: it is written to a file of its own inside the database folder, opened as a
// database, checked for Tolva's tables, and only then moved over "cp.mdb". Entries with
// folder parts or ".." are never written anywhere.
class CopiaSeguridad {
public:
    // Reconnects the database and reloads what depends on it; false when the program
    // cannot go on (the reason has been shown).
    using Reconectar = std::function<bool()>;
    // Shown at the start of the work (true) and hidden at its end (false).
    using Ocupado = std::function<void(bool)>;

    CopiaSeguridad(Td& d, Prompts& prompts, QString carpetaDatos, Reconectar reconectar);

    void setOcupado(Ocupado ocupado) { ocupado_ = std::move(ocupado); }

    // "Guardar copia de seguridad": without a file, asks for one with the save dialog;
    // with one (the command line), asks before replacing an existing file. True when the
    // backup was written. A failure (a folder that cannot be written, a full disk, a database
    // that cannot be read) throws TolvaError after the database has been reconnected, and an
    // existing file of that name is left byte for byte as it was.
    bool Guardar(const QString& destino = {});

    // "Recuperar copia de seguridad": the two questions and, without a file, the open
    // dialog between them. True when the database was replaced by the copy. An archive
    // that is not a Tolva backup leaves the database untouched and says so.
    bool Recuperar(const QString& archivo = {});

    // Whether the last reconnection failed (the program cannot go on).
    bool conexionPerdida() const { return conexionPerdida_; }

    QString archivoBase() const;

    // Writes the zip file of the database file (the database must not be in use by this
    // program) and reads it back whole. Throws TolvaError on failure; no file is left.
    static void comprimirBase(const QString& base, const QString& zip);
    // Copies a backup archive over the file destino: written beside it, read back and
    // compared with the archive, then moved over the old file in one step. Throws TolvaError
    // with the reason on failure; the old file stays as it was and nothing is left beside it. A
    // replaced backup keeps the old file's permissions.
    static void copiarArchivo(const QString& zip, const QString& destino);
    // Extracts the database entry of a backup into destino and checks it. Returns false
    // (destino removed) when the archive is not a Tolva backup, an entry longer than its
    // declared size included (extraction stops there); throws TolvaError when destino cannot
    // be written or its disk has less room than the declared size (nothing is written then).
    static bool extraerBase(const QString& zip, const QString& destino);
    // Whether the file opens as a database holding Tolva's tables.
    static bool esBaseTolva(const QString& archivo);
    // The tables that a Tolva database holds.
    static const QStringList& tablasTolva();

private:
    bool guardarEn(const QString& destino);
    bool recuperarDe(const QString& archivo);
    // On a server: the archive holds a database file made of every row, read at one moment;
    // the restore replaces every row in one transaction.
    bool guardarServidorEn(const QString& destino);
    // Runs the work under the wait cursor and the busy notice, then reconnects on every
    // path; rethrows the work's failure.
    void conReconexion(const std::function<void()>& trabajo);
    // The end of a restore: nothing more when the connection was lost, else the message of
    // a bad archive (false) or of the restored copy (true).
    bool informarRecuperacion(bool valida);
    // Whether the data folder's database is a file (not a server's).
    bool enArchivo() const;
    bool recuperarEnServidor(const QString& archivo);
    bool reconectar();
    // The same with the database closed during the work.
    void conBaseCerrada(const std::function<void()>& trabajo);

    Td& d_;
    Prompts& prompts_;
    QString carpetaDatos_;
    Reconectar reconectar_;
    Ocupado ocupado_;
    bool conexionPerdida_ = false;
};

extern const QString kCopiaFinalizada;
extern const QString kCopiaRecuperada;
extern const QString kCopiaNoValida;
extern const QString kPreguntaRecuperar;
extern const QString kPreguntaConfirmaRecuperar;
extern const QString kFiltroCopia;
// %1 the database file.
extern const QString kRecuperarSoloLectura;
// %1 the size of the database in the backup, %2 the free space of the data folder's disk.
extern const QString kSinEspacioRecuperar;
