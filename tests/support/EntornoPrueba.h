#pragma once
#include "data/datamodule.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private data folder for one test (APPDATA points into a temporary folder) with a
// connected data module, and helpers that write the rows a test needs.
//
// When TOLVA_PRUEBA_PG holds the URI of a PostgreSQL database, the test's database is a
// schema of its own there instead of the file (TOLVA_BASE points at it for this process and
// the programs it starts), dropped at the end: every test and every test process gets a
// fresh, empty database.
class EntornoPrueba {
public:
    EntornoPrueba();
    ~EntornoPrueba();

    // Whether the tests run on a PostgreSQL server.
    static bool enServidor();
    // The URI of one more database on the test server, empty, dropped with this object.
    QString baseVaciaEnServidor();

    QString carpetaDatos() const;        // ends with "/"
    QString archivoBase() const;         // ADODB/cp.mdb
    QString carpetaTrabajo() const;      // CPAUX/
    Td& d() { return *d_; }
    void conectar();

    qint64 agregarTitular(const QString& nombre, const QString& cuit = QStringLiteral("30-71234567-1"),
                          const QString& cpdata = {});
    qint64 agregarArchivo(qint64 titularID, const QString& nombre, const QDate& fecha = QDate(2026, 1, 15));
    qint64 agregarBlanco(qint64 archivoID, const QString& numero, bool procesada = false, int estado = -1,
                         const QString& vencimiento = QStringLiteral("31/12/2012"));
    qint64 agregarCarta(qint64 blancoID, qint64 titularID, const QString& numero);
    int contar(const QString& tabla, const QString& condicion = {}, const QVariantList& valores = {});
    // The whole database as it stands: the file's bytes, or on a server every row of every
    // table in key order; two equal answers mean nothing was changed.
    QByteArray contenidoBase();
    // What the database folder ADODB holds: the file, or nothing when the database is a server's.
    static QStringList archivosDeBase();
    // A database failure planted for a test: every `operacion` ("INSERT", "UPDATE", "DELETE")
    // on the table fails with `motivo`, or only the rows whose new values meet `condicion`
    // (SQL on NEW.<column>).
    void impedir(const QString& operacion, const QString& tabla, const QString& motivo, const QString& condicion = {});

private:
    QTemporaryDir temporal_;
    QByteArray appDataAnterior_;
    QByteArray baseAnterior_;
    QStringList esquemas_;
    std::unique_ptr<Td> d_;
};

// For what only a database file has (its bytes, its read-only mark, its journal).
#define SOLO_ARCHIVO()                                                                   \
    do {                                                                                 \
        if (EntornoPrueba::enServidor())                                                 \
            QSKIP("La base de datos de esta prueba es un archivo; en el servidor no hay"); \
    } while (false)

// Every row of every table, pictures included, as text, in key order: two equal dumps mean
// equal data.
QStringList volcado(Td& d);

// A stored value as a file's database gives it back: booleans as 1 and 0, dates without
// time as "yyyy-MM-dd" (a server gives them typed).
QString textoGuardado(const QVariant& valor);

// The fixtures folder of waybill-blank PDF files.
QString carpetaFixtures();
