#pragma once
#include <QString>
#include <QVector>

// The thirteen lists of the waybill editor, each filled from one master table.
enum class ListaCP {
    Intermediario,
    RemitenteComercial,
    Corredor,
    Representante,
    Destinatario,
    Destino,
    Transportista,
    Chofer,
    Grano,
    Tipo,
    Pagador,
    Procedencia,
    LugarDestino,
};

// What the editor, the waybill row and the JSON of a waybill know of one list: every
// statement about it is built from these names.
struct DescriptorListaCP {
    ListaCP lista;
    QString sTabla;       // the master table
    QString sNombre;      // its name column (the address for places)
    QString sCUIT;        // its CUIT column; empty for name lists and places
    QString sID;          // its key column
    QString sLocalidad;   // the locality key column of a place; empty otherwise
    QString sTipo;        // the kind word of the add dialogs' captions and questions
    QString columnaCP;    // the key column of the waybill row
    QString claveJson;    // the key of the waybill's JSON
};

// The lists in the editor's order.
const QVector<DescriptorListaCP>& listasCP();
const DescriptorListaCP& descriptor(ListaCP lista);

// The eight lists of parties with a CUIT, in the editor's order.
const QVector<ListaCP>& listasConCUIT();
