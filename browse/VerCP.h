#pragma once
#include "data/ModeloGrilla.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Consulta;
class Prompts;
class Td;

// The blanks of one batch and the status a user gives a blank: annulled, expired or lost,
// with an observation, or no status again. A blank with a status is no longer offered for
// emission, and its waybill leaves the report list.
namespace VerCP {

extern const QString kMensajeSinArchivos;   // the batch list is empty
extern const QString kMensajeSinEstado;     // "Por favor seleccione el estado"
extern const QString kPreguntaCambio;       // %1: the chosen entry of the status list
extern const QString kMensajeInexistente;   // the blank was deleted meanwhile
extern const QString kMensajeEmitidaMientrasTanto;  // a waybill was emitted on it meanwhile
extern const QString kRotuloObservaciones;  // names the observation in the text checks

// The entries of the status list: "Anulada", "Vencida", "Extraviada", "Borrar estado".
const QStringList& entradasEstado();
constexpr int kBorrarEstado = 3;
// The status code that an entry writes: its index for the first three, -1 for "Borrar estado".
int codigoDeEntrada(int entrada);
// The entry that shows a stored status; -1 (nothing chosen) for none or an unknown code.
int entradaDeCodigo(int codigo);

// The list's columns, in order, with their widths ("Emitida" centred).
const QVector<ColumnaGrilla>& columnas();

// Opens qmyVerCP on the blanks of the batch, in the order of their import.
void abrir(Td& d, qint64 archivoID);

// Whether the batch list has a batch whose blanks can be shown; shows why not when it has none.
bool hayArchivos(const Consulta& archivos, Prompts& prompts);

enum class Cambio {
    SinEstado,      // no entry chosen: the user was asked for one
    Rechazado,      // the observation does not fit its column: the user was told why
    NoConfirmado,   // the user answered No
    Inexistente,    // the blank no longer exists: the user was told, nothing was written
    EmitidaMientrasTanto,  // its emitted mark is no longer the one seen: told, nothing written
    Hecho,
};

// Gives the blank the status of the entry and the observation trimmed of leading and trailing
// blanks, after the user confirms: one UPDATE of both columns, so an empty observation clears
// the stored one. `emitidaVista` is the blank's emitted mark (CPxArchivoProcesada) as the user
// saw it; the change is made only while it still holds.
Cambio cambiarEstado(Td& d, Prompts& prompts, qint64 blancoID, bool emitidaVista, int entrada,
                     const QString& observaciones);

// A blank with a given number and the batch that holds it.
struct Ubicacion {
    qint64 blancoID = -1;
    qint64 archivoID = -1;
    QString archivo;     // the batch's file name
    QString fecha;       // its import date, dd/MM/yyyy
    qint64 titularID = -1;
    QString titular;     // the batch's holder; empty when gone
    bool procesada = false;
    int estado = -1;
    // Not emitted and without a status: a waybill can be emitted on it.
    bool disponible() const { return !procesada && estado == -1; }
};
// Every blank imported with that number, in the order of import.
QVector<Ubicacion> ubicaciones(Td& d, const QString& numero);
// The batches of the blanks, for a message: "a.pdf" del 03/02/2026 (clave 4), ...
QString nombrarArchivos(const QVector<Ubicacion>& lista);

} // namespace VerCP
