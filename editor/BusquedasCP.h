#pragma once
#include "editor/DatosCP.h"
#include "editor/ValoresCP.h"

#include <QString>
#include <optional>

class Td;

// What the editor shows beside a name chosen in one of its lists, read from the master
// tables. Names are bound and compared as the database compares names (letter case
// ignored); when two rows share a name, the first by key answers. An empty name names
// no row.
namespace BusquedasCP {

// The name as the first row with it stores it (its letter case); none when no row has it.
std::optional<QString> nombreRegistrado(Td& d, ListaCP lista, const QString& nombre);

// The key of the first row of the list's table with that name; -1 when there is none.
qint64 clave(Td& d, ListaCP lista, const QString& nombre);

// The CUIT of the party with that name, as stored; none when no row has the name.
std::optional<QString> cuitParte(Td& d, ListaCP lista, const QString& nombre);

struct Chofer {
    QString cuit;
    QString camion;      // the driver's usual plates, trimmed
    QString acoplado;
};
std::optional<Chofer> buscarChofer(Td& d, const QString& nombre);

struct Lugar {
    QString localidad;          // empty when the place's locality is gone
    QString provincia;
    QString establecimiento;    // trimmed; always empty for a destination place
};
// The origin (ListaCP::Procedencia) or destination place (ListaCP::LugarDestino) with that address.
std::optional<Lugar> buscarLugar(Td& d, ListaCP lista, const QString& direccion);

// Fills in what the editor shows for the chosen names: each party's CUIT and each place's
// locality and province, emptied where the name names no row. The plates, the printed
// addresses and the establishment, which the user may change, stay as they are.
void completar(Td& d, DatosCP& datos);

struct Titular {
    QString nombre;
    QString cuit;
    DisenoTitular diseno = DisenoTitular::Normal;
};
std::optional<Titular> leerTitular(Td& d, qint64 titularID);

// The blank with that key.
std::optional<BlancoCP> leerBlanco(Td& d, qint64 blancoID);

} // namespace BusquedasCP
