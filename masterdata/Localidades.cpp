/*
 * Finds and inserts localities for the address dialogs. Each look-up returns early on an empty
 * name; otherwise it runs its query and takes its first row.
 */
#include "masterdata/Localidades.h"

#include "data/ListaNombres.h"
#include "data/datamodule.h"

namespace Localidades {

const QString kTituloAgregar = QStringLiteral("Agregar Localidad");
const QString kFaltaLocalidad = QStringLiteral("Por favor, seleccione la localidad");
const QString kFaltaProvincia = QStringLiteral("Por favor, seleccione la provincia");

const QString kSqlNombres = QStringLiteral("SELECT LocalidadNombre FROM Localidades ORDER BY LocalidadNombre");
const QString kSqlProvincias = QStringLiteral("SELECT ProvinciaNombre FROM Provincias ORDER BY ProvinciaID");

// An empty name returns an invalid QVariant without a query. When names repeat, the ORDER BY puts
// the lowest ProvinciaID first.
QVariant provinciaPorNombre(Td& d, const QString& nombre)
{
    if (nombre.isEmpty())
        return {};
    return d.valorUnico(QStringLiteral("SELECT ProvinciaID FROM Provincias WHERE ProvinciaNombre = ? ORDER BY ProvinciaID"),
                        {nombre});
}

Encontrada buscar(Td& d, const QString& nombre)
{
    Encontrada encontrada;
    // Neither an empty text nor the list's kAgregar entry is looked up, so both give an invalid id
    // and an empty province.
    if (nombre.isEmpty() || nombre == kAgregar)
        return encontrada;
    // This uses the shared qmyDatos query and closes it before returning. With the LEFT JOIN, a
    // locality without a province still gives its id, and a null province name turns into an empty
    // string.
    d.AbrirConsulta(d.qmyDatos,
                    QStringLiteral("SELECT Localidades.LocalidadID, Provincias.ProvinciaNombre FROM Localidades"
                                   " LEFT JOIN Provincias ON Localidades.LocalidadProvinciaID = Provincias.ProvinciaID"
                                   " WHERE Localidades.LocalidadNombre = ? ORDER BY Localidades.LocalidadID"),
                    {nombre});
    if (d.qmyDatos.filas() > 0) {
        encontrada.id = d.qmyDatos.valor(0, 0);
        encontrada.provincia = d.qmyDatos.valor(0, 1).toString();
    }
    d.qmyDatos.cerrar();
    return encontrada;
}

// The name is trimmed, but nothing checks it, or checks that provinciaID exists, before the
// insert.
qint64 agregar(Td& d, const QString& nombre, qint64 provinciaID)
{
    return d.Insertar(QStringLiteral("Localidades"), {{QStringLiteral("LocalidadNombre"), nombre.trimmed()},
                                                      {QStringLiteral("LocalidadProvinciaID"), provinciaID}});
}

} // namespace Localidades
