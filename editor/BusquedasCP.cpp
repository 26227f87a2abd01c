/*
 * Reads from the master tables what the editor shows beside a chosen name: its stored spelling,
 * its key, a party's CUIT, a driver's plates, a place's locality and province, and a holder or
 * blank by key. Most lookups go through filaPorNombre, which builds a one-row SELECT from the
 * list's descriptor and binds the typed name as its only value, ordered by key so that the lowest
 * key answers among duplicates. primeraFila runs each query in its own local dataset. completar
 * calls cuitParte and buscarLugar for each list and overwrites what the editor held.
 */
#include "editor/BusquedasCP.h"

#include "data/Consulta.h"
#include "data/datamodule.h"
#include "editor/PersistenciaCP.h"

namespace BusquedasCP {

namespace {

// The first row of a query, or none.
std::optional<Consulta::Fila> primeraFila(Td& d, const QString& sql, const QVariantList& valores)
{
    // A dataset local to the call, so a lookup leaves the data module's named datasets as they
    // were.
    Consulta consulta(QStringLiteral("busquedaCP"));
    d.AbrirConsulta(consulta, sql, valores);
    if (consulta.filas() == 0)
        return std::nullopt;
    return consulta.fila(0);
}

// The first row by key of the list's table whose name is that text, with the given columns.
std::optional<Consulta::Fila> filaPorNombre(Td& d, const DescriptorListaCP& t, const QString& columnas,
                                             const QString& nombre)
{
    // An empty name gives none without running a query.
    if (nombre.isEmpty())
        return std::nullopt;
    // Only the name is bound. Table and column names come from the descriptor through arg, and %2
    // repeats so that every column is qualified by its table.
    return primeraFila(d, QStringLiteral("SELECT %1 FROM %2 WHERE %2.%3 = ? ORDER BY %2.%4 LIMIT 1")
                              .arg(columnas, t.sTabla, t.sNombre, t.sID),
                       {nombre});
}

} // namespace

std::optional<QString> nombreRegistrado(Td& d, ListaCP lista, const QString& nombre)
{
    const DescriptorListaCP& t = descriptor(lista);
    // The one column asked for is the name itself, so the answer has the row's own spelling rather
    // than the typed one.
    const std::optional<Consulta::Fila> fila = filaPorNombre(d, t, t.sTabla + QLatin1Char('.') + t.sNombre, nombre);
    if (!fila)
        return std::nullopt;
    return fila->at(0).toString();
}

qint64 clave(Td& d, ListaCP lista, const QString& nombre)
{
    const DescriptorListaCP& t = descriptor(lista);
    return PersistenciaCP::BuscarID(d, nombre, t.sTabla, t.sNombre, t.sID);
}

std::optional<QString> cuitParte(Td& d, ListaCP lista, const QString& nombre)
{
    const DescriptorListaCP& t = descriptor(lista);
    // A list whose descriptor has no CUIT column gives none without a query.
    if (t.sCUIT.isEmpty())
        return std::nullopt;
    const std::optional<Consulta::Fila> fila = filaPorNombre(d, t, t.sTabla + QLatin1Char('.') + t.sCUIT, nombre);
    if (!fila)
        return std::nullopt;
    return fila->at(0).toString();
}

std::optional<Chofer> buscarChofer(Td& d, const QString& nombre)
{
    // Columns come back in this order. The plates are trimmed, but the CUIT is returned as stored.
    const std::optional<Consulta::Fila> fila =
        filaPorNombre(d, descriptor(ListaCP::Chofer),
                      QStringLiteral("Choferes.ChoferCUIT, Choferes.ChoferCamion, Choferes.ChoferAcoplado"), nombre);
    if (!fila)
        return std::nullopt;
    return Chofer{fila->at(0).toString(), fila->at(1).toString().trimmed(), fila->at(2).toString().trimmed()};
}

std::optional<Lugar> buscarLugar(Td& d, ListaCP lista, const QString& direccion)
{
    const DescriptorListaCP& t = descriptor(lista);
    // Only lists whose descriptor has a locality column describe places; the others give none.
    if (t.sLocalidad.isEmpty())
        return std::nullopt;
    if (direccion.isEmpty())
        return std::nullopt;
    // Only the origin table has an establishment column. For a destination the query selects NULL,
    // which converts to an empty string.
    const QString establecimiento = lista == ListaCP::Procedencia
        ? QStringLiteral("Procedencias.ProcedenciaEstablecimiento") : QStringLiteral("NULL");
    // The LEFT JOINs keep the place when its locality or that locality's province is gone; those
    // columns then read as empty.
    const std::optional<Consulta::Fila> fila = primeraFila(
        d,
        QStringLiteral("SELECT Localidades.LocalidadNombre, Provincias.ProvinciaNombre, %5 FROM (%1"
                       " LEFT JOIN Localidades ON %1.%3 = Localidades.LocalidadID)"
                       " LEFT JOIN Provincias ON Localidades.LocalidadProvinciaID = Provincias.ProvinciaID"
                       " WHERE %1.%2 = ? ORDER BY %1.%4 LIMIT 1")
            .arg(t.sTabla, t.sNombre, t.sLocalidad, t.sID, establecimiento),
        {direccion});
    if (!fila)
        return std::nullopt;
    return Lugar{fila->at(0).toString(), fila->at(1).toString(), fila->at(2).toString().trimmed()};
}

void completar(Td& d, DatosCP& datos)
{
    for (ListaCP lista : listasConCUIT()) {
        DatosCP::Parte& parte = datos.parte(lista);
        // value_or clears the CUIT shown before when the name has no row or the list has no CUIT
        // column.
        parte.cuit = cuitParte(d, lista, parte.nombre).value_or(QString());
    }
    for (ListaCP lista : {ListaCP::Procedencia, ListaCP::LugarDestino}) {
        DatosCP::Lugar& lugar = datos.lugar(lista);
        const std::optional<Lugar> encontrado = buscarLugar(d, lista, lugar.direccion);
        // A place that is not found empties both the locality and the province, so no stale values
        // stay.
        lugar.localidad = encontrado ? encontrado->localidad : QString();
        lugar.provincia = encontrado ? encontrado->provincia : QString();
    }
}

std::optional<Titular> leerTitular(Td& d, qint64 titularID)
{
    const std::optional<Consulta::Fila> fila = primeraFila(
        d, QStringLiteral("SELECT TitularNombre, TitularCUIT, CPdata FROM Titulares WHERE TitularID = ?"), {titularID});
    if (!fila)
        return std::nullopt;
    // The CPdata column is turned into the holder's design by disenoTitular.
    return Titular{fila->at(0).toString(), fila->at(1).toString(), disenoTitular(fila->at(2).toString())};
}

std::optional<BlancoCP> leerBlanco(Td& d, qint64 blancoID)
{
    const std::optional<Consulta::Fila> fila = primeraFila(
        d,
        QStringLiteral("SELECT CPxArchivoID, CPxArchivoCP, CPxArchivoCEE, CPxArchivoVENC FROM CPxArchivo"
                       " WHERE CPxArchivoID = ?"),
        {blancoID});
    if (!fila)
        return std::nullopt;
    return BlancoCP{fila->at(0).toLongLong(), fila->at(1).toString(), fila->at(2).toString(), fila->at(3).toString()};
}

} // namespace BusquedasCP
