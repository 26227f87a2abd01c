/*
 * Maps each ListaCP to the DatosCP member that holds its chosen text, party or place, and builds a
 * new waybill's starting state. nombre dispatches to parte or lugar, which throw TolvaError for
 * lists of the wrong kind. The const overloads call these same functions.
 */
#include "editor/DatosCP.h"

#include "data/TolvaError.h"

DatosCP::Parte& DatosCP::parte(ListaCP lista)
{
    switch (lista) {
    case ListaCP::Intermediario: return intermediario;
    case ListaCP::RemitenteComercial: return remitenteComercial;
    case ListaCP::Corredor: return corredor;
    case ListaCP::Representante: return representante;
    case ListaCP::Destinatario: return destinatario;
    case ListaCP::Destino: return destino;
    case ListaCP::Transportista: return transportista;
    case ListaCP::Chofer: return chofer;
    default: break;
    }
    // Any list that is not one of the eight parties reaches this point; the message names the
    // list's table.
    throw TolvaError(QStringLiteral("La lista %1 no es de una parte con CUIT.").arg(descriptor(lista).sTabla));
}

DatosCP::Lugar& DatosCP::lugar(ListaCP lista)
{
    if (lista == ListaCP::Procedencia)
        return procedencia;
    if (lista == ListaCP::LugarDestino)
        return lugarDestino;
    throw TolvaError(QStringLiteral("La lista %1 no es de un lugar.").arg(descriptor(lista).sTabla));
}

QString& DatosCP::nombre(ListaCP lista)
{
    switch (lista) {
    case ListaCP::Grano: return grano;
    case ListaCP::Tipo: return tipo;
    case ListaCP::Pagador: return pagador;
    case ListaCP::Procedencia:
    case ListaCP::LugarDestino: return lugar(lista).direccion;
    // Every list not handled above goes to parte, so a list that is neither a place nor a party
    // throws there.
    default: return parte(lista).nombre;
    }
}

// The constant forms read the same members.
const DatosCP::Parte& DatosCP::parte(ListaCP lista) const { return const_cast<DatosCP*>(this)->parte(lista); }
const DatosCP::Lugar& DatosCP::lugar(ListaCP lista) const { return const_cast<DatosCP*>(this)->lugar(lista); }
const QString& DatosCP::nombre(ListaCP lista) const { return const_cast<DatosCP*>(this)->nombre(lista); }

QString cosechaInicial(const QDate& hoy)
{
    // In December of year Y the harvest is "Y/Y+1"; in any other month it is "Y-1/Y".
    const int primero = hoy.month() == 12 ? hoy.year() : hoy.year() - 1;
    return QStringLiteral("%1/%2").arg(primero).arg(primero + 1);
}

DatosCP nuevaCP(const QDate& hoy)
{
    DatosCP datos;
    datos.fechaCarga = hoy;
    datos.contrato = QStringLiteral("Sin contrato");
    datos.calidad = DatosCP::Calidad::Conforme;
    datos.cosecha = cosechaInicial(hoy);
    return datos;
}
