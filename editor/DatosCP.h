#pragma once
#include "editor/ListasCP.h"

#include <QDate>
#include <QString>

#include <optional>

// What the waybill editor holds, without its windows: the texts of its controls as
// typed or chosen, its check boxes and choices. The window, the command line and the
// tests fill one and hand it to the operations that store, load and print a waybill.
struct DatosCP {
    enum class Calidad { Conforme, Condicional };

    // A party: the name chosen in its list and the CUIT shown beside it.
    struct Parte {
        QString nombre;
        QString cuit;
        bool operator==(const Parte&) const = default;
    };

    // A place: the address chosen in its list, the address text that prints (the memo,
    // which the user may change), and the locality and province shown for the place.
    struct Lugar {
        QString direccion;
        QString texto;
        QString localidad;
        QString provincia;
        bool operator==(const Lugar&) const = default;
    };

    QString numero;                       // the blank's number
    std::optional<QDate> fechaCarga;      // none: "Sin fecha"
    QString ctg;

    QString titular;
    QString cuitTitular;
    Parte intermediario;
    Parte remitenteComercial;
    Parte corredor;
    Parte representante;
    Parte destinatario;
    Parte destino;
    Parte transportista;
    Parte chofer;

    QString grano;
    QString tipo;
    QString cosecha;
    QString contrato;
    Calidad calidad = Calidad::Conforme;
    bool pesadaDestino = false;
    QString kgsEstimados;
    QString pesoBruto;
    QString pesoTara;
    QString pesoNeto;
    QString observaciones;
    QString establecimiento;
    Lugar procedencia;
    Lugar lugarDestino;

    QString pagador;
    QString camion;
    QString acoplado;
    QString km;
    QString fletePagado;                  // "X" or empty
    QString fletePagar;                   // "X" or empty
    QString tarifa;                       // as typed
    QString tarifaReferencia;             // as typed
    bool leyenda = false;

    bool operator==(const DatosCP&) const = default;

    // The party of one of the eight lists with a CUIT.
    Parte& parte(ListaCP lista);
    const Parte& parte(ListaCP lista) const;
    // The place of the origin or the destination list.
    Lugar& lugar(ListaCP lista);
    const Lugar& lugar(ListaCP lista) const;
    // The text chosen in any of the thirteen lists.
    QString& nombre(ListaCP lista);
    const QString& nombre(ListaCP lista) const;
};

// The blank a waybill is filled on: its key and what the import read from it.
struct BlancoCP {
    qint64 id = -1;           // CPxArchivoID
    QString numero;           // CPxArchivoCP
    QString cee;              // CPxArchivoCEE
    QString vencimiento;      // CPxArchivoVENC, as imported
};

// The harvest that a new waybill starts with: the previous and the current year, or in
// December the current and the next one ("2011/2012").
QString cosechaInicial(const QDate& hoy);

// The editor's state for a new waybill: loaded today, "Sin contrato", "Conforme", the
// initial harvest; everything else empty.
DatosCP nuevaCP(const QDate& hoy);
