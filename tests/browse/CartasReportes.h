#pragma once
#include <QString>
#include <QtGlobal>

class EntornoPrueba;

// A small database for the report list, written row by row: two holders, master rows for
// every reference, and five waybills that cover what the list must show or leave out.
struct CartasReportes {
    explicit CartasReportes(EntornoPrueba& e);

    static const QString kAgro;      // AGRO "Ñandú"; S.A.
    static const QString kPerez;     // PEREZ JUAN

    qint64 agro = -1;
    qint64 perez = -1;
    qint64 completa = -1;       // AGRO, 05/03/2026, every reference and datum
    qint64 incompleta = -1;     // PEREZ, 10/01/2026, references to rows that do not exist
    qint64 sinFecha = -1;       // AGRO, no loading date, Trigo
    qint64 anulada = -1;        // AGRO, its blank annulled
    qint64 sinBlanco = -1;      // PEREZ, its blank row gone
    qint64 blancoCompleta = -1;
    qint64 blancoIncompleta = -1;
    qint64 blancoSinFecha = -1;
    QString numeroLibre;        // a blank of AGRO never emitted
};
