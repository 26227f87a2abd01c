/*
 * Builds the fixed list of table descriptors once. Three helpers fill a DescriptorTabla for each
 * kind of table and write its grid query, which gives the columns the aliases (Nombre, CUIT, ID,
 * Domicilio, Localidad, Direccion, Provincia, Establecimiento) that the table windows read.
 * descriptoresTablas hands out the same static vector on every call.
 */
#include "masterdata/DescriptoresTablas.h"

#include "masterdata/TablasMaestras.h"

namespace {

using Clase = DescriptorTabla::Clase;

// For CUITAdicionales the query also brings the party's address and its locality's name. The join
// column is the address column with "LocalidadID" appended: for Transportistas,
// TransportistaDomicilio joined on TransportistaDomicilioLocalidadID. The LEFT JOIN keeps parties
// without a locality, with Localidad null.
DescriptorTabla conCUIT(const QString& titulo, Clase clase, const QString& tabla, const QString& nombre,
                        const QString& cuit, const QString& id)
{
    QString sql;
    if (clase == Clase::CUITAdicionales) {
        const QString domicilio = TablasMaestras::columnaDomicilio(tabla);
        sql = QStringLiteral("SELECT %1.%2 AS Nombre, %1.%3 AS CUIT, %1.%4 AS ID, %1.%5 AS Domicilio,"
                             " Localidades.LocalidadNombre AS Localidad FROM %1 LEFT JOIN Localidades"
                             " ON %1.%5LocalidadID = Localidades.LocalidadID ORDER BY %1.%2")
                  .arg(tabla, nombre, cuit, id, domicilio);
    } else {
        sql = QStringLiteral("SELECT %2 AS Nombre, %3 AS CUIT, %4 AS ID FROM %1 ORDER BY %2").arg(tabla, nombre, cuit, id);
    }
    // Parties have no locality column of their own, so sLocalidad stays empty.
    return {titulo, clase, tabla, nombre, cuit, id, {}, sql};
}

// Every name-only table gets Clase::Granos, so Tipos and Pagadores are served by the same window
// class as Granos.
DescriptorTabla soloNombre(const QString& titulo, const QString& tabla, const QString& nombre, const QString& id)
{
    return {titulo, Clase::Granos, tabla, nombre, {}, id, {},
            QStringLiteral("SELECT %2 AS Nombre, %3 AS ID FROM %1 ORDER BY %2").arg(tabla, nombre, id)};
}

// establecimiento is put into the query as an SQL expression, not a value. Procedencias passes its
// column, and LugaresDestino passes the literal '', so both grids have an Establecimiento column.
// Both joins are LEFT, so a place without a locality or province still shows.
DescriptorTabla lugar(const QString& titulo, const QString& tabla, const QString& nombre, const QString& id,
                      const QString& localidad, const QString& establecimiento)
{
    const QString sql = QStringLiteral(
        "SELECT %1.%2 AS Direccion, Localidades.LocalidadNombre AS Localidad, Provincias.ProvinciaNombre AS Provincia,"
        " %1.%3 AS ID, Localidades.LocalidadID AS LocalidadID, Provincias.ProvinciaID AS ProvinciaID,"
        " %5 AS Establecimiento"
        " FROM (%1 LEFT JOIN Localidades ON %1.%4 = Localidades.LocalidadID)"
        " LEFT JOIN Provincias ON Localidades.LocalidadProvinciaID = Provincias.ProvinciaID"
        " ORDER BY %1.%2")
                            .arg(tabla, nombre, id, localidad, establecimiento);
    return {titulo, Clase::Lugares, tabla, nombre, {}, id, localidad, sql};
}

QVector<DescriptorTabla> crearDescriptores()
{
    // Turns the UTF-8 literals below into QString.
    const auto s = [](const char* texto) { return QString::fromUtf8(texto); };
    return {
        conCUIT(s("Intermediarios"), Clase::CUIT, s("Intermediarios"), s("IntermediarioNombre"), s("IntermediarioCUIT"),
                s("IntermediarioID")),
        conCUIT(s("Remitentes comerciales"), Clase::CUIT, s("RemitentesComerciales"), s("RemitenteNombre"),
                s("RemitenteCUIT"), s("RemitenteID")),
        conCUIT(s("Corredores"), Clase::CUIT, s("Corredores"), s("CorredorNombre"), s("CorredorCUIT"), s("CorredorID")),
        conCUIT(s("Representantes/Entregadores"), Clase::CUIT, s("Representantes"), s("RepresentanteNombre"),
                s("RepresentanteCUIT"), s("RepresentanteID")),
        conCUIT(s("Destinatarios"), Clase::CUITAdicionales, s("Destinatarios"), s("DestinatarioNombre"),
                s("DestinatarioCUIT"), s("DestinatarioID")),
        conCUIT(s("Destinos"), Clase::CUIT, s("Destinos"), s("DestinoNombre"), s("DestinoCUIT"), s("DestinoID")),
        conCUIT(s("Transportistas"), Clase::CUITAdicionales, s("Transportistas"), s("TransportistaNombre"),
                s("TransportistaCUIT"), s("TransportistaID")),
        {s("Choferes"), Clase::Choferes, s("Choferes"), s("ChoferNombre"), s("ChoferCUIT"), s("ChoferID"), {},
         s("SELECT * FROM Choferes ORDER BY ChoferNombre")},
        soloNombre(s("Granos/especies"), s("Granos"), s("GranoNombre"), s("GranoID")),
        soloNombre(s("Tipos de grano"), s("Tipos"), s("TipoNombre"), s("TipoID")),
        lugar(s("Procedencias de los granos"), s("Procedencias"), s("ProcedenciaDireccion"), s("ProcedenciaID"),
              s("ProcedenciaLocalidadID"), s("Procedencias.ProcedenciaEstablecimiento")),
        lugar(s("Destinos de los granos"), s("LugaresDestino"), s("LugarDestinoNombre"), s("LugarDestinoID"),
              s("LugarDestinoLocalidadID"), s("''")),
        soloNombre(s("Pagador del Flete"), s("Pagadores"), s("PagadorNombre"), s("PagadorID")),
        {s("Localidades"), Clase::Localidades, s("Localidades"), s("LocalidadNombre"), {}, s("LocalidadID"), {},
         s("SELECT Localidades.LocalidadNombre AS Localidad, Provincias.ProvinciaNombre AS Provincia,"
           " Localidades.LocalidadID AS LocalidadID, Provincias.ProvinciaID AS ProvinciaID"
           " FROM Localidades LEFT JOIN Provincias ON Localidades.LocalidadProvinciaID = Provincias.ProvinciaID"
           " ORDER BY Localidades.LocalidadNombre")},
    };
}

} // namespace

const QVector<DescriptorTabla>& descriptoresTablas()
{
    // The function-local static is built on the first call, and its initialization is thread-safe
    // by the language's rules. Later calls return the same vector.
    static const QVector<DescriptorTabla> descriptores = crearDescriptores();
    return descriptores;
}
