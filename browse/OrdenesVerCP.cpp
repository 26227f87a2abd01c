/*
 * Adds two command-line orders over imported waybill blanks. "blancos" prints, tab-separated, the
 * imported file that holds a given number, and "estado-cp" sets or clears one blank's status and
 * observations. Both look the number up through buscar, which throws when nothing was imported
 * with it, and both throw TolvaError when the number could mean more than one blank. estadoCP
 * checks the status text against VerCP::entradasEstado before connecting, answers every
 * confirmation Yes through the console prompts, and lets VerCP::cambiarEstado make the change.
 */
#include "app/Cli.h"

#include "app/PromptsConsola.h"
#include "browse/VerCP.h"
#include "data/ModeloGrilla.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// Shared by the usage line and the missing-option message, so both show the same choices.
const QString kSintaxisEstado = QStringLiteral("Anulada|Vencida|Extraviada|\"Borrar estado\"");
const QString kYaEmitida = QStringLiteral("La Carta de Porte %1 ya estaba emitida.\n");

QString noImportada(const QString& numero)
{
    return QStringLiteral("No hay ninguna Carta de Porte importada con el número %1.").arg(numero);
}

QString importadaVariasVeces(const QString& numero, const QVector<VerCP::Ubicacion>& lista)
{
    return QStringLiteral("La Carta de Porte %1 fue importada más de una vez, en los archivos %2: no se sabe a cuál "
                          "se refiere.")
        .arg(numero, VerCP::nombrarArchivos(lista));
}

// The entry of the status list with that text, in any letter case; -1 for none.
int entradaDe(const QString& estado)
{
    // Case is ignored, so "anulada" and "ANULADA" return the same index; that index is what
    // cambiarEstado receives and what kBorrarEstado is compared with.
    const QStringList& entradas = VerCP::entradasEstado();
    for (int i = 0; i < entradas.size(); ++i)
        if (entradas.at(i).compare(estado, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The blanks imported with that number; throws when there is none.
QVector<VerCP::Ubicacion> buscar(Td& d, const QString& numero)
{
    const QVector<VerCP::Ubicacion> lista = VerCP::ubicaciones(d, numero);
    if (lista.isEmpty())
        throw TolvaError(noImportada(numero));
    return lista;
}

int blancos(ContextoCli& c, const QCommandLineParser& p)
{
    const QString numero = p.value(QStringLiteral("cp"));
    if (numero.isEmpty()) {
        c.err << QStringLiteral("Indique --cp NUMERO, el número de una Carta de Porte del archivo.\n");
        return 1;
    }
    if (!c.conectar())
        return 1;
    const QVector<VerCP::Ubicacion> lista = buscar(c.d, numero);
    // Several rows from one file are accepted here, because the whole file is listed; only rows
    // from different files make the number ambiguous.
    for (const VerCP::Ubicacion& u : lista)
        if (u.archivoID != lista.first().archivoID)
            throw TolvaError(importadaVariasVeces(numero, lista));
    VerCP::abrir(c.d, lista.first().archivoID);
    c.out << textoTabulado(ModeloGrilla(&c.d.qmyVerCP, VerCP::columnas()));
    return 0;
}

int estadoCP(ContextoCli& c, const QCommandLineParser& p)
{
    const QString numero = p.value(QStringLiteral("cp"));
    const QString estado = p.value(QStringLiteral("estado"));
    if (numero.isEmpty() || estado.isEmpty()) {
        c.err << QStringLiteral("Indique --cp NUMERO y --estado %1.\n").arg(kSintaxisEstado);
        return 1;
    }
    // Validated before conectar, so a misspelt status fails without opening the database.
    const int entrada = entradaDe(estado);
    if (entrada < 0) {
        c.err << QStringLiteral("El estado debe ser \"Anulada\", \"Vencida\", \"Extraviada\" o \"Borrar estado\".\n");
        return 1;
    }
    if (!c.conectar())
        return 1;
    const QVector<VerCP::Ubicacion> lista = buscar(c.d, numero);
    // Here even two rows from the same file are ambiguous, because exactly one blank is changed.
    if (lista.size() > 1)
        throw TolvaError(importadaVariasVeces(numero, lista));
    // The order itself is the confirmation.
    c.prompts.setRespuesta([](const QString&, const QString&) { return true; });
    const VerCP::Ubicacion& blanco = lista.first();
    // Without --observaciones the value is an empty string, which the order's help describes as
    // erasing the observations.
    const VerCP::Cambio cambio = VerCP::cambiarEstado(c.d, c.prompts, blanco.blancoID, blanco.procesada, entrada,
                                                      p.value(QStringLiteral("observaciones")));
    // Any outcome other than Hecho ends with 1, and this order prints nothing for it.
    if (cambio != VerCP::Cambio::Hecho)
        return 1;
    // kBorrarEstado gets its own wording; any other entry is named by its text in the status list.
    c.out << (entrada == VerCP::kBorrarEstado
                  ? QStringLiteral("La Carta de Porte %1 quedó sin estado.\n").arg(numero)
                  : QStringLiteral("La Carta de Porte %1 quedó %2.\n").arg(numero, VerCP::entradasEstado().at(entrada)));
    // Said because its waybill, if it has a status, leaves the reports.
    if (blanco.procesada)
        c.out << kYaEmitida.arg(numero);
    return 0;
}

} // namespace

QVector<OrdenCli> ordenesVerCP()
{
    return {
        {QStringLiteral("blancos"), QStringLiteral("--cp NUMERO"),
         QStringLiteral("Lista las Cartas de Porte del archivo que tiene ese número, separadas por tabulaciones."),
         [](QCommandLineParser& p) {
             p.addOption({QStringLiteral("cp"), QStringLiteral("Número de una Carta de Porte del archivo."),
                          QStringLiteral("NUMERO")});
         },
         blancos},
        {QStringLiteral("estado-cp"),
         QStringLiteral("--cp NUMERO --estado %1 [--observaciones TEXTO]").arg(kSintaxisEstado),
         QStringLiteral("Cambia el estado de una Carta de Porte y sus observaciones (sin --observaciones, las borra)."),
         [](QCommandLineParser& p) {
             p.addOption({QStringLiteral("cp"), QStringLiteral("Número de la Carta de Porte."), QStringLiteral("NUMERO")});
             p.addOption({QStringLiteral("estado"), QStringLiteral("Anulada, Vencida, Extraviada o \"Borrar estado\"."),
                          QStringLiteral("ESTADO")});
             p.addOption({QStringLiteral("observaciones"), QStringLiteral("Las observaciones (hasta 200 caracteres)."),
                          QStringLiteral("TEXTO")});
         },
         estadoCP},
    };
}
