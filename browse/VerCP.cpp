/*
 * Handles the blanks of one batch: the query that lists them, the mapping between the four list
 * entries and the stored status codes, the guarded status change, and the lookup of every blank
 * imported with a given number. The list dialog opens qmyVerCP through abrir, then calls
 * cambiarEstado with the chosen entry index and the row's emitted mark. cambiarEstado checks the
 * entry and the observation, asks for confirmation and writes with a single conditional UPDATE;
 * when no row changes it counts the blank to tell a deleted blank from one emitted on meanwhile.
 * ubicaciones reads through the shared qmyAUX query, so it replaces whatever that query held.
 */
#include "browse/VerCP.h"

#include "data/Consulta.h"
#include "data/Prompts.h"
#include "data/Textos.h"
#include "data/datamodule.h"

#include <QDate>

namespace VerCP {

const QString kMensajeSinArchivos =
    QStringLiteral("No hay archivo de cartas de porte para el Titular y opción Ver archivos seleccionados.");
const QString kMensajeSinEstado = QStringLiteral("Por favor seleccione el estado");
const QString kPreguntaCambio =
    QStringLiteral("¿Confirma el cambio de estado para la carta de porte seleccionada? [%1]");
const QString kMensajeInexistente = QStringLiteral(
    "La carta de porte seleccionada ya no existe: se eliminó su archivo. No se cambió ningún estado.");
const QString kMensajeEmitidaMientrasTanto = QStringLiteral(
    "Mientras tanto se emitió una carta de porte sobre la carta de porte seleccionada. No se cambió ningún estado: "
    "vuelva a verla y cambie su estado si todavía corresponde.");
const QString kRotuloObservaciones = QStringLiteral("La observación");

namespace {

const QString kAtencion = QStringLiteral("Atención");

// "Emitida" says whether a waybill was stored on the blank, whatever its processed flag;
// EXISTS keeps one row per blank even where two waybills name the same blank.
const char* const kConsultaBlancos =
    "SELECT CPxArchivoID, CPxArchivoCP AS NumeroCP, CPxArchivoCEE AS CEE, CPxArchivoVENC AS Vencimiento,"
    " CPxArchivoEstado, CPxArchivoProcesada, CPxArchivoObservaciones AS Observaciones,"
    " CASE WHEN EXISTS (SELECT 1 FROM CP WHERE CP.CPArchivoID = CPxArchivo.CPxArchivoID) THEN 'Si' ELSE 'No' END"
    " AS Emitida,"
    " CASE CPxArchivoEstado WHEN 0 THEN 'Anulada' WHEN 1 THEN 'Vencida' WHEN 2 THEN 'Extraviada' ELSE '' END"
    " AS Estado"
    " FROM CPxArchivo WHERE CPxArchivoArchivoCPID = ? ORDER BY CPxArchivoID";

} // namespace

// The order is binding: indices 0 to 2 equal the stored codes 0 to 2 that the CASE in
// kConsultaBlancos names, and index 3 is kBorrarEstado.
const QStringList& entradasEstado()
{
    static const QStringList entradas{QStringLiteral("Anulada"), QStringLiteral("Vencida"),
                                      QStringLiteral("Extraviada"), QStringLiteral("Borrar estado")};
    return entradas;
}

int codigoDeEntrada(int entrada)
{
    // Example: entry 1 writes code 1 ("Vencida"); entry 3 writes -1, clearing the status.
    return entrada == kBorrarEstado ? -1 : entrada;
}

int entradaDeCodigo(int codigo)
{
    // Example: code 2 shows entry 2; -1, 3 or 7 give -1, because "Borrar estado" is never a stored
    // status.
    return codigo >= 0 && codigo < kBorrarEstado ? codigo : -1;
}

const QVector<ColumnaGrilla>& columnas()
{
    using F = ColumnaGrilla::Formato;
    // The first field of each column must match an alias of kConsultaBlancos, e.g. "NumeroCP" for
    // CPxArchivoCP.
    static const QVector<ColumnaGrilla> lista{
        {QStringLiteral("NumeroCP"), QStringLiteral("CP Número"), 100, {}, F::Texto},
        {QStringLiteral("CEE"), QStringLiteral("CEE"), 100, {}, F::Texto},
        {QStringLiteral("Vencimiento"), QStringLiteral("Vencimiento"), 84, {}, F::Texto},
        {QStringLiteral("Observaciones"), QStringLiteral("Observaciones"), 300, {}, F::Texto},
        {QStringLiteral("Emitida"), QStringLiteral("Emitida"), 60, {}, F::Texto, Qt::AlignHCenter},
        {QStringLiteral("Estado"), QStringLiteral("Estado"), 100, {}, F::Texto},
    };
    return lista;
}

void abrir(Td& d, qint64 archivoID)
{
    // The batch key binds to the single placeholder; the rows come back in CPxArchivoID order.
    d.AbrirConsulta(d.qmyVerCP, QString::fromLatin1(kConsultaBlancos), {archivoID});
}

bool hayArchivos(const Consulta& archivos, Prompts& prompts)
{
    if (archivos.filas() > 0)
        return true;
    prompts.mensaje(kAtencion, kMensajeSinArchivos, Prompts::Icono::Informacion);
    return false;
}

Cambio cambiarEstado(Td& d, Prompts& prompts, qint64 blancoID, bool emitidaVista, int entrada,
                     const QString& observaciones)
{
    // Covers -1 (nothing chosen in the list) as well as any index beyond the four entries.
    if (entrada < 0 || entrada >= entradasEstado().size()) {
        prompts.mensaje(kAtencion, kMensajeSinEstado, Prompts::Icono::Informacion);
        return Cambio::SinEstado;
    }
    // Stored as an empty text, not as none: the observation was cleared on purpose.
    QString observacion = observaciones.trimmed();
    if (observacion.isNull())
        observacion = QStringLiteral("");
    // Refused before the question: a text that will not be stored is not worth confirming.
    if (!Textos::verificar(observacion, QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoObservaciones"),
                           kRotuloObservaciones, prompts))
        return Cambio::Rechazado;
    // The question names the chosen entry, e.g. "Anulada"; answering No writes nothing.
    if (!prompts.pregunta(kAtencion, kPreguntaCambio.arg(entradasEstado().at(entrada)), Prompts::Icono::Pregunta))
        return Cambio::NoConfirmado;
    // Only while the blank is as the user saw it: an emission that got there first (from
    // another program) is not annulled unknowingly. The condition is on the row itself, so
    // that a server re-checks it once the emission's lock is released.
    const int filas = d.EjecutarSQL(d.qmyAUX,
                                    QStringLiteral("UPDATE CPxArchivo SET CPxArchivoEstado = ?,"
                                                   " CPxArchivoObservaciones = ? WHERE CPxArchivoID = ?"
                                                   " AND CPxArchivoProcesada = ?"),
                                    {codigoDeEntrada(entrada), observacion, blancoID, emitidaVista});
    // No row changed means either the key no longer exists or CPxArchivoProcesada differs from the
    // mark the user saw; the count below tells the two apart.
    if (filas == 0) {
        const bool existe =
            d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM CPxArchivo WHERE CPxArchivoID = ?"), {blancoID}).toInt() > 0;
        prompts.mensaje(kAtencion, existe ? kMensajeEmitidaMientrasTanto : kMensajeInexistente,
                        Prompts::Icono::Advertencia);
        return existe ? Cambio::EmitidaMientrasTanto : Cambio::Inexistente;
    }
    return Cambio::Hecho;
}

QVector<Ubicacion> ubicaciones(Td& d, const QString& numero)
{
    // The LEFT JOIN keeps blanks whose batch has no matching holder row; their holder name comes
    // back null and ends up as an empty string.
    d.AbrirConsulta(d.qmyAUX,
                    QStringLiteral("SELECT CPxArchivoID, ArchivoCPID, ArchivoCPNombre, ArchivoCPFecha, ArchivoCPTitularID,"
                                   " TitularNombre, CPxArchivoProcesada, CPxArchivoEstado FROM CPxArchivo"
                                   " JOIN ArchivosCP ON ArchivoCPID = CPxArchivoArchivoCPID"
                                   " LEFT JOIN Titulares ON TitularID = ArchivoCPTitularID"
                                   " WHERE CPxArchivoCP = ? ORDER BY CPxArchivoID"),
                    {numero});
    QVector<Ubicacion> lista;
    for (int fila = 0; fila < d.qmyAUX.filas(); ++fila) {
        // The date column may arrive as a date or as text; text is cut to its first ten characters
        // and read as yyyy-MM-dd, and a date that still fails gives an empty text.
        QDate fecha = d.qmyAUX.valor(fila, 3).toDate();
        if (!fecha.isValid())
            fecha = QDate::fromString(d.qmyAUX.valor(fila, 3).toString().left(10), Qt::ISODate);
        // Values are read by position, in the SELECT's order 0 to 7, so reordering that column
        // list changes what each field receives.
        lista.append({d.qmyAUX.valor(fila, 0).toLongLong(), d.qmyAUX.valor(fila, 1).toLongLong(),
                      d.qmyAUX.valor(fila, 2).toString(), fecha.toString(QStringLiteral("dd/MM/yyyy")),
                      d.qmyAUX.valor(fila, 4).toLongLong(), d.qmyAUX.valor(fila, 5).toString(),
                      d.qmyAUX.valor(fila, 6).toBool(), d.qmyAUX.valor(fila, 7).toInt()});
    }
    return lista;
}

QString nombrarArchivos(const QVector<Ubicacion>& lista)
{
    QStringList nombres;
    for (const Ubicacion& u : lista) {
        // Several blanks of one batch give the same text, so each batch is named once, in the
        // order it first appears.
        const QString nombre = QStringLiteral("\"%1\" del %2 (clave %3)")
                                   .arg(Textos::sinControles(u.archivo), u.fecha).arg(u.archivoID);
        if (!nombres.contains(nombre))
            nombres << nombre;
    }
    return nombres.join(QStringLiteral(", "));
}

} // namespace VerCP
