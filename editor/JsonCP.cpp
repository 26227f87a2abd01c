/*
 * Converts a waybill between JSON and DatosCP. leer parses the text, rejects unknown keys and
 * reads each field through Lector, which checks its type and throws a TolvaError naming the key.
 * It then resolves list names against their tables, fills the truck plates from the driver and
 * lets BusquedasCP::completar finish the record. escribir writes every field back as indented JSON
 * with the same keys and words, so its text can be read by leer.
 */
#include "editor/JsonCP.h"

#include "data/TolvaError.h"
#include "editor/BusquedasCP.h"
#include "editor/PersistenciaCP.h"
#include "editor/VerificacionCP.h"
#include "masterdata/DescriptoresTablas.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace JsonCP {

namespace {

const char* const kFechaCarga = "fecha_carga";
const char* const kCalidad = "calidad";
const char* const kPesadaDestino = "pesada_destino";
const char* const kKgsEstimados = "kgs_estimados";
const char* const kPesoBruto = "peso_bruto";
const char* const kPesoTara = "peso_tara";
const char* const kPesoNeto = "peso_neto";
const char* const kProcedenciaTexto = "procedencia_texto";
const char* const kLugarDestinoTexto = "lugar_destino_texto";
const char* const kCamion = "camion";
const char* const kAcoplado = "acoplado";
const char* const kFlete = "flete";
const char* const kTarifa = "tarifa";
const char* const kTarifaReferencia = "tarifa_referencia";
const char* const kLeyenda = "leyenda";

const QString kConforme = QStringLiteral("Conforme");
const QString kCondicional = QStringLiteral("Condicional");
const QString kPagado = QStringLiteral("pagado");
const QString kAPagar = QStringLiteral("a pagar");
const QString kFormatoFecha = QStringLiteral("yyyy-MM-dd");

// Every key of the waybill's JSON.
QStringList clavesConocidas()
{
    QStringList claves{"fecha_carga", "ctg", "cosecha", "contrato", "calidad", "pesada_destino", "kgs_estimados",
                       "peso_bruto", "peso_tara", "peso_neto", "observaciones", "establecimiento", "procedencia_texto",
                       "lugar_destino_texto", "camion", "acoplado", "km", "flete", "tarifa", "tarifa_referencia",
                       "leyenda"};
    for (const DescriptorListaCP& t : listasCP())
        claves << t.claveJson;
    return claves;
}

// The title under which the user knows the table of a list.
QString tituloTabla(const QString& tabla)
{
    for (const DescriptorTabla& t : descriptoresTablas())
        if (t.sTabla == tabla)
            return t.titulo;
    return tabla;
}

// Wraps the parsed object and the database handle. Each reader returns an empty value for a
// missing key and throws for a wrong type, so absence and malformed input are told apart.
class Lector {
public:
    Lector(Td& d, const QJsonObject& objeto) : d_(d), o_(objeto) {}

    bool tiene(const QString& clave) const { return o_.contains(clave); }

    QString texto(const QString& clave) const
    {
        const QJsonValue v = o_.value(clave);
        if (v.isUndefined())
            return {};
        if (!v.isString())
            throw error(clave, QStringLiteral("debe ser un texto"));
        return v.toString();
    }

    bool logico(const QString& clave) const
    {
        const QJsonValue v = o_.value(clave);
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            throw error(clave, QStringLiteral("debe ser true o false"));
        return v.toBool();
    }

    std::optional<QDate> fecha() const
    {
        const QString clave = QString::fromLatin1(kFechaCarga);
        const QJsonValue v = o_.value(clave);
        // Both an absent key and null mean there is no date. Any other value must be a string in
        // the yyyy-MM-dd format.
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        const QDate dia = v.isString() ? QDate::fromString(v.toString(), kFormatoFecha) : QDate();
        if (!dia.isValid())
            throw error(clave, QStringLiteral("debe ser una fecha AAAA-MM-DD o null"));
        return dia;
    }

    // A whole number given as a number or as its digits; the text as the editor holds it.
    QString entero(const QString& clave, bool negativo = false) const
    {
        const QJsonValue v = o_.value(clave);
        if (v.isUndefined())
            return {};
        static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
        static const QRegularExpression conSigno(QStringLiteral("^-?[0-9]+$"));
        QString t;
        // A JSON number is accepted only when it is whole and below 1e15 in size. Anything else
        // leaves t empty, so the pattern check below rejects it, as it does null or true.
        if (v.isDouble()) {
            const double n = v.toDouble();
            if (n == std::floor(n) && std::fabs(n) < 1e15)
                t = QString::number(qint64(n));
        } else if (v.isString()) {
            t = v.toString();
            if (t.isEmpty())
                return t;
        }
        // The pattern alone would accept "3000000000", so toInt also requires the value to fit an
        // int. Without negativo a leading minus is rejected, so a value of -5 fails.
        bool ok = (negativo ? conSigno : digitos).match(t).hasMatch();
        if (ok)
            t.toInt(&ok);
        if (!ok)
            throw error(clave, negativo ? QStringLiteral("debe ser un número entero")
                                        : QStringLiteral("debe ser un número entero sin signo"));
        return t;
    }

    // A tariff: a number, or a text with a point or a comma as decimal separator; printed
    // as given.
    QString tarifa(const QString& clave) const
    {
        const QJsonValue v = o_.value(clave);
        if (v.isUndefined())
            return {};
        QString t;
        // A non-negative number is printed at its shortest length, so 85.5 becomes "85.5". A
        // negative number or any other type becomes "-", which goes through the same check.
        if (v.isDouble() && v.toDouble() >= 0)
            t = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        else if (v.isString())
            t = v.toString();
        else
            t = QStringLiteral("-");
        // leerTarifa is used only to validate the text. Its error is replaced by one that names
        // the key and shows the accepted forms, and the text is returned as the user gave it.
        try {
            PersistenciaCP::leerTarifa(t, QLocale::c(), clave);
        } catch (const TolvaError&) {
            throw error(clave, QStringLiteral("debe ser un número sin separador de miles, como 85,50 u 85.50"));
        }
        return t;
    }

    // A name of a list: it must name a row of the list's table, and is then written as
    // that row writes it, as the list shows it.
    QString nombre(ListaCP lista) const
    {
        const DescriptorListaCP& t = descriptor(lista);
        const QString valor = texto(t.claveJson);
        // An empty or missing name skips the table lookup and stays empty.
        if (valor.isEmpty())
            return valor;
        const std::optional<QString> registrado = BusquedasCP::nombreRegistrado(d_, lista, valor);
        if (!registrado)
            throw TolvaError(QStringLiteral("El dato \"%1\" no está en la tabla %2: \"%3\".")
                                 .arg(t.claveJson, tituloTabla(t.sTabla), valor));
        return *registrado;
    }

    static TolvaError error(const QString& clave, const QString& regla)
    {
        return TolvaError(QStringLiteral("El dato \"%1\" %2.").arg(clave, regla));
    }

private:
    Td& d_;
    QJsonObject o_;
};

// Parses the text, requires an object and rejects any key not in clavesConocidas(), so a misspelt
// key fails instead of being silently ignored.
QJsonObject objeto(const QByteArray& json)
{
    QJsonParseError problema;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &problema);
    // The parser's offset is where it stopped, just past the offending character: that
    // character's position counted from 1.
    if (problema.error != QJsonParseError::NoError)
        throw TolvaError(QStringLiteral("El JSON de la carta de porte no es válido (error en el carácter %1).")
                             .arg(problema.offset));
    if (!documento.isObject())
        throw TolvaError(QStringLiteral("El JSON de la carta de porte debe ser un objeto."));
    const QJsonObject o = documento.object();
    const QStringList conocidas = clavesConocidas();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!conocidas.contains(it.key()))
            throw TolvaError(QStringLiteral("El dato \"%1\" no es un dato de la carta de porte.").arg(it.key()));
    return o;
}

DatosCP::Calidad calidad(const Lector& l)
{
    const QString clave = QString::fromLatin1(kCalidad);
    if (!l.tiene(clave))
        return DatosCP::Calidad::Conforme;
    const QString valor = l.texto(clave);
    if (valor == kConforme)
        return DatosCP::Calidad::Conforme;
    if (valor == kCondicional)
        return DatosCP::Calidad::Condicional;
    throw Lector::error(clave, QStringLiteral("debe ser \"Conforme\" o \"Condicional\""));
}

void flete(const Lector& l, DatosCP& x)
{
    const QString valor = l.texto(QString::fromLatin1(kFlete));
    // Each accepted value marks exactly one of the two boxes with "X". An empty string or a
    // missing key leaves both boxes empty.
    if (valor == kPagado)
        x.fletePagado = QStringLiteral("X");
    else if (valor == kAPagar)
        x.fletePagar = QStringLiteral("X");
    else if (!valor.isEmpty())
        throw Lector::error(QString::fromLatin1(kFlete), QStringLiteral("debe ser \"pagado\", \"a pagar\" o \"\""));
}

// The weights of a load weighed at destination are only estimated, as in the editor.
void pesos(const Lector& l, DatosCP& x)
{
    const auto c = [](const char* clave) { return QString::fromLatin1(clave); };
    // All four values are parsed and checked first; only the net weight may be negative. The rules
    // below then compare them with pesadaDestino, which leer has already set.
    x.kgsEstimados = l.entero(c(kKgsEstimados));
    x.pesoBruto = l.entero(c(kPesoBruto));
    x.pesoTara = l.entero(c(kPesoTara));
    x.pesoNeto = l.entero(c(kPesoNeto), true);
    // The three texts concatenate to an empty string only when all three are empty, so this check
    // rejects any one of them being given.
    if (x.pesadaDestino && !(x.pesoBruto + x.pesoTara + x.pesoNeto).isEmpty())
        throw TolvaError(QStringLiteral("Con \"pesada_destino\" en true no se dan \"peso_bruto\", \"peso_tara\" ni \"peso_neto\"."));
    if (!x.pesadaDestino && !x.kgsEstimados.isEmpty())
        throw TolvaError(QStringLiteral("El dato \"kgs_estimados\" se da solo con \"pesada_destino\" en true."));
}

QString textoLugar(const Lector& l, const char* clave, const DatosCP::Lugar& lugar)
{
    const QString c = QString::fromLatin1(clave);
    // A key that is present wins even when it is empty. Only a missing key falls back to the
    // place's direccion as x holds it at this point.
    return l.tiene(c) ? l.texto(c) : lugar.direccion;
}

} // namespace

DatosCP leer(Td& d, const QByteArray& json)
{
    const Lector l(d, objeto(json));
    const auto c = [](const char* clave) { return QString::fromLatin1(clave); };
    DatosCP x;
    x.fechaCarga = l.fecha();
    x.ctg = l.texto(c("ctg"));
    if (!VerificacionCP::ctgValido(x.ctg))
        throw TolvaError(VerificacionCP::kMensajeCTG);
    for (const DescriptorListaCP& t : listasCP())
        x.nombre(t.lista) = l.nombre(t.lista);
    x.cosecha = l.texto(c("cosecha"));
    x.contrato = l.texto(c("contrato"));
    x.calidad = calidad(l);
    x.pesadaDestino = l.logico(c(kPesadaDestino));
    pesos(l, x);
    x.observaciones = l.texto(c("observaciones"));
    x.establecimiento = l.texto(c("establecimiento"));
    x.procedencia.texto = textoLugar(l, kProcedenciaTexto, x.procedencia);
    x.lugarDestino.texto = textoLugar(l, kLugarDestinoTexto, x.lugarDestino);
    const std::optional<BusquedasCP::Chofer> chofer = BusquedasCP::buscarChofer(d, x.chofer.nombre);
    // The JSON's own plate wins. Without it, the driver's truck is used, and if no driver is found
    // the plate is empty. The result is always stored in upper case.
    x.camion = (l.tiene(c(kCamion)) ? l.texto(c(kCamion)) : chofer ? chofer->camion : QString()).toUpper();
    x.acoplado = (l.tiene(c(kAcoplado)) ? l.texto(c(kAcoplado)) : chofer ? chofer->acoplado : QString()).toUpper();
    x.km = l.entero(c("km"));
    flete(l, x);
    x.tarifa = l.tarifa(c(kTarifa));
    x.tarifaReferencia = l.tarifa(c(kTarifaReferencia));
    x.leyenda = l.logico(c(kLeyenda));
    // Runs last, when every field read from the JSON is already in x.
    BusquedasCP::completar(d, x);
    return x;
}

QByteArray escribir(const DatosCP& x)
{
    QJsonObject o;
    // A missing date is written as JSON null, which fecha() reads back as no date.
    o.insert(QLatin1String(kFechaCarga), x.fechaCarga ? QJsonValue(x.fechaCarga->toString(kFormatoFecha)) : QJsonValue());
    o.insert(QLatin1String("ctg"), x.ctg);
    for (const DescriptorListaCP& t : listasCP())
        o.insert(t.claveJson, x.nombre(t.lista));
    o.insert(QLatin1String("cosecha"), x.cosecha);
    o.insert(QLatin1String("contrato"), x.contrato);
    // Any quality other than Conforme is written as Condicional.
    o.insert(QLatin1String(kCalidad), x.calidad == DatosCP::Calidad::Conforme ? kConforme : kCondicional);
    o.insert(QLatin1String(kPesadaDestino), x.pesadaDestino);
    o.insert(QLatin1String(kKgsEstimados), x.kgsEstimados);
    o.insert(QLatin1String(kPesoBruto), x.pesoBruto);
    o.insert(QLatin1String(kPesoTara), x.pesoTara);
    o.insert(QLatin1String(kPesoNeto), x.pesoNeto);
    o.insert(QLatin1String("observaciones"), x.observaciones);
    o.insert(QLatin1String("establecimiento"), x.establecimiento);
    o.insert(QLatin1String(kProcedenciaTexto), x.procedencia.texto);
    o.insert(QLatin1String(kLugarDestinoTexto), x.lugarDestino.texto);
    o.insert(QLatin1String(kCamion), x.camion);
    o.insert(QLatin1String(kAcoplado), x.acoplado);
    o.insert(QLatin1String("km"), x.km);
    // "pagado" is checked first, so it is written when both boxes are marked. With neither box
    // marked the text is empty, which flete() accepts.
    o.insert(QLatin1String(kFlete), !x.fletePagado.isEmpty() ? kPagado : !x.fletePagar.isEmpty() ? kAPagar : QString());
    o.insert(QLatin1String(kTarifa), x.tarifa);
    o.insert(QLatin1String(kTarifaReferencia), x.tarifaReferencia);
    o.insert(QLatin1String(kLeyenda), x.leyenda);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace JsonCP
