/*
 * Builds the table of the thirteen editor lists once and hands it out by reference. descriptor()
 * finds an entry by using the enum's value as an index, so this table must stay in the same order
 * as ListaCP. A second fixed vector holds the eight parties that carry a CUIT, for callers that
 * walk only those.
 */
#include "editor/ListasCP.h"

namespace {

// Each entry follows DescriptorListaCP's field order: enum value, table, name column, CUIT column,
// key column, locality column, kind word, waybill column, JSON key. `{}` leaves a column empty, so
// Grano, Tipo and Pagador have no CUIT or locality, and places have a locality but no CUIT.
QVector<DescriptorListaCP> crearListas()
{
    const auto s = [](const char* texto) { return QString::fromUtf8(texto); };
    using L = ListaCP;
    return {
        {L::Intermediario, s("Intermediarios"), s("IntermediarioNombre"), s("IntermediarioCUIT"), s("IntermediarioID"),
         {}, s("Intermediario"), s("CPIntermediarioID"), s("intermediario")},
        {L::RemitenteComercial, s("RemitentesComerciales"), s("RemitenteNombre"), s("RemitenteCUIT"), s("RemitenteID"),
         {}, s("Remitente Comercial"), s("CPRemitenteID"), s("remitente_comercial")},
        {L::Corredor, s("Corredores"), s("CorredorNombre"), s("CorredorCUIT"), s("CorredorID"), {}, s("Corredor"),
         s("CPCorredorID"), s("corredor")},
        {L::Representante, s("Representantes"), s("RepresentanteNombre"), s("RepresentanteCUIT"), s("RepresentanteID"),
         {}, s("Representante/Entregador"), s("CPRepresentanteID"), s("representante")},
        {L::Destinatario, s("Destinatarios"), s("DestinatarioNombre"), s("DestinatarioCUIT"), s("DestinatarioID"), {},
         s("Destinatario"), s("CPDestinatarioID"), s("destinatario")},
        {L::Destino, s("Destinos"), s("DestinoNombre"), s("DestinoCUIT"), s("DestinoID"), {}, s("Destino"),
         s("CPDestinoID"), s("destino")},
        {L::Transportista, s("Transportistas"), s("TransportistaNombre"), s("TransportistaCUIT"), s("TransportistaID"),
         {}, s("Transportista"), s("CPTransportistaID"), s("transportista")},
        {L::Chofer, s("Choferes"), s("ChoferNombre"), s("ChoferCUIT"), s("ChoferID"), {}, s("Chofer"), s("CPChoferID"),
         s("chofer")},
        {L::Grano, s("Granos"), s("GranoNombre"), {}, s("GranoID"), {}, s("Grano/Especie"), s("CPGranoID"), s("grano")},
        {L::Tipo, s("Tipos"), s("TipoNombre"), {}, s("TipoID"), {}, s("Tipo de grano"), s("CPTipoID"), s("tipo")},
        {L::Pagador, s("Pagadores"), s("PagadorNombre"), {}, s("PagadorID"), {}, s("Pagador del Flete"),
         s("CPPagadorFleteID"), s("pagador_flete")},
        {L::Procedencia, s("Procedencias"), s("ProcedenciaDireccion"), {}, s("ProcedenciaID"),
         s("ProcedenciaLocalidadID"), s("Procedencia"), s("CPProcedenciaID"), s("procedencia")},
        {L::LugarDestino, s("LugaresDestino"), s("LugarDestinoNombre"), {}, s("LugarDestinoID"),
         s("LugarDestinoLocalidadID"), s("Destino"), s("CPLugarDestinoID"), s("lugar_destino")},
    };
}

} // namespace

const QVector<DescriptorListaCP>& listasCP()
{
    // A function-local static, built on the first call (thread-safe since C++11); every later call
    // returns the same vector.
    static const QVector<DescriptorListaCP> listas = crearListas();
    return listas;
}

const DescriptorListaCP& descriptor(ListaCP lista)
{
    // The enum value is the index, so Intermediario gives entry 0 and LugarDestino gives entry 12.
    // Reordering the enum or crearListas without the other would hand back another list's names.
    return listasCP().at(int(lista));
}

const QVector<ListaCP>& listasConCUIT()
{
    // Grano, Tipo, Pagador, Procedencia and LugarDestino are left out, matching their empty sCUIT
    // in the table.
    static const QVector<ListaCP> listas = {ListaCP::Intermediario, ListaCP::RemitenteComercial, ListaCP::Corredor,
                                            ListaCP::Representante, ListaCP::Destinatario, ListaCP::Destino,
                                            ListaCP::Transportista, ListaCP::Chofer};
    return listas;
}
