/*
 * Defines three command-line orders: registering a holder, listing the imported batches as
 * tab-separated text, and choosing which database this data folder uses. Each handler reads its
 * options from the parsed QCommandLineParser, checks them before it connects, and returns 0 or 1
 * as the exit status. ordenesPrincipales pairs each handler with its name, syntax, description and
 * the options it declares.
 */
#include "app/Cli.h"

#include "app/ListaArchivos.h"
#include "app/PromptsConsola.h"
#include "app/Servidor.h"
#include "data/UbicacionBase.h"
#include "data/Cuit.h"
#include "data/ModeloGrilla.h"
#include "data/datamodule.h"
#include "masterdata/AltaTitular.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

int titularNuevo(ContextoCli& c, const QCommandLineParser& p)
{
    const QString razonSocial = p.value(QStringLiteral("razon-social"));
    const QString cuit = p.value(QStringLiteral("cuit"));
    // The data is validated before connecting, so a bad name or CUIT is refused without touching
    // the database; validar speaks through the console prompts.
    if (!AltaTitular::validar(razonSocial, cuit, c.prompts))
        return 1;
    if (!c.conectar())
        return 1;
    AltaTitular::guardar(c.d, razonSocial, cuit, p.isSet(QStringLiteral("doble-altura")));
    // The echo shows the name trimmed and the CUIT as Cuit::formatear writes it, not as typed.
    c.out << QStringLiteral("Titular registrado: %1, CUIT %2\n").arg(razonSocial.trimmed(), Cuit::formatear(cuit));
    return 0;
}

int lotes(ContextoCli& c, const QCommandLineParser& p)
{
    const QString titular = p.isSet(QStringLiteral("titular")) ? p.value(QStringLiteral("titular")) : ListaArchivos::kTodos;
    const QString ver = p.isSet(QStringLiteral("ver")) ? p.value(QStringLiteral("ver")) : ListaArchivos::kTodos;
    // ver must equal one of the three texts exactly, e.g. --ver "Con CP disponibles".
    if (!ListaArchivos::opcionesVer().contains(ver)) {
        c.err << QStringLiteral("El filtro \"Ver archivos\" debe ser \"%1\".\n")
                     .arg(ListaArchivos::opcionesVer().join(QStringLiteral("\", \"")));
        return 1;
    }
    if (!c.conectar())
        return 1;
    if (ListaArchivos::titularPorNombre(c.d, titular) == 0) {
        c.err << QStringLiteral("No hay un titular registrado con el nombre \"%1\".\n").arg(titular);
        return 1;
    }
    ListaArchivos::abrir(c.d, titular, ver);
    c.out << textoTabulado(ModeloGrilla(&c.d.qmyArchivosCP, ListaArchivos::columnas()));
    return 0;
}

int servidor(ContextoCli& c, const QCommandLineParser& p)
{
    const QStringList uri = p.positionalArguments();
    const bool local = p.isSet(QStringLiteral("local"));
    // Exactly one of --local or a single URI. --local alone gives true == false and passes, and a
    // URI alone gives false == true and passes. Both together give true == true, neither gives
    // false == false, and two URIs fail the size test, so all three are refused.
    if (local == (uri.size() == 1) || uri.size() > 1) {
        c.err << QStringLiteral("Indique la dirección del servidor (postgresql://usuario@servidor:5432/tolva) o --local.\n");
        return 1;
    }
    if (local) {
        Servidor::elegirLocal(c.carpetaDatos);
        // The path of the local file, shown with the platform's separators.
        c.out << QStringLiteral("Base de datos: %1\n").arg(QDir::toNativeSeparators(UbicacionBase::archivoLocal(c.carpetaDatos)));
    } else {
        Servidor::elegirBase(c.d, c.carpetaDatos, uri.first());
        c.out << QStringLiteral("Base de datos: servidor %1\n").arg(c.d.descripcionBase());
    }
    // The choice is recorded anyway; the warning only says that TOLVA_BASE overrides it while it
    // is set.
    if (!qEnvironmentVariableIsEmpty("TOLVA_BASE"))
        c.err << QStringLiteral("Atención: mientras la variable TOLVA_BASE esté definida, el programa usa la base que ella indica.\n");
    return 0;
}

} // namespace

QVector<OrdenCli> ordenesPrincipales()
{
    return {
        {QStringLiteral("titular-nuevo"), QStringLiteral("--razon-social TEXTO --cuit CUIT [--doble-altura]"),
         QStringLiteral("Registra un nuevo titular de Cartas de Porte."),
         [](QCommandLineParser& p) {
             p.addOption({QStringLiteral("razon-social"), QStringLiteral("Razón Social del titular."), QStringLiteral("TEXTO")});
             p.addOption({QStringLiteral("cuit"), QStringLiteral("CUIT, con o sin guiones."), QStringLiteral("CUIT")});
             p.addOption({QStringLiteral("doble-altura"), QStringLiteral("Sus cartas de porte tienen el titular de doble altura.")});
         },
         titularNuevo},
        {QStringLiteral("lotes"), QStringLiteral("[--titular NOMBRE] [--ver \"Con CP disponibles\"|\"Sin CP disponibles\"]"),
         QStringLiteral("Lista los archivos de Cartas de Porte importados, separados por tabulaciones."),
         [](QCommandLineParser& p) {
             p.addOption({QStringLiteral("titular"), QStringLiteral("Solo los archivos de este titular."), QStringLiteral("NOMBRE")});
             p.addOption({QStringLiteral("ver"), QStringLiteral("Todos, Con CP disponibles o Sin CP disponibles."), QStringLiteral("FILTRO")});
         },
         lotes},
        {QStringLiteral("servidor"), QStringLiteral("URI | --local"),
         QStringLiteral("Elige la base de datos de esta computadora: la del servidor PostgreSQL de la oficina "
                        "(postgresql://usuario@servidor:5432/tolva; la contraseña va en ~/.pgpass) o la local."),
         [](QCommandLineParser& p) {
             p.addPositionalArgument(QStringLiteral("URI"), QStringLiteral("Dirección del servidor."));
             p.addOption({QStringLiteral("local"), QStringLiteral("Vuelve a la base de datos local.")});
         },
         servidor},
    };
}
