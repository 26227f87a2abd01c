/*
 * Runs SQL through QSqlQuery: nombres collects the first column of every row and throws TolvaError
 * on failure, while leerFilas streams rows to a LectorFilas and reports failure through a
 * QSqlError.
 */
#include "data/Motor.h"

#include "data/TolvaError.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString errorBase(const QSqlError& error)
{
    return QStringLiteral("Error de base de datos: %1").arg(error.text().trimmed());
}

QStringList Motor::nombres(QSqlDatabase& base, const QString& sql)
{
    QSqlQuery consulta(base);
    if (!consulta.exec(sql))
        throw TolvaError(errorBase(consulta.lastError()));
    QStringList lista;
    while (consulta.next())
        lista << consulta.value(0).toString();
    return lista;
}

void Motor::olvidarConexion(QSqlDatabase& base, const QString& conexion)
{
    base.close();
    // Clearing the handle before removeDatabase leaves no copy still using the connection, so Qt
    // has nothing to warn about.
    base = QSqlDatabase();
    QSqlDatabase::removeDatabase(conexion);
}

bool Motor::leerFilas(QSqlDatabase& base, const QString& sql, const QVariantList& valores, const LectorFilas& lector,
                      QSqlError& error) const
{
    QSqlQuery consulta(base);
    // Forward-only lets the driver hand over each row once without keeping the whole result.
    consulta.setForwardOnly(true);
    bool bien = consulta.prepare(sql);
    if (bien) {
        for (const QVariant& valor : valores)
            consulta.addBindValue(valor);
        bien = consulta.exec();
    }
    if (!bien) {
        error = consulta.lastError();
        return false;
    }
    const QSqlRecord registro = consulta.record();
    QStringList campos;
    for (int i = 0; i < registro.count(); ++i)
        campos << registro.fieldName(i);
    lector.campos(campos);
    while (consulta.next()) {
        QVector<QVariant> fila(campos.size());
        for (int i = 0; i < fila.size(); ++i)
            fila[i] = consulta.value(i);
        lector.fila(std::move(fila));
    }
    // A failure while stepping through rows ends next() as the end of the data would, so it is
    // checked here; rows already passed to the reader stay passed.
    if (consulta.lastError().isValid()) {
        error = consulta.lastError();
        return false;
    }
    return true;
}
