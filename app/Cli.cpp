/*
 * Dispatches the command-line orders. The registries of every part are joined once into one list,
 * and the first argument picks an order by name. Qt's parser then reads that order's own options,
 * and the order runs with a context that holds a fresh data module, console prompts and the data
 * folder. A TolvaError thrown by an order becomes a line on stderr and exit status 1.
 */
#include "app/Cli.h"

#include "app/Arranque.h"
#include "app/PromptsConsola.h"
#include "data/Carpetas.h"
#include "data/Prompts.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

bool ContextoCli::conectar()
{
    // Only SinConexion counts as failure: with no holder registered yet, the order still runs on
    // the connected database.
    return Arranque::conectar(d, prompts, carpetaDatos) != Arranque::Resultado::SinConexion;
}

bool ContextoCli::puedeEscribir(const QStringList& archivos, bool reemplazar)
{
    // With --si every file may be replaced, so none is looked at.
    if (reemplazar)
        return true;
    for (const QString& archivo : archivos)
        if (QFileInfo::exists(archivo)) {
            err << QStringLiteral("El archivo %1 ya existe; use --si para reemplazarlo.\n").arg(archivo);
            return false;
        }
    return true;
}

namespace Cli {

const QVector<OrdenCli>& ordenes()
{
    // Built on the first call and kept. The order of the parts is the order of the help text and
    // of every search by name.
    static const QVector<OrdenCli> lista = [] {
        QVector<OrdenCli> todas;
        todas += ordenesPrincipales();
        todas += ordenesSistema();
        todas += ordenesImportar();
        todas += ordenesEmision();
        todas += ordenesReportes();
        todas += ordenesVerCP();
        return todas;
    }();
    return lista;
}

bool pideOrden(const QStringList& argumentos)
{
    // Only the program name was given: the windows open.
    if (argumentos.size() < 2)
        return false;
    const QString primero = argumentos.at(1);
    if (primero == QStringLiteral("--help") || primero == QStringLiteral("-h") || primero == QStringLiteral("ayuda"))
        return true;
    for (const OrdenCli& orden : ordenes())
        if (orden.nombre == primero)
            return true;
    // An unknown word that does not start with '-' is still taken as an order, so that ejecutar
    // reports it as unknown. For example, "tolva lotes" and "tolva foo" give true, while "tolva
    // -style fusion" gives false and leaves the arguments to the windows.
    return !primero.startsWith(QLatin1Char('-'));
}

bool ordenDibuja(const QStringList& argumentos)
{
    for (const OrdenCli& orden : ordenes())
        if (orden.nombre == argumentos.value(1))
            return orden.dibuja;
    // No order named, or an unknown one: nothing to draw.
    return false;
}

QString ayuda()
{
    QString texto = QStringLiteral(
        "Uso: tolva [ORDEN [OPCIONES]]\n"
        "Sin orden, abre el Administrador de Cartas de Porte.\n\n"
        "Órdenes (se ejecutan sin ventanas, sobre la misma base de datos):\n");
    for (const OrdenCli& orden : ordenes())
        texto += QStringLiteral("  tolva %1 %2\n      %3\n").arg(orden.nombre, orden.sintaxis, orden.descripcion);
    texto += QStringLiteral("\n  tolva ORDEN --help muestra las opciones de una orden.\n");
    return texto;
}

int ejecutar(const QStringList& argumentos)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString nombre = argumentos.value(1);
    if (nombre == QStringLiteral("--help") || nombre == QStringLiteral("-h") || nombre == QStringLiteral("ayuda")) {
        out << ayuda();
        return 0;
    }
    const OrdenCli* orden = nullptr;
    for (const OrdenCli& o : ordenes())
        if (o.nombre == nombre)
            orden = &o;
    if (!orden) {
        err << QStringLiteral("Orden desconocida: %1\n\n").arg(nombre) << ayuda();
        return 1;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(orden->descripcion);
    parser.addHelpOption();
    if (orden->opciones)
        orden->opciones(parser);
    QStringList resto = argumentos;
    // The order name is removed so the parser sees the program followed by its options, e.g.
    // [tolva, lotes, --ver, X] becomes [tolva, --ver, X].
    resto.removeAt(1);
    if (!parser.parse(resto)) {
        err << parser.errorText() << Qt::endl;
        return 1;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << QStringLiteral("tolva %1 %2\n%3\n").arg(orden->nombre, orden->sintaxis, orden->descripcion);
        // Dropping the first two lines of Qt's help text (its usage and description) leaves only
        // the option list, under the order's own usage line printed above.
        out << parser.helpText().section(QLatin1Char('\n'), 2);
        return 0;
    }

    PromptsConsola prompts(err);
    // Each run builds its own data module; an order reaches the database only through
    // contexto.conectar.
    Td d;
    ContextoCli contexto{d, prompts, out, err, Carpetas::carpetaDatos()};
    try {
        return orden->ejecutar(contexto, parser);
    } catch (const TolvaError& error) {
        err << error.texto() << Qt::endl;
        return 1;
    }
}

} // namespace Cli
