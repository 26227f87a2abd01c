#pragma once
#include "editor/DatosCP.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <utility>

// How a holder's name is printed, by the holder's CPdata: "2" a holder box of two
// lines (the second family of forms), "L" the normal box with the name in 8 points;
// anything else the normal box.
enum class DisenoTitular { Normal, DobleAltura, NombreLargo };
DisenoTitular disenoTitular(const QString& cpdata);

// What a form receives for one rendering of a waybill.
struct ValoresCP {
    // Every named value, in the order the form is given them; a field shows one by
    // its name in square brackets ("[TITULAR]").
    QVector<std::pair<QString, QString>> variables;
    // Whether the establishment objects of each copy are shown (an establishment is given).
    bool mostrarEstablecimiento = false;
    // Whether the holder objects print in 8 points.
    bool nombreLargo = false;

    QHash<QString, QString> porNombre() const;
};

extern const QString kLeyendaONCCA;   // "ONCCA-En disolución-Decreto nº192/2011"

// The named values of a waybill on its blank, for the holder's layout. A value left
// blank on the paper form is one blank (" "): the loading date with "Sin fecha", the
// legend without its box, the marks not chosen. ESTABLECIMIENTO is there only when the
// establishment, trimmed, is not empty.
ValoresCP PrepararCP(const DatosCP& datos, const BlancoCP& blanco, DisenoTitular diseno);
