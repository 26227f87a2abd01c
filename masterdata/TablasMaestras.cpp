/*
 * Stores, changes and deletes master-data rows for the table windows. Each write first checks its
 * texts with Textos::exigir, which throws before any statement runs, and brings the CUIT to its
 * stored form. It then builds the statement from the descriptor's column names and runs it on the
 * shared qmyAUX query. Localities arrive as names and become keys through localidadPorNombre, and
 * an unknown name leaves the stored key as it was. Deleting a holder removes its batches, waybills
 * and holder row in one transaction, and its page files only after that.
 */
#include "masterdata/TablasMaestras.h"

#include "app/ListaArchivos.h"
#include "data/Cuit.h"
#include "data/Textos.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"

namespace TablasMaestras {

const QString kPreguntaEliminar = QStringLiteral(
    "¿Confirma la eliminación del registro seleccionado? Esta operación no se puede deshacer");
const QString kPreguntaLocalidadEnUso = QStringLiteral(
    "La localidad está en uso, si la elimina se verá en blanco el dato donde fue usada, "
    "¿Está seguro que quiere eliminar la localidad?");
const QString kPreguntaEliminarTitular = QStringLiteral(
    "¿Confirma la eliminación del titular seleccionado? Esta operación no se puede deshacer");
const QString kPreguntaConfirmaDatos = QStringLiteral("¿Confirma los datos ingresados?");
const QString kRegistroInexistente = QStringLiteral(
    "El registro seleccionado ya no existe: fue eliminado desde otra ventana. La lista se actualizó.");

const QString kSqlTitulares = QStringLiteral(
    "SELECT Titulares.TitularNombre AS Nombre, Titulares.TitularCUIT AS CUIT, Titulares.TitularID AS TitularID,"
    " Titulares.TitularDomicilioReal AS TitularDomicilioReal, Localidades.LocalidadNombre AS LocalidadDR,"
    " Titulares.TitularDomicilioLegal AS TitularDomicilioLegal, Localidades_1.LocalidadNombre AS LocalidadDL,"
    " Titulares.TitularTelefono AS TitularTelefono"
    " FROM (Titulares LEFT JOIN Localidades ON Titulares.TitularDomicilioRealLocalidadID = Localidades.LocalidadID)"
    " LEFT JOIN Localidades AS Localidades_1 ON Titulares.TitularDomicilioLegalLocalidadID = Localidades_1.LocalidadID"
    " ORDER BY Titulares.TitularNombre");

namespace {

const QString kRotuloNombre = QStringLiteral("El nombre");

// The CUIT of a party as it is stored: none stays as given (blank), any other must be a
// CUIT and is stored as NN-NNNNNNNN-N. The dialogs check its digits before.
QString cuitParaGuardar(const QString& tabla, const QString& columna, const QString& cuit)
{
    // A blank CUIT is checked against its column and stored exactly as given, spaces included,
    // without being brought to form.
    if (cuit.trimmed().isEmpty()) {
        Textos::exigir(cuit, tabla, columna, QStringLiteral("El CUIT"));
        return cuit;
    }
    const QString enForma = Cuit::enForma(cuit);
    // An empty result means Cuit::enForma could not shape the text. The throw comes before any
    // SQL.
    if (enForma.isEmpty())
        throw TolvaError(Cuit::kMensajeLargo);
    return enForma;
}

// The plates are stored trimmed.
void exigirPatentes(const QString& camion, const QString& acoplado)
{
    const QString tabla = QStringLiteral("Choferes");
    // The trimmed plates are checked, the same texts that the inserts and updates store.
    Textos::exigir(camion.trimmed(), tabla, QStringLiteral("ChoferCamion"), QStringLiteral("La patente del camión"));
    Textos::exigir(acoplado.trimmed(), tabla, QStringLiteral("ChoferAcoplado"), QStringLiteral("La patente del acoplado"));
}

// The address as the caller stores it; the establishment is always stored trimmed.
void exigirLugar(const DescriptorTabla& t, const QString& direccion, const QString& establecimiento)
{
    // The address is checked as passed: agregarLugar passes it trimmed, while modificarLugar
    // passes and stores it as typed.
    Textos::exigir(direccion, t.sTabla, t.sNombre, QStringLiteral("La dirección"));
    if (esProcedencia(t))
        Textos::exigir(establecimiento.trimmed(), t.sTabla, QStringLiteral("ProcedenciaEstablecimiento"),
                       QStringLiteral("El establecimiento"));
}

} // namespace

// Only these two tables have an address column, and any other table gets an empty name.
// columnaDomicilioLocalidad then returns empty too, and otherwise appends "LocalidadID", e.g.
// "DestinatarioDomicilioLocalidadID".
QString columnaDomicilio(const QString& sTabla)
{
    if (sTabla == QStringLiteral("Transportistas"))
        return QStringLiteral("TransportistaDomicilio");
    if (sTabla == QStringLiteral("Destinatarios"))
        return QStringLiteral("DestinatarioDomicilio");
    return {};
}

QString columnaDomicilioLocalidad(const QString& sTabla)
{
    const QString domicilio = columnaDomicilio(sTabla);
    return domicilio.isEmpty() ? QString() : domicilio + QStringLiteral("LocalidadID");
}

// An empty name returns an invalid QVariant without a query. When names repeat, the lowest
// LocalidadID is taken, and an unknown name is invalid as well.
QVariant localidadPorNombre(Td& d, const QString& nombre)
{
    if (nombre.isEmpty())
        return {};
    d.AbrirConsulta(d.qmyAUX,
                    QStringLiteral("SELECT Localidades.LocalidadID FROM Localidades"
                                   " WHERE Localidades.LocalidadNombre = ? ORDER BY Localidades.LocalidadID"),
                    {nombre});
    const QVariant id = d.qmyAUX.filas() > 0 ? d.qmyAUX.valor(0, 0) : QVariant();
    d.qmyAUX.cerrar();
    return id;
}

void agregarParte(Td& d, const DescriptorTabla& t, const QString& nombre, const QString& cuit)
{
    // The trimmed name is both checked and inserted. modificarParte checks and stores the name
    // untrimmed.
    Textos::exigir(nombre.trimmed(), t.sTabla, t.sNombre, kRotuloNombre);
    const QString cuitGuardado = cuitParaGuardar(t.sTabla, t.sCUIT, cuit);
    d.EjecutarSQL(d.qmyAUX, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(t.sTabla, t.sNombre, t.sCUIT),
                  {nombre.trimmed(), cuitGuardado});
}

// Returns the number of rows changed, which is 0 when the row with that key no longer exists.
int modificarParte(Td& d, const DescriptorTabla& t, const QVariant& id, const QString& nombre, const QString& cuit)
{
    Textos::exigir(nombre, t.sTabla, t.sNombre, kRotuloNombre);
    const QString cuitGuardado = cuitParaGuardar(t.sTabla, t.sCUIT, cuit);
    return d.EjecutarSQL(d.qmyAUX,
                         QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                             .arg(t.sTabla, t.sNombre, t.sCUIT, t.sID),
                         {nombre, cuitGuardado, id});
}

// The locality key is set only when the name is found. For Transportistas with an empty locality
// the statement is "UPDATE Transportistas SET TransportistaDomicilio = ? WHERE TransportistaID =
// ?", which keeps the stored key. Values are appended in the same order as their placeholders.
int editarDomicilio(Td& d, const DescriptorTabla& t, const QVariant& id, const QString& domicilio,
                    const QString& localidad)
{
    Textos::exigir(domicilio, t.sTabla, columnaDomicilio(t.sTabla), QStringLiteral("El domicilio"));
    const QVariant localidadID = localidadPorNombre(d, localidad);
    QString sql = QStringLiteral("UPDATE %1 SET %2 = ?").arg(t.sTabla, columnaDomicilio(t.sTabla));
    QVariantList valores{domicilio};
    if (localidadID.isValid()) {
        sql += QStringLiteral(", %1 = ?").arg(columnaDomicilioLocalidad(t.sTabla));
        valores << localidadID;
    }
    sql += QStringLiteral(" WHERE %1 = ?").arg(t.sID);
    valores << id;
    const int filas = d.EjecutarSQL(d.qmyAUX, sql, valores);
    d.qmyAUX.cerrar();
    return filas;
}

void agregarChofer(Td& d, const DescriptorTabla& t, const QString& nombre, const QString& cuit,
                   const QString& camion, const QString& acoplado)
{
    Textos::exigir(nombre.trimmed(), t.sTabla, t.sNombre, kRotuloNombre);
    exigirPatentes(camion, acoplado);
    // Choferes always use ChoferCUIT, whatever sCUIT the descriptor holds.
    const QString cuitGuardado = cuitParaGuardar(t.sTabla, QStringLiteral("ChoferCUIT"), cuit);
    d.EjecutarSQL(d.qmyAUX,
                  QStringLiteral("INSERT INTO %1 (%2, ChoferCUIT, ChoferCamion, ChoferAcoplado) VALUES (?, ?, ?, ?)")
                      .arg(t.sTabla, t.sNombre),
                  {nombre.trimmed(), cuitGuardado, camion.trimmed(), acoplado.trimmed()});
}

// The table and its columns are fixed here, so no descriptor is needed.
int modificarChofer(Td& d, const QVariant& id, const QString& nombre, const QString& cuit, const QString& camion,
                    const QString& acoplado)
{
    const QString tabla = QStringLiteral("Choferes");
    Textos::exigir(nombre, tabla, QStringLiteral("ChoferNombre"), kRotuloNombre);
    exigirPatentes(camion, acoplado);
    const QString cuitGuardado = cuitParaGuardar(tabla, QStringLiteral("ChoferCUIT"), cuit);
    return d.EjecutarSQL(d.qmyAUX,
                         QStringLiteral("UPDATE Choferes SET ChoferNombre = ?, ChoferCUIT = ?, ChoferCamion = ?,"
                                        " ChoferAcoplado = ? WHERE ChoferID = ?"),
                         {nombre, cuitGuardado, camion.trimmed(), acoplado.trimmed(), id});
}

void agregarNombre(Td& d, const DescriptorTabla& t, const QString& nombre)
{
    Textos::exigir(nombre.trimmed(), t.sTabla, t.sNombre, kRotuloNombre);
    d.EjecutarSQL(d.qmyAUX, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t.sTabla, t.sNombre),
                  {nombre.trimmed()});
}

int modificarNombre(Td& d, const DescriptorTabla& t, const QVariant& id, const QString& nombre)
{
    Textos::exigir(nombre, t.sTabla, t.sNombre, kRotuloNombre);
    return d.EjecutarSQL(d.qmyAUX, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t.sTabla, t.sNombre, t.sID),
                         {nombre, id});
}

bool esProcedencia(const DescriptorTabla& t)
{
    return t.sTabla == QStringLiteral("Procedencias");
}

// The localidadID is inserted as given, and the establishment is stored only for Procedencias.
void agregarLugar(Td& d, const DescriptorTabla& t, const QString& direccion, const QVariant& localidadID,
                  const QString& establecimiento)
{
    exigirLugar(t, direccion.trimmed(), establecimiento);
    if (esProcedencia(t)) {
        d.EjecutarSQL(d.qmyAUX,
                      QStringLiteral("INSERT INTO Procedencias (%1, %2, ProcedenciaEstablecimiento) VALUES (?, ?, ?)")
                          .arg(t.sNombre, t.sLocalidad),
                      {direccion.trimmed(), localidadID, establecimiento.trimmed()});
    } else {
        d.EjecutarSQL(d.qmyAUX, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(t.sTabla, t.sNombre, t.sLocalidad),
                      {direccion.trimmed(), localidadID});
    }
    d.qmyAUX.cerrar();
}

int modificarLugar(Td& d, const DescriptorTabla& t, const QVariant& id, const QString& direccion,
                   const QString& localidad, const QString& establecimiento)
{
    exigirLugar(t, direccion, establecimiento);
    const QVariant localidadID = localidadPorNombre(d, localidad);
    // The statement grows in placeholder order: address, then the locality key only when the name
    // is found, then the establishment only for Procedencias, then the key.
    QString sql = QStringLiteral("UPDATE %1 SET %2 = ?").arg(t.sTabla, t.sNombre);
    QVariantList valores{direccion};
    if (localidadID.isValid()) {
        sql += QStringLiteral(", %1 = ?").arg(t.sLocalidad);
        valores << localidadID;
    }
    if (esProcedencia(t)) {
        sql += QStringLiteral(", ProcedenciaEstablecimiento = ?");
        valores << establecimiento.trimmed();
    }
    sql += QStringLiteral(" WHERE %1 = ?").arg(t.sID);
    valores << id;
    const int filas = d.EjecutarSQL(d.qmyAUX, sql, valores);
    d.qmyAUX.cerrar();
    return filas;
}

// The trimmed name is checked and stored, while modificarLocalidad keeps the name as typed.
void agregarLocalidad(Td& d, const DescriptorTabla& t, const QString& nombre, const QVariant& provinciaID)
{
    Textos::exigir(nombre.trimmed(), t.sTabla, t.sNombre, kRotuloNombre);
    d.EjecutarSQL(d.qmyAUX, QStringLiteral("INSERT INTO %1 (%2, LocalidadProvinciaID) VALUES (?, ?)").arg(t.sTabla, t.sNombre),
                  {nombre.trimmed(), provinciaID});
    d.qmyAUX.cerrar();
}

int modificarLocalidad(Td& d, const DescriptorTabla& t, const QVariant& id, const QString& nombre,
                       const QVariant& provinciaID)
{
    Textos::exigir(nombre, t.sTabla, t.sNombre, kRotuloNombre);
    const int filas = d.EjecutarSQL(
        d.qmyAUX, QStringLiteral("UPDATE %1 SET %2 = ?, LocalidadProvinciaID = ? WHERE %3 = ?").arg(t.sTabla, t.sNombre, t.sID),
        {nombre, provinciaID, id});
    d.qmyAUX.cerrar();
    return filas;
}

// Procedencias is counted first, then LugaresDestino, and the first table that uses the locality
// returns the in-use question. Only these two tables are counted.
QString preguntaEliminarLocalidad(Td& d, const QVariant& id)
{
    for (const auto& [tabla, columna] : {std::pair{QStringLiteral("Procedencias"), QStringLiteral("ProcedenciaLocalidadID")},
                                         std::pair{QStringLiteral("LugaresDestino"), QStringLiteral("LugarDestinoLocalidadID")}}) {
        d.AbrirConsulta(d.qmyAUX, QStringLiteral("SELECT COUNT(*) AS Total FROM %1 WHERE %2 = ?").arg(tabla, columna), {id});
        // COUNT(*) always gives one row, so row 0 is there even when the count is 0.
        const int total = d.qmyAUX.valor(0, QStringLiteral("Total")).toInt();
        d.qmyAUX.cerrar();
        if (total > 0)
            return kPreguntaLocalidadEnUso;
    }
    return kPreguntaEliminar;
}

int eliminar(Td& d, const DescriptorTabla& t, const QVariant& id)
{
    // The key column comes from the descriptor, except for Choferes, which always use ChoferID.
    const QString clave = t.sTabla == QStringLiteral("Choferes") ? QStringLiteral("ChoferID") : t.sID;
    const int filas = d.EjecutarSQL(d.qmyAUX, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.sTabla, clave), {id});
    d.qmyAUX.cerrar();
    return filas;
}

// All three texts are checked before any query runs. Each locality key is set only when its name
// is found, and values are appended in placeholder order: real address, real key, legal address,
// legal key, phone, then TitularID.
int editarAdicionalesTitular(Td& d, const QVariant& id, const QString& domicilioReal, const QString& localidadReal,
                             const QString& domicilioLegal, const QString& localidadLegal, const QString& telefono)
{
    const QString tabla = QStringLiteral("Titulares");
    Textos::exigir(domicilioReal, tabla, QStringLiteral("TitularDomicilioReal"), QStringLiteral("El domicilio real"));
    Textos::exigir(domicilioLegal, tabla, QStringLiteral("TitularDomicilioLegal"), QStringLiteral("El domicilio legal"));
    Textos::exigir(telefono, tabla, QStringLiteral("TitularTelefono"), QStringLiteral("El teléfono"));
    const QVariant real = localidadPorNombre(d, localidadReal);
    const QVariant legal = localidadPorNombre(d, localidadLegal);
    QString sql = QStringLiteral("UPDATE Titulares SET TitularDomicilioReal = ?");
    QVariantList valores{domicilioReal};
    if (real.isValid()) {
        sql += QStringLiteral(", TitularDomicilioRealLocalidadID = ?");
        valores << real;
    }
    sql += QStringLiteral(", TitularDomicilioLegal = ?");
    valores << domicilioLegal;
    if (legal.isValid()) {
        sql += QStringLiteral(", TitularDomicilioLegalLocalidadID = ?");
        valores << legal;
    }
    sql += QStringLiteral(", TitularTelefono = ? WHERE TitularID = ?");
    valores << telefono << id;
    const int filas = d.EjecutarSQL(d.qmyAUX, sql, valores);
    d.qmyAUX.cerrar();
    return filas;
}

int eliminarTitular(Td& d, const QVariant& id, const QString& carpetaTrabajo)
{
    QStringList paginas;
    int filas = 0;
    {
        // Everything up to confirmar runs in one transaction. An early return or a throw leaves
        // the block without confirmar being called.
        Transaccion transaccion(d);
        // The holder is taken first, so that an import for it (from another program) ends
        // before its batches are looked for. A holder that is already gone (deleted from
        // another window) leaves everything as it is.
        if (d.EjecutarSQL(d.qmyAUX, QStringLiteral("UPDATE Titulares SET TitularNombre = TitularNombre WHERE TitularID = ?"),
                          {id})
            == 0)
            return 0;
        d.AbrirConsulta(d.qmyAUX,
                        QStringLiteral("SELECT ArchivoCPID FROM ArchivosCP WHERE ArchivoCPTitularID = ? ORDER BY ArchivoCPID"),
                        {id});
        // The batch keys are copied out of qmyAUX before any further statement runs on the same
        // connection.
        QVector<qint64> archivos;
        for (int i = 0; i < d.qmyAUX.filas(); ++i)
            archivos << d.qmyAUX.valor(i, 0).toLongLong();
        for (const qint64 archivo : archivos)
            paginas << ListaArchivos::eliminarFilasArchivo(d, archivo);
        // The holder's waybills and batches go before the holder row itself, which is deleted
        // last, and the count of that last delete is what the function returns.
        d.EjecutarSQL(d.qmyAUX, QStringLiteral("DELETE FROM CP WHERE CPTitularID = ?"), {id});
        d.EjecutarSQL(d.qmyAUX, QStringLiteral("DELETE FROM ArchivosCP WHERE ArchivoCPTitularID = ?"), {id});
        filas = d.EjecutarSQL(d.qmyAUX, QStringLiteral("DELETE FROM Titulares WHERE TitularID = ?"), {id});
        d.qmyAUX.cerrar();
        transaccion.confirmar();
    }
    // The page files go only once the rows are gone for good.
    ListaArchivos::borrarPaginas(carpetaTrabajo, paginas);
    return filas;
}

} // namespace TablasMaestras
