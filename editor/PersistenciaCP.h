#pragma once
#include "editor/DatosCP.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

class Td;

// A waybill between the editor and its CP row. The row keeps the keys of the master
// rows the names choose (-1 for a list left empty) and the texts as typed; an empty
// text is stored as null.
namespace PersistenciaCP {

extern const QString kMensajeErrorModificar;   // "Se ha producido un error al intentar modificar la Carta de Porte"

// The key column sCampoID of the first row (by that key) of table sTabla whose column
// sCampo equals the text, as the database compares names; -1 when none has it or the
// text is empty. The table and column names are the program's own.
qint64 BuscarID(Td& d, const QString& sBuscar, const QString& sTabla, const QString& sCampo, const QString& sCampoID);

// A tariff as typed: digits with at most one decimal separator, the locale's own, a
// point or a comma (thousands are never separated), rounded to two decimals; none for
// an empty text. Throws TolvaError naming the tariff (rotulo) for any other text.
std::optional<double> leerTarifa(const QString& texto, const QLocale& local, const QString& rotulo);
// A stored tariff as the editor shows it: two decimals with the locale's separator, no
// thousands separator; empty for none and for a value that is not above zero.
QString mostrarTarifa(const QVariant& valor, const QLocale& local);

// Writes the waybill on the blank blancoID: a new CP row when cpid is -1, returning its
// key; otherwise the row cpid, returning cpid, or none (and nothing written) when that
// row is gone, which the caller reports with kMensajeErrorModificar. It joins the
// caller's transaction, so that the row and the blank's mark are stored together. A
// text longer than its column, a weight that is not a whole number or a tariff that is
// not a number throws TolvaError naming the field, before anything is written.
std::optional<qint64> GrabarCP(Td& d, const DatosCP& datos, qint64 cpid, qint64 blancoID,
                               const QLocale& local = QLocale::system());

// Marks the blank emitted, only while it is available (not emitted, no status); false
// when it was not, and then nothing changed: the caller then rolls back the waybill it
// stored on that blank, which another emission has taken or the user has annulled.
bool marcarEmitida(Td& d, qint64 blancoID);

// How a stored waybill is loaded into the editor: all of it for its correction, or
// what a new waybill can share with it (no CTG, number, weights, driver or plates).
enum class Carga { Correccion, Copia };

// The waybill cpid as the editor shows it: names through the stored keys (a key whose
// row is gone gives an empty name), the parties' CUITs and the places' localities as
// the lists show them, the stored texts, the tariffs with the locale. Throws TolvaError
// when the row is gone.
DatosCP CargarCP(Td& d, qint64 cpid, Carga modo, const QLocale& local = QLocale::system());

// The blank of the waybill cpid (CPArchivoID); none when the row or the blank is gone.
std::optional<qint64> blancoDeCarta(Td& d, qint64 cpid);

} // namespace PersistenciaCP
