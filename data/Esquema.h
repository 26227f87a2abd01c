#pragma once
#include "data/Motor.h"

#include <QStringList>
#include <QVector>

class QSqlDatabase;

// A table of the schema: its name and its columns in order.
struct TablaEsquema {
    QString nombre;
    QVector<ColumnaEsquema> columnas;
};

namespace Esquema {

// Every table of a Tolva database, in the order they are created.
const QVector<TablaEsquema>& tablas();
// The key column of a table; empty for a table without key (Estado, tBitacora).
QString clave(const QString& tabla);

// Creates every table, index and the provinces of a new database, in one transaction.
void crear(QSqlDatabase& base, const Motor& motor);

// Brings an older database up to date (columns, indexes, one settings row); harmless to
// run at every connect. Throws TolvaError when the database lacks Tolva's tables.
void actualizar(QSqlDatabase& base, const Motor& motor);

// Whether an older database lacks columns that actualizar adds (the indexes and the
// settings row aside, which the program does without).
bool necesitaActualizacion(QSqlDatabase& base);

// Whether the database holds the tables that the program reads and writes; false also
// for a file that is not a database. Throws TolvaError when it cannot be read.
bool esBaseTolva(QSqlDatabase& base, const Motor& motor);

// The column names of a table, as the database reports them.
QStringList columnas(QSqlDatabase& base, const QString& tabla);
bool tieneColumna(QSqlDatabase& base, const QString& tabla, const QString& columna);

// Replaces the rows of every table of the schema in `destino` with those of `origen`,
// keys kept, and moves the key sequences of `destino` past the highest key. Tables and
// columns that `origen` lacks are left empty. Runs inside the transactions the caller
// holds on both (a consistent read of the one, all-or-nothing on the other). Throws
// TolvaError.
void copiarFilas(QSqlDatabase& origen, const Motor& motorOrigen, QSqlDatabase& destino, const Motor& motorDestino);

// The provinces of a new database, in their order.
const QStringList& provincias();

// The length of a text column, in characters; 0 for a column without a limit or not of
// text. Throws TolvaError for a table or column that is not Tolva's.
int largo(const QString& tabla, const QString& columna);

} // namespace Esquema
