/*
 * Checks a waybill's data before emission: ctgValido tests the shape of the CTG, faltantes turns
 * the empty fields into display items, and mensajeFaltantes joins those items into the question
 * put to the user. They share only the trimming rule, by which text of spaces alone counts as
 * empty, and they keep no state, so they can be called in any order.
 */
#include "editor/VerificacionCP.h"

#include <utility>

namespace VerificacionCP {

const QString kMensajeCTG = QStringLiteral("El CTG ingresado no tiene 8 dígitos");
const QString kTituloFaltantes = QStringLiteral("Atención, faltan los siguientes datos:");
const QString kPreguntaContinuar = QStringLiteral("¿Desea continuar con la emisión de la Carta de Porte?");

namespace {

// Lines of a message box are separated by a carriage return.
const QString kSalto = QStringLiteral("\r");

// Whitespace alone counts as empty, so a field holding only spaces is reported as missing.
bool vacio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

} // namespace

bool ctgValido(const QString& ctg)
{
    const QString texto = ctg.trimmed();
    // An empty CTG passes this check; that it is missing is reported by faltantes instead.
    if (texto.isEmpty())
        return true;
    int digitos = 0;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digitos;
    // Other characters may appear anywhere, but the text must be at least 8 long and hold exactly
    // 8 digits: "12345678" and "1234-5678" pass, "123456789" fails on its nine digits, "1234567"
    // on its length.
    return texto.size() >= 8 && digitos == 8;
}

QStringList faltantes(const DatosCP& d)
{
    // The table fixes the order of the items; the kilograms item appears only when both the
    // estimate and the gross weight are empty.
    const std::pair<bool, const char*> datos[] = {
        {vacio(d.ctg), " - CTG"},
        {vacio(d.intermediario.nombre), " - Intermediario"},
        {vacio(d.remitenteComercial.nombre), " - Remitente comercial"},
        {vacio(d.corredor.nombre), " - Corredor"},
        {vacio(d.representante.nombre), " - Representante/Entregador"},
        {vacio(d.destinatario.nombre), " - Destinatario"},
        {vacio(d.destino.nombre), " - Destino"},
        {vacio(d.transportista.nombre), " - Transportista"},
        {vacio(d.chofer.nombre), " - Chofer"},
        {vacio(d.grano), " - Grano/Especie"},
        {vacio(d.cosecha), " - Cosecha"},
        {vacio(d.kgsEstimados) && vacio(d.pesoBruto), " - Kgs. estimados o Peso Bruto"},
        {vacio(d.procedencia.direccion), " - Dirección de procedencia"},
        {vacio(d.lugarDestino.direccion), " - Dirección de destino"},
        {vacio(d.pagador), " - Pagador del flete"},
        {vacio(d.camion), " - Camión"},
        {vacio(d.acoplado), " - Acoplado"},
        {vacio(d.km), " - Km a recorrer"},
        {vacio(d.tarifaReferencia), " - Tarifa de Referencia"},
    };
    QStringList items;
    for (const auto& [falta, item] : datos)
        if (falta)
            items << QString::fromUtf8(item);
    return items;
}

QString mensajeFaltantes(const QStringList& items)
{
    if (items.isEmpty())
        return {};
    QString mensaje = kTituloFaltantes;
    for (const QString& item : items)
        mensaje += kSalto + item;
    return mensaje + kSalto + kSalto + kPreguntaContinuar;
}

} // namespace VerificacionCP
