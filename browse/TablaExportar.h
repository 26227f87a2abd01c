#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

// What a spreadsheet export writes: the columns in the order the grid shows them and the
// rows in the grid's current order, each cell the raw value of its field (a QDate or
// QDateTime, a number, a text; a null QVariant for none).
struct TablaExportar {
    struct Columna {
        enum class Tipo { Texto, Entero, Real, Fecha };
        QString titulo;
        Tipo tipo = Tipo::Texto;
        // Reals shown with thousands and two decimals ("#,##0.00"), as the tariffs.
        bool dosDecimales = false;
    };
    QString hoja = QStringLiteral("Cartas de porte");
    QVector<Columna> columnas;
    QVector<QVector<QVariant>> filas;
};
