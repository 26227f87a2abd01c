/*
 * Turns a waybill's editor data and its blank into the named text values the form is printed with.
 * PrepararCP appends one name/value pair per form field to ValoresCP::variables, in a fixed order.
 * porNombre turns that list into a hash for lookup by name. disenoTitular reads a one-character
 * code that picks the holder's name layout, and PrepararCP keeps only whether the long-name layout
 * was chosen.
 */
#include "editor/ValoresCP.h"

const QString kLeyendaONCCA = QStringLiteral("ONCCA-En disolución-Decreto nº192/2011");

namespace {

// Unset fields get a single space rather than an empty string; marca uses it for an unticked box
// and X for a ticked one.
const QString kBlanco = QStringLiteral(" ");
const QString kMarca = QStringLiteral("X");

QString marca(bool elegida)
{
    return elegida ? kMarca : kBlanco;
}

} // namespace

DisenoTitular disenoTitular(const QString& cpdata)
{
    // Surrounding spaces are ignored. Only exactly 2 or L pick a special layout; anything else,
    // including an empty value or a lowercase l, is Normal.
    const QString valor = cpdata.trimmed();
    if (valor == QStringLiteral("2"))
        return DisenoTitular::DobleAltura;
    if (valor == QStringLiteral("L"))
        return DisenoTitular::NombreLargo;
    return DisenoTitular::Normal;
}

QHash<QString, QString> ValoresCP::porNombre() const
{
    // insert replaces an existing key, so a repeated name keeps its last value.
    QHash<QString, QString> hash;
    for (const auto& [nombre, valor] : variables)
        hash.insert(nombre, valor);
    return hash;
}

ValoresCP PrepararCP(const DatosCP& d, const BlancoCP& blanco, DisenoTitular diseno)
{
    ValoresCP v;
    auto& x = v.variables;
    // Names are Latin-1 literals, and the order of the calls below is the order of the list.
    const auto poner = [&x](const char* nombre, const QString& valor) { x.append({QString::fromLatin1(nombre), valor}); };
    const std::optional<QDate>& fecha = d.fechaCarga;
    poner("CTG", d.ctg);
    // Day and month are padded to two digits, e.g. 5 March gives 05 and 03. Without a load date
    // all three parts are a blank space.
    poner("CARGA_DIA", fecha ? QStringLiteral("%1").arg(fecha->day(), 2, 10, QLatin1Char('0')) : kBlanco);
    poner("CARGA_MES", fecha ? QStringLiteral("%1").arg(fecha->month(), 2, 10, QLatin1Char('0')) : kBlanco);
    poner("CARGA_ANIO", fecha ? QString::number(fecha->year()) : kBlanco);
    poner("LEYENDA", d.leyenda ? kLeyendaONCCA : kBlanco);
    poner("CEE", blanco.cee);
    poner("VENC", blanco.vencimiento);
    poner("TITULAR", d.titular);
    poner("CUIT_TITULAR", d.cuitTitular);
    poner("INTERMEDIARIO", d.intermediario.nombre);
    poner("CUIT_INTERMEDIARIO", d.intermediario.cuit);
    poner("REMITENTE_COMERCIAL", d.remitenteComercial.nombre);
    poner("CUIT_REMITENTE_COMERCIAL", d.remitenteComercial.cuit);
    poner("CORREDOR", d.corredor.nombre);
    poner("CUIT_CORREDOR", d.corredor.cuit);
    poner("REPRESENTANTE_ENTREGADOR", d.representante.nombre);
    poner("CUIT_REPRESENTANTE_ENTREGADOR", d.representante.cuit);
    poner("DESTINATARIO", d.destinatario.nombre);
    poner("CUIT_DESTINATARIO", d.destinatario.cuit);
    poner("DESTINO", d.destino.nombre);
    poner("CUIT_DESTINO", d.destino.cuit);
    poner("TRANSPORTISTA", d.transportista.nombre);
    poner("CUIT_TRANSPORTISTA", d.transportista.cuit);
    poner("CHOFER", d.chofer.nombre);
    poner("CUIT_CHOFER", d.chofer.cuit);
    poner("COSECHA", d.cosecha);
    poner("CONTRATO", d.contrato);
    poner("GRANO", d.grano);
    poner("TIPO", d.tipo);
    poner("PESADA_DESTINO", marca(d.pesadaDestino));
    // Both marks come from the one calidad value, so at most one of conforme and condicional is
    // ticked.
    poner("CONFORME", marca(d.calidad == DatosCP::Calidad::Conforme));
    poner("CONDICIONAL", marca(d.calidad == DatosCP::Calidad::Condicional));
    poner("KG_ESTIMADOS", d.kgsEstimados);
    poner("PESO_BRUTO", d.pesoBruto);
    poner("PESO_TARA", d.pesoTara);
    poner("PESO_NETO", d.pesoNeto);
    poner("OBSERVACIONES", d.observaciones);
    poner("PROCEDENCIA_DIRECCION", d.procedencia.texto);
    poner("PROCEDENCIA_LOCALIDAD", d.procedencia.localidad);
    poner("PROCEDENCIA_PROVINCIA", d.procedencia.provincia);
    poner("LUGARDESTINO_DIRECCION", d.lugarDestino.texto);
    poner("LUGARDESTINO_LOCALIDAD", d.lugarDestino.localidad);
    poner("LUGARDESTINO_PROVINCIA", d.lugarDestino.provincia);
    poner("PAGADOR_FLETE", d.pagador);
    poner("CAMION", d.camion);
    poner("ACOPLADO", d.acoplado);
    poner("KM", d.km);
    poner("FLETE_PAGADO", d.fletePagado);
    poner("FLETE_PAGAR", d.fletePagar);
    poner("TARIFA", d.tarifa);
    poner("TARIFA_REFERENCIA", d.tarifaReferencia);
    // ESTABLECIMIENTO is added only when the establishment has non-space text, and the flag tells
    // the form whether to show that field.
    v.mostrarEstablecimiento = !d.establecimiento.trimmed().isEmpty();
    if (v.mostrarEstablecimiento)
        poner("ESTABLECIMIENTO", d.establecimiento);
    // DobleAltura is not kept here; only the long-name layout is carried into the values.
    v.nombreLargo = diseno == DisenoTitular::NombreLargo;
    return v;
}
