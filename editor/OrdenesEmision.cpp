/*
 * Implements the command-line orders emitir, mostrar-cp and ddjj, and registers them with their
 * options. Each handler checks its arguments before connecting, then resolves a Destino: a blank
 * and its batch's holder, plus the stored waybill's key when correcting. It then reads the JSON
 * data file onto that blank and hands the result to emission, to the fumigant declaration or to
 * the JSON writer. Bad arguments are printed to the error stream and give exit code 1. Failed
 * lookups and reads throw TolvaError out of the handler.
 */
#include "app/Cli.h"

#include "app/PromptsConsola.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "browse/VerCP.h"
#include "editor/BusquedasCP.h"
#include "editor/DDJJFumigantes.h"
#include "editor/EdicionCP.h"
#include "editor/EmisionCP.h"
#include "editor/JsonCP.h"
#include "editor/PersistenciaCP.h"
#include "editor/VerificacionCP.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace {

// The blank and the holder an order works on, or the reason it cannot.
struct Destino {
    // -1 means unset. cpid stays -1 for a new waybill and holds a stored waybill's key only when
    // cartaGuardada resolves a correction.
    qint64 blancoID = -1;
    qint64 titularID = -1;
    qint64 cpid = -1;
};

// Reads the whole data file. Both a failure to open and a read error reported after readAll throw
// with the path and Qt's error text.
QByteArray leerDatos(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw TolvaError(QStringLiteral("No se pudo leer el archivo de datos %1: %2").arg(ruta, archivo.errorString()));
    const QByteArray bytes = archivo.readAll();
    // readAll returns whatever it got, so a failure partway through shows only in the device's
    // error state.
    if (archivo.error() != QFile::NoError)
        throw TolvaError(QStringLiteral("No se pudo leer el archivo de datos %1: %2").arg(ruta, archivo.errorString()));
    return bytes;
}

// The blank with that number (an available one first), its batch's holder and whether
// it is available. A number imported twice and available in more than one batch is
// refused, naming the batches: which paper blank is meant cannot be told.
std::pair<Destino, bool> blancoConNumero(Td& d, const QString& numero)
{
    // Every imported copy of that number. An empty result means the number was never imported.
    const QVector<VerCP::Ubicacion> lista = VerCP::ubicaciones(d, numero);
    if (lista.isEmpty())
        throw TolvaError(QStringLiteral("No hay ninguna Carta de Porte importada con el número %1.").arg(numero));
    QStringList lotes;
    for (const VerCP::Ubicacion& u : lista)
        if (u.disponible())
            lotes << QStringLiteral("%1 de %2").arg(u.archivo, u.titular);
    // Two or more available copies are refused. One available copy, or none, goes on to the choice
    // below.
    if (lotes.size() > 1)
        throw TolvaError(QStringLiteral("La Carta de Porte %1 está disponible en más de un archivo importado (%2); no se "
                                        "puede saber cuál usar.")
                             .arg(numero, lotes.join(QStringLiteral("; "))));
    // The available blank; else one not emitted (it has a status); else the first.
    const auto elegida = [&lista](auto condicion) { return std::find_if(lista.cbegin(), lista.cend(), condicion); };
    // Example: a copy in batch A that is emitted and one in batch B that is available gives B.
    // With none available, the first copy not processed is taken, else the first of the list; the
    // returned flag is then false.
    auto u = elegida([](const VerCP::Ubicacion& x) { return x.disponible(); });
    if (u == lista.cend())
        u = elegida([](const VerCP::Ubicacion& x) { return !x.procesada; });
    if (u == lista.cend())
        u = lista.cbegin();
    // cpid stays -1 because a blank chosen by number is always for a new waybill.
    return {{u->blancoID, u->titularID, -1}, u->disponible()};
}

// The available blank with that number and its batch's holder.
Destino blancoDisponible(Td& d, const QString& numero)
{
    const auto [destino, disponible] = blancoConNumero(d, numero);
    // blancoConNumero still returns a copy that is not available; this wrapper is where emitir
    // refuses it.
    if (!disponible)
        throw TolvaError(QStringLiteral("La Carta de Porte %1 no está disponible: ya fue emitida o tiene un estado "
                                        "asignado.").arg(numero));
    return destino;
}

// The blank of a stored waybill and its batch's holder.
Destino cartaGuardada(Td& d, const QString& texto)
{
    bool numero = false;
    // Text that is not a whole number, such as "12a", never reaches the database. It gets the same
    // message as an unknown key.
    const qint64 cpid = texto.toLongLong(&numero);
    const std::optional<qint64> blanco = numero ? PersistenciaCP::blancoDeCarta(d, cpid) : std::nullopt;
    if (!blanco)
        throw TolvaError(QStringLiteral("No hay ninguna Carta de Porte emitida con la clave %1.").arg(texto));
    // The holder is the one of the batch the blank was imported in, found through the blank's
    // CPxArchivo key.
    const qint64 titular = d.valorUnico(QStringLiteral("SELECT ArchivoCPTitularID FROM ArchivosCP JOIN CPxArchivo "
                                                       "ON ArchivoCPID = CPxArchivoArchivoCPID WHERE CPxArchivoID = ?"),
                                        {*blanco})
                               .toLongLong();
    // Carrying cpid makes the emission correct that stored waybill instead of creating a new one.
    return {*blanco, titular, cpid};
}

// The waybill of the JSON file on its blank, with the holder's name and CUIT and the
// blank's number as the editor shows them.
DatosCP datosEnBlanco(Td& d, const QString& archivoDatos, const Destino& destino)
{
    // The JSON is parsed and checked against the master tables before the blank and holder are
    // read, so a bad data file fails first.
    DatosCP datos = JsonCP::leer(d, leerDatos(archivoDatos));
    const std::optional<BlancoCP> blanco = BusquedasCP::leerBlanco(d, destino.blancoID);
    const std::optional<BusquedasCP::Titular> titular = BusquedasCP::leerTitular(d, destino.titularID);
    // Both were resolved just before. A missing one means its row is gone, and the order stops.
    if (!blanco || !titular)
        throw TolvaError(QStringLiteral("La Carta de Porte o su titular ya no existen en la base de datos."));
    // The JSON carries no blank number or holder, so these come from the blank and its batch and
    // overwrite whatever the reader left.
    datos.numero = blanco->numero;
    datos.titular = titular->nombre;
    datos.cuitTitular = titular->cuit;
    return datos;
}

// Handles emitir. It validates the options and resolves the blank (--cp) or the stored waybill
// (--corregir), then builds the data. It stops on missing data unless --aunque-falten is given and
// checks the output files can be written. On success it prints the waybill's key, then each
// written file, one per line, and returns 0.
int emitir(ContextoCli& c, const QCommandLineParser& p)
{
    const QString numero = p.value(QStringLiteral("cp"));
    const QString corregir = p.value(QStringLiteral("corregir"));
    const QString archivoDatos = p.value(QStringLiteral("datos"));
    const QString salida = p.value(QStringLiteral("salida"));
    // Exactly one of the two must be given. Equal emptiness means both are missing or both are
    // set; for example, --cp 123 --corregir 45 is refused.
    if (numero.isEmpty() == corregir.isEmpty()) {
        c.err << QStringLiteral("Indique --cp NUMERO para una Carta de Porte nueva o --corregir CPID para corregir una.\n");
        return 1;
    }
    if (archivoDatos.isEmpty() || salida.isEmpty()) {
        c.err << QStringLiteral("Indique --datos DATOS.json y --salida ARCHIVO.pdf.\n");
        return 1;
    }
    // Options are checked before connecting, so a wrong command line fails without touching the
    // database.
    if (!c.conectar())
        return 1;
    const Destino destino = numero.isEmpty() ? cartaGuardada(c.d, corregir) : blancoDisponible(c.d, numero);
    const DatosCP datos = datosEnBlanco(c.d, archivoDatos, destino);

    const QStringList faltan = VerificacionCP::faltantes(datos);
    // With --aunque-falten the list of missing data is ignored and emission goes on.
    if (!faltan.isEmpty() && !p.isSet(QStringLiteral("aunque-falten"))) {
        // The message's carriage returns become newlines for the console.
        c.err << VerificacionCP::mensajeFaltantes(faltan).replace(QLatin1Char('\r'), QLatin1Char('\n'))
              << QStringLiteral("\nNo se emitió la Carta de Porte (use --aunque-falten para emitirla igual).\n");
        return 1;
    }
    EmisionCP::Pedido pedido;
    pedido.datos = datos;
    pedido.blancoID = destino.blancoID;
    pedido.titularID = destino.titularID;
    pedido.cpid = destino.cpid;
    // Per the option's help, HojasSeparadas writes four one-sheet files; UnArchivo writes one.
    pedido.modo = p.isSet(QStringLiteral("hojas-separadas")) ? EmisionCP::Modo::HojasSeparadas : EmisionCP::Modo::UnArchivo;
    // Made absolute before the file list is derived, so the checked and printed paths are
    // absolute.
    pedido.ruta = QFileInfo(salida).absoluteFilePath();
    pedido.opciones = EdicionCP::opcionesPdf(c.d, p.isSet(QStringLiteral("optimizar")));
    // Every file the chosen mode will write is checked; --si allows replacing files that already
    // exist.
    if (!c.puedeEscribir(EmisionCP::archivos(pedido.ruta, pedido.modo), p.isSet(QStringLiteral("si"))))
        return 1;
    const std::optional<EmisionCP::Resultado> resultado = EmisionCP::emitir(c.d, c.prompts, pedido);
    // An empty result ends the order with 1, with no further output from this handler.
    if (!resultado)
        return 1;
    c.out << resultado->cpid << '\n';
    for (const QString& archivo : resultado->archivos)
        c.out << archivo << '\n';
    return 0;
}

// Handles ddjj. It writes the fumigant declaration for the data on the blank with that number and
// stores nothing.
int ddjj(ContextoCli& c, const QCommandLineParser& p)
{
    const QString numero = p.value(QStringLiteral("cp"));
    const QString archivoDatos = p.value(QStringLiteral("datos"));
    const QString salida = p.value(QStringLiteral("salida"));
    if (numero.isEmpty() || archivoDatos.isEmpty() || salida.isEmpty()) {
        c.err << QStringLiteral("Indique --cp NUMERO, --datos DATOS.json y --salida ddjj.pdf.\n");
        return 1;
    }
    if (!c.conectar())
        return 1;
    // Unlike emitir, availability is not required: .first takes the chosen copy even if it is
    // already emitted.
    const Destino destino = blancoConNumero(c.d, numero).first;
    const DatosCP datos = datosEnBlanco(c.d, archivoDatos, destino);
    const QString ruta = QFileInfo(salida).absoluteFilePath();
    if (!c.puedeEscribir({ruta}, p.isSet(QStringLiteral("si"))))
        return 1;
    // The variant is chosen from the data together with the --cordoba flag.
    const DDJJ::Variante variante = DDJJ::elegirVariante(datos, p.isSet(QStringLiteral("cordoba")));
    DDJJ::escribir(ruta, DDJJ::datosPagina(DDJJ::PrepararDDJJ(c.d, datos, destino.titularID, variante)),
                   EdicionCP::opcionesPdf(c.d, true).dpiImpresion);
    c.out << ruta << '\n';
    return 0;
}

// Prints a stored waybill as the JSON that JsonCP::escribir gives, which is the form emitir reads
// back through --datos.
int mostrarCP(ContextoCli& c, const QCommandLineParser& p)
{
    const QStringList argumentos = p.positionalArguments();
    if (argumentos.size() != 1) {
        c.err << QStringLiteral("Indique la clave (CPID) de una Carta de Porte emitida.\n");
        return 1;
    }
    if (!c.conectar())
        return 1;
    // Resolving the key also checks that a waybill is stored under it; only cpid is used
    // afterwards.
    const Destino destino = cartaGuardada(c.d, argumentos.first());
    // The waybill is loaded as it is for a correction.
    c.out << QString::fromUtf8(
        JsonCP::escribir(PersistenciaCP::CargarCP(c.d, destino.cpid, PersistenciaCP::Carga::Correccion)));
    return 0;
}

} // namespace

// Each order lists its name, usage line, description, a function that adds its options to the
// parser and its handler; emitir and ddjj also end with true.
QVector<OrdenCli> ordenesEmision()
{
    return {
        {QStringLiteral("emitir"),
         QStringLiteral("(--cp NUMERO | --corregir CPID) --datos DATOS.json --salida ARCHIVO.pdf [--hojas-separadas] "
                        "[--optimizar] [--si] [--aunque-falten]"),
         QStringLiteral("Emite una Carta de Porte en PDF y la guarda: nueva, en la Carta de Porte disponible con ese "
                        "número, o corregida."),
         [](QCommandLineParser& p) {
             // emitir's two modes share one parser. The handler, not the parser, enforces that
             // only one of --cp and --corregir is given.
             p.addOption({QStringLiteral("cp"), QStringLiteral("Número de la Carta de Porte disponible."), QStringLiteral("NUMERO")});
             p.addOption({QStringLiteral("corregir"), QStringLiteral("Clave de la Carta de Porte emitida a corregir."),
                          QStringLiteral("CPID")});
             p.addOption({QStringLiteral("datos"), QStringLiteral("Los datos de la Carta de Porte (JSON)."), QStringLiteral("DATOS.json")});
             p.addOption({QStringLiteral("salida"), QStringLiteral("El archivo PDF a escribir."), QStringLiteral("ARCHIVO.pdf")});
             p.addOption({QStringLiteral("hojas-separadas"), QStringLiteral("Cuatro archivos de una hoja en lugar de uno.")});
             p.addOption({QStringLiteral("optimizar"), QStringLiteral("Optimiza el PDF para impresión.")});
             p.addOption({QStringLiteral("si"), QStringLiteral("Reemplaza los archivos que ya existan.")});
             p.addOption({QStringLiteral("aunque-falten"), QStringLiteral("Emite aunque falten datos.")});
         },
         emitir, true},
        {QStringLiteral("mostrar-cp"), QStringLiteral("CPID"),
         QStringLiteral("Muestra una Carta de Porte emitida con los datos de emitir (JSON)."),
         [](QCommandLineParser& p) {
             p.addPositionalArgument(QStringLiteral("CPID"), QStringLiteral("La clave de la Carta de Porte."));
         },
         mostrarCP},
        {QStringLiteral("ddjj"), QStringLiteral("--cp NUMERO --datos DATOS.json --salida ddjj.pdf [--cordoba] [--si]"),
         QStringLiteral("Escribe la declaración jurada de fumigantes de esos datos para esa Carta de Porte (no guarda "
                        "nada)."),
         [](QCommandLineParser& p) {
             p.addOption({QStringLiteral("cp"), QStringLiteral("Número de la Carta de Porte."), QStringLiteral("NUMERO")});
             p.addOption({QStringLiteral("datos"), QStringLiteral("Los datos de la Carta de Porte (JSON)."), QStringLiteral("DATOS.json")});
             p.addOption({QStringLiteral("salida"), QStringLiteral("El archivo PDF a escribir."), QStringLiteral("ddjj.pdf")});
             p.addOption({QStringLiteral("cordoba"),
                          QStringLiteral("Con los logos de la provincia, cuando la procedencia es CORDOBA.")});
             p.addOption({QStringLiteral("si"), QStringLiteral("Reemplaza el archivo si ya existe.")});
         },
         ddjj, true},
    };
}
