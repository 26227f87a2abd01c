/*
 * Moves a waybill between the editor's DatosCP and its CP row. To save, GrabarCP has columnas
 * check every text, weight, freight mark and tariff and turn each name into a master key, then
 * inserts a new row or updates the existing one by CPID. To load, CargarCP reads the row in one
 * query that left-joins every master list to get the names back, fills DatosCP by load mode and
 * hands it to BusquedasCP::completar. leerTarifa and mostrarTarifa convert tariffs between typed
 * text and stored numbers. marcarEmitida and blancoDeCarta link the row to its blank in
 * CPxArchivo.
 */
#include "editor/PersistenciaCP.h"

#include "data/Textos.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "editor/BusquedasCP.h"

#include <QRegularExpression>

#include <cmath>

namespace PersistenciaCP {

const QString kMensajeErrorModificar = QStringLiteral("Se ha producido un error al intentar modificar la Carta de Porte");

namespace {

// Textos::exigir and Insertar both receive this name, while the UPDATE and SELECT texts spell CP
// out themselves.
const QString kTabla = QStringLiteral("CP");

// A variant of the given type that holds no value, so the column gets a null of that type.
QVariant nulo(QMetaType::Type tipo)
{
    return QVariant(QMetaType(tipo));
}

// A text of the row: checked against its column, null when empty.
QVariant texto(const QString& valor, const char* columna, const QString& rotulo)
{
    // Throws TolvaError when the text does not fit its column. Nothing is trimmed here, so
    // surrounding spaces count toward the length.
    Textos::exigir(valor, kTabla, QString::fromLatin1(columna), rotulo);
    return valor.isEmpty() ? nulo(QMetaType::QString) : QVariant(valor);
}

// A whole number as typed (the net alone may be negative); null when empty.
QVariant entero(const QString& valor, const QString& rotulo, bool negativo = false)
{
    // Only the trimmed text is parsed, but the error quotes it as typed.
    const QString t = valor.trimmed();
    if (t.isEmpty())
        return nulo(QMetaType::Int);
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression conSigno(QStringLiteral("^-?[0-9]+$"));
    // No plus sign, spaces or thousands separators are accepted.
    bool ok = (negativo ? conSigno : digitos).match(t).hasMatch();
    // The pattern alone does not bound the size: "99999999999" matches, but toInt sets ok to false
    // because the number does not fit in an int, so it throws.
    const int numero = ok ? t.toInt(&ok) : 0;
    if (!ok)
        throw TolvaError(QStringLiteral("%1 debe ser un número entero (se indicó \"%2\").").arg(rotulo, valor));
    return numero;
}

QVariant marcaFlete(const QString& valor, const QString& rotulo)
{
    // The mark is not trimmed, so " X" is refused.
    if (!valor.isEmpty() && valor != QStringLiteral("X"))
        throw TolvaError(QStringLiteral("%1 debe ser \"X\" o estar vacía.").arg(rotulo));
    return valor.isEmpty() ? nulo(QMetaType::QString) : QVariant(valor);
}

QVariant tarifa(const QString& valor, const QLocale& local, const QString& rotulo)
{
    const std::optional<double> numero = leerTarifa(valor, local, rotulo);
    return numero ? QVariant(*numero) : nulo(QMetaType::Double);
}

// The columns of the row in the order they are assigned, every value checked.
Td::Valores columnas(Td& d, const DatosCP& x, qint64 blancoID, const QLocale& local)
{
    // This runs before any other check or lookup.
    if (!x.fletePagado.isEmpty() && !x.fletePagar.isEmpty())
        throw TolvaError(QStringLiteral("El flete no puede estar pagado y a pagar a la vez."));
    const auto c = [](const char* nombre) { return QString::fromLatin1(nombre); };
    Td::Valores v;
    v.append({c("CPFechaCarga"), x.fechaCarga ? QVariant(*x.fechaCarga) : nulo(QMetaType::QDate)});
    v.append({c("CPNumero"), texto(x.numero, "CPNumero", QStringLiteral("El número de carta de porte"))});
    v.append({c("CPCTG"), texto(x.ctg, "CPCTG", QStringLiteral("El CTG"))});
    // Checked before any key is looked up: a refused waybill reads nothing either.
    const QVariant cosecha = texto(x.cosecha, "CPCosecha", QStringLiteral("La cosecha"));
    const QVariant contrato = texto(x.contrato, "CPContrato", QStringLiteral("El contrato"));
    const QVariant kgs = entero(x.kgsEstimados, QStringLiteral("El peso estimado"));
    const QVariant bruto = entero(x.pesoBruto, QStringLiteral("El peso bruto"));
    const QVariant tara = entero(x.pesoTara, QStringLiteral("El peso tara"));
    // Only the net weight may be negative, for example "-120".
    const QVariant neto = entero(x.pesoNeto, QStringLiteral("El peso neto"), true);
    const QVariant establecimiento =
        texto(x.establecimiento.trimmed(), "CPEstablecimiento", QStringLiteral("El establecimiento"));
    const QVariant camion = texto(x.camion, "CPCamionID", QStringLiteral("La patente del camión"));
    const QVariant acoplado = texto(x.acoplado, "CPAcopladoID", QStringLiteral("La patente del acoplado"));
    const QVariant km = entero(x.km, QStringLiteral("La distancia en km"));
    const QVariant pagado = marcaFlete(x.fletePagado, QStringLiteral("La marca de flete pagado"));
    const QVariant pagar = marcaFlete(x.fletePagar, QStringLiteral("La marca de flete a pagar"));
    const QVariant tarifaFlete = tarifa(x.tarifa, local, QStringLiteral("La tarifa"));
    const QVariant referencia = tarifa(x.tarifaReferencia, local, QStringLiteral("La tarifa de referencia"));

    // An empty name stores -1. So does a name no row has, because BuscarID returns -1 for both.
    v.append({c("CPTitularID"), BuscarID(d, x.titular, c("Titulares"), c("TitularNombre"), c("TitularID"))});
    for (ListaCP lista : {ListaCP::Intermediario, ListaCP::RemitenteComercial, ListaCP::Corredor,
                          ListaCP::Representante, ListaCP::Destinatario, ListaCP::Destino, ListaCP::Transportista,
                          ListaCP::Chofer, ListaCP::Grano, ListaCP::Tipo})
        v.append({descriptor(lista).columnaCP, BusquedasCP::clave(d, lista, x.nombre(lista))});
    v.append({c("CPCosecha"), cosecha});
    v.append({c("CPContrato"), contrato});
    v.append({c("CPPesadaDestino"), x.pesadaDestino});
    v.append({c("CPKgEstimado"), kgs});
    // Conforme is stored as 1 and anything else as null. CargarCP reads any value other than 1
    // back as Condicional.
    v.append({c("CPCalidad"), x.calidad == DatosCP::Calidad::Conforme ? QVariant(1) : nulo(QMetaType::Int)});
    v.append({c("CPBruto"), bruto});
    v.append({c("CPTara"), tara});
    v.append({c("CPNeto"), neto});
    // Stored as typed, null when empty. It does not pass through texto.
    v.append({c("CPObservaciones"), x.observaciones.isEmpty() ? nulo(QMetaType::QString) : QVariant(x.observaciones)});
    for (ListaCP lista : {ListaCP::Procedencia, ListaCP::LugarDestino, ListaCP::Pagador})
        v.append({descriptor(lista).columnaCP, BusquedasCP::clave(d, lista, x.nombre(lista))});
    v.append({c("CPEstablecimiento"), establecimiento});
    v.append({c("CPCamionID"), camion});
    v.append({c("CPAcopladoID"), acoplado});
    v.append({c("CPKm"), km});
    v.append({c("CPFletePagado"), pagado});
    v.append({c("CPFletePagar"), pagar});
    v.append({c("CPTarifa"), tarifaFlete});
    v.append({c("CPTarifaReferencia"), referencia});
    // The row points to its blank through this column. blancoDeCarta follows it back.
    v.append({c("CPArchivoID"), blancoID});
    return v;
}

// Builds one "column = ?" per value and binds the values in the same order, with cpid last for the
// WHERE. With two columns: "UPDATE CP SET CPFechaCarga = ?, CPNumero = ? WHERE CPID = ?" and three
// bound values. Returns the number of rows changed.
int actualizar(Td& d, const Td::Valores& valores, qint64 cpid)
{
    QStringList asignaciones;
    QVariantList datos;
    for (const auto& [columna, valor] : valores) {
        asignaciones << columna + QStringLiteral(" = ?");
        datos << valor;
    }
    datos << cpid;
    return d.ejecutar(QStringLiteral("UPDATE CP SET %1 WHERE CPID = ?").arg(asignaciones.join(QStringLiteral(", "))),
                      datos);
}

} // namespace

qint64 BuscarID(Td& d, const QString& sBuscar, const QString& sTabla, const QString& sCampo, const QString& sCampoID)
{
    if (sBuscar.isEmpty())
        return -1;
    // The table and column names go straight into the SQL. Only the searched text is bound. ORDER
    // BY the key with LIMIT 1 picks the lowest key when several rows share the name.
    const QVariant id = d.valorUnico(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1 LIMIT 1").arg(sCampoID, sTabla, sCampo), {sBuscar});
    // No row and a null key both give -1.
    return id.isValid() && !id.isNull() ? id.toLongLong() : -1;
}

std::optional<double> leerTarifa(const QString& texto, const QLocale& local, const QString& rotulo)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Digits around at most one separator; what is typed in the editor uses the
    // locale's own, what comes from elsewhere a point or a comma.
    const QString separadores = QRegularExpression::escape(QStringLiteral(".,") + local.decimalPoint());
    const QRegularExpression forma(QStringLiteral("^([0-9]*)(?:[%1]([0-9]*))?$").arg(separadores));
    const QRegularExpressionMatch partes = forma.match(t);
    // At least one digit is required, so "." or "," alone is refused.
    bool ok = partes.hasMatch() && !(partes.captured(1) + partes.captured(2)).isEmpty();
    // The two parts are joined with a point and a trailing '0', then read in the C locale. So "5,"
    // becomes "5.0" and ",5" becomes ".50". Example: "1,999" reads as 1.999, and the next step
    // rounds it to 2.
    const double valor = ok ? QLocale::c().toDouble(partes.captured(1) + QLatin1Char('.') + partes.captured(2) + QLatin1Char('0'), &ok) : 0;
    if (!ok || !std::isfinite(valor))
        throw TolvaError(QStringLiteral("%1 debe ser un número, con a lo sumo un separador decimal y sin separador "
                                        "de miles (se indicó \"%2\").").arg(rotulo, texto));
    // Rounded as its two-decimal text reads.
    return QString::number(valor, 'f', 2).toDouble();
}

QString mostrarTarifa(const QVariant& valor, const QLocale& local)
{
    // Zero and negative values show as empty. Saving again then stores them as null.
    if (!valor.isValid() || valor.isNull() || valor.toDouble() <= 0)
        return {};
    QLocale sinMiles = local;
    // Without the group separator, 1234.5 shows as "1234,50" in a comma locale instead of
    // "1.234,50". leerTarifa reads that text back, while it would refuse the grouped form.
    sinMiles.setNumberOptions(local.numberOptions() | QLocale::OmitGroupSeparator);
    return sinMiles.toString(valor.toDouble(), 'f', 2);
}

std::optional<qint64> GrabarCP(Td& d, const DatosCP& datos, qint64 cpid, qint64 blancoID, const QLocale& local)
{
    // Every check runs here, before either statement, so a refused field writes nothing.
    const Td::Valores valores = columnas(d, datos, blancoID, local);
    if (cpid == -1)
        return d.Insertar(kTabla, valores);
    // Zero changed rows means the row cpid no longer exists.
    if (actualizar(d, valores, cpid) == 0)
        return std::nullopt;
    return cpid;
}

bool marcarEmitida(Td& d, qint64 blancoID)
{
    // The availability check and the mark are one statement. A blank already processed, or with a
    // status other than -1, changes no row and gives false.
    return d.ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoProcesada = TRUE WHERE CPxArchivoID = ?"
                                     " AND CPxArchivoProcesada = FALSE AND CPxArchivoEstado = -1"),
                      {blancoID})
        == 1;
}

namespace {

// Null gives an empty text, which entero turns back into null when saved.
QString numeroComoTexto(const QVariant& valor)
{
    return valor.isNull() || !valor.isValid() ? QString() : QString::number(valor.toLongLong());
}

// Accepts a stored date or a date-time, keeping only its day. A value that is neither throws
// instead of loading an empty date.
std::optional<QDate> fecha(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return std::nullopt;
    QDate dia = valor.toDate();
    if (!dia.isValid())
        dia = valor.toDateTime().date();
    if (!dia.isValid())
        throw TolvaError(QStringLiteral("La fecha de carga guardada no es una fecha: %1").arg(valor.toString()));
    return dia;
}

// The stored row with the names of its keys (empty where a key finds no row).
QString consultaCarta()
{
    QString columnas = QStringLiteral("CP.*, Titulares.TitularNombre AS NombreTitular, Titulares.TitularCUIT AS CUITTitular");
    QString uniones = QStringLiteral(" LEFT JOIN Titulares ON CP.CPTitularID = Titulares.TitularID");
    for (const DescriptorListaCP& t : listasCP()) {
        columnas += QStringLiteral(", %1.%2 AS Nombre%3").arg(t.sTabla, t.sNombre, t.columnaCP);
        uniones += QStringLiteral(" LEFT JOIN %1 ON CP.%2 = %1.%3").arg(t.sTabla, t.columnaCP, t.sID);
    }
    return QStringLiteral("SELECT %1 FROM CP%2 WHERE CP.CPID = ?").arg(columnas, uniones);
}

} // namespace

DatosCP CargarCP(Td& d, qint64 cpid, Carga modo, const QLocale& local)
{
    // The result lands in d.qmyCopia, and every field below is read from its row 0.
    d.AbrirConsulta(d.qmyCopia, consultaCarta(), {cpid});
    const Consulta& c = d.qmyCopia;
    if (c.filas() == 0)
        throw TolvaError(QStringLiteral("La carta de porte ya no está en la base de datos."));
    const auto campo = [&c](const QString& nombre) { return c.valor(0, nombre); };
    const auto textoDe = [&campo](const char* nombre) { return campo(QString::fromLatin1(nombre)).toString(); };
    const bool correccion = modo == Carga::Correccion;

    DatosCP x;
    x.titular = textoDe("NombreTitular");
    x.cuitTitular = textoDe("CUITTitular");
    x.fechaCarga = fecha(campo(QStringLiteral("CPFechaCarga")));
    for (const DescriptorListaCP& t : listasCP()) {
        // A copy leaves the driver empty. A correction loads it.
        if (t.lista == ListaCP::Chofer && !correccion)
            continue;
        x.nombre(t.lista) = campo(QStringLiteral("Nombre") + t.columnaCP).toString();
    }
    // Loaded in both modes, because it decides which weights a correction loads.
    x.pesadaDestino = campo(QStringLiteral("CPPesadaDestino")).toBool();
    if (correccion) {
        x.numero = textoDe("CPNumero");
        x.ctg = textoDe("CPCTG");
        // A waybill weighed at destination loads only its estimated kilos. Otherwise it loads
        // gross, tare and net.
        if (x.pesadaDestino) {
            x.kgsEstimados = numeroComoTexto(campo(QStringLiteral("CPKgEstimado")));
        } else {
            x.pesoBruto = numeroComoTexto(campo(QStringLiteral("CPBruto")));
            x.pesoTara = numeroComoTexto(campo(QStringLiteral("CPTara")));
            x.pesoNeto = numeroComoTexto(campo(QStringLiteral("CPNeto")));
        }
        x.camion = textoDe("CPCamionID");
        x.acoplado = textoDe("CPAcopladoID");
    }
    x.cosecha = textoDe("CPCosecha");
    x.contrato = textoDe("CPContrato");
    x.calidad = campo(QStringLiteral("CPCalidad")).toInt() == 1 ? DatosCP::Calidad::Conforme
                                                                : DatosCP::Calidad::Condicional;
    x.observaciones = textoDe("CPObservaciones");
    x.procedencia.texto = x.procedencia.direccion;
    x.lugarDestino.texto = x.lugarDestino.direccion;
    x.establecimiento = textoDe("CPEstablecimiento");
    x.km = numeroComoTexto(campo(QStringLiteral("CPKm")));
    x.fletePagado = textoDe("CPFletePagado");
    x.fletePagar = textoDe("CPFletePagar");
    // Goes through mostrarTarifa, so a stored 0 or a null shows as an empty text.
    x.tarifa = mostrarTarifa(campo(QStringLiteral("CPTarifa")), local);
    x.tarifaReferencia = mostrarTarifa(campo(QStringLiteral("CPTarifaReferencia")), local);
    BusquedasCP::completar(d, x);
    return x;
}

std::optional<qint64> blancoDeCarta(Td& d, qint64 cpid)
{
    // The inner join gives no row when the CP row is gone or its CPArchivoID matches no CPxArchivo
    // row. Both give none.
    const QVariant id = d.valorUnico(QStringLiteral("SELECT CPxArchivo.CPxArchivoID FROM CP JOIN CPxArchivo"
                                                    " ON CP.CPArchivoID = CPxArchivo.CPxArchivoID WHERE CP.CPID = ?"),
                                     {cpid});
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

} // namespace PersistenciaCP
