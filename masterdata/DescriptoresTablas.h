#pragma once
#include <QString>
#include <QVector>

// A master-data table as the table windows see it: they build every statement from it.
struct DescriptorTabla {
    enum class Clase { CUIT, CUITAdicionales, Choferes, Granos, Lugares, Localidades };
    QString titulo;               // the text of the system window's list, and the window caption
    Clase clase;                  // which window class serves it
    QString sTabla;
    QString sNombre;
    QString sCUIT;
    QString sID;
    QString sLocalidad;
    QString sql;                  // the grid query
};

// The fourteen tables of the system window's list, in list order.
const QVector<DescriptorTabla>& descriptoresTablas();
