#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// A .xlsx workbook read back from its parts (workbook, sheet, shared strings, styles), as a
// spreadsheet program would see its first sheet.
struct LibroLeido {
    struct Celda {
        QString tipo;        // "numero" or "texto"
        QString valor;       // the number as stored, or the whole text
        QString formato;     // the number format: "General" or its code
        bool negrita = false;
        bool bordes = false; // thin lines on all four sides
    };

    QString hoja;                    // the first sheet's name
    QMap<QString, Celda> celdas;     // by reference ("A1")
    QMap<int, double> anchos;        // by column, from 1
    QMap<int, QString> formatosColumna; // the number format a column gives new values, by column
    QStringList partes;              // the names in the package

    // The values of a row, from column A to the last one written ("" where there is no cell).
    QStringList fila(int numero) const;
    int ultimaFila() const;
};

// Reads the workbook; an unreadable package or part leaves `error` set.
LibroLeido leerLibro(const QString& archivo, QString* error);

// "A", "B", ..., "Z", "AA", ... for a column number from 1.
QString letraColumna(int columna);
