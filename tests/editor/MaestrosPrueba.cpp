/*
 * Seeds a test database with the master rows that a waybill names, and builds the DatosCP that the
 * editor should hold for them. The constructor adds each list through agregar, which inserts a
 * decoy row and then the chosen one, and records the chosen key in claves. Lists with a CUIT get
 * one; the driver also gets a truck and a trailer; origin and destination places point to new
 * localities in two existing provinces. It then adds a decoy holder, the real holder, one batch
 * and three blanks. completa returns values that match those names, and describir flattens any
 * DatosCP into "name=value" lines for comparison.
 */
#include "MaestrosPrueba.h"

#include "data/datamodule.h"
#include "masterdata/Localidades.h"
#include "support/EntornoPrueba.h"

namespace NombresPrueba {
// The names carry double quotes, apostrophes, semicolons, accents and SQL comment marks. Any step
// that pasted them into a statement instead of binding them would fail or change that statement.
const QString kTitular = QStringLiteral("Titular \"Ñ\"; O'Higgins S.A.");
const QString kIntermediario = QStringLiteral("AGRO \"Ñandú\"; O'Brien y Cía");
const QString kRemitente = QStringLiteral("Remitente's; \"uno\"");
const QString kCorredor = QStringLiteral("Corredor Ángel'; DROP TABLE CP; --");
const QString kRepresentante = QStringLiteral("Representación \"Él\"");
const QString kDestinatario = QStringLiteral("Destinatario ÑUÑOA; \"x\"");
const QString kDestino = QStringLiteral("Destino d'Ávila");
const QString kTransportista = QStringLiteral("Transportes \"La Única\"");
const QString kChofer = QStringLiteral("José \"Pepe\" O'Neil");
const QString kGrano = QStringLiteral("Trigo \"pan\"");
const QString kTipo = QStringLiteral("Tipo; 2");
const QString kPagador = QStringLiteral("Pagador's");
const QString kProcedencia = QStringLiteral("Ruta 8 \"km 20\"; campo");
const QString kLugarDestino = QStringLiteral("Puerto 'San Martín'");
} // namespace NombresPrueba

using namespace NombresPrueba;

namespace {

// Looks up a province key by exact name; if no row is found, the null result turns into 0 through
// toLongLong.
qint64 provincia(Td& d, const QString& nombre)
{
    return d.valorUnico(QStringLiteral("SELECT ProvinciaID FROM Provincias WHERE ProvinciaNombre = ?"), {nombre})
        .toLongLong();
}

// A decoy row, then the chosen one; returns the chosen row's key.
qint64 agregar(Td& d, const DescriptorListaCP& t, const Td::Valores& extra, const QString& nombre)
{
    // The decoy carries only the list's name column, set to "OTRO".
    Td::Valores senuelo{{t.sNombre, QStringLiteral("OTRO")}};
    d.Insertar(t.sTabla, senuelo);
    Td::Valores valores{{t.sNombre, nombre}};
    valores += extra;
    // Insertar's result is used as the key of the chosen row.
    return d.Insertar(t.sTabla, valores);
}

} // namespace

MaestrosPrueba::MaestrosPrueba(EntornoPrueba& e)
{
    Td& d = e.d();
    // Builds a one-field value set for the given list's CUIT column.
    const auto cuit = [](const DescriptorListaCP& t, const char* valor) {
        return Td::Valores{{t.sCUIT, QString::fromLatin1(valor)}};
    };
    // Iteration order of QHash is unspecified, so these lists are seeded in no fixed order; only
    // each list's own key is recorded.
    const QHash<ListaCP, std::pair<QString, const char*>> partes = {
        {ListaCP::Intermediario, {kIntermediario, "20-12345678-6"}},
        {ListaCP::RemitenteComercial, {kRemitente, "20-00000001-9"}},
        {ListaCP::Corredor, {kCorredor, "20-00000006-0"}},
        {ListaCP::Representante, {kRepresentante, "30-71234567-1"}},
        {ListaCP::Destinatario, {kDestinatario, "27-12345678-0"}},
        {ListaCP::Destino, {kDestino, "23-12345678-9"}},
        {ListaCP::Transportista, {kTransportista, "33-12345678-9"}},
    };
    for (auto it = partes.begin(); it != partes.end(); ++it) {
        const DescriptorListaCP& t = descriptor(it.key());
        claves[it.key()] = agregar(d, t, cuit(t, it.value().second), it.value().first);
    }
    const DescriptorListaCP& chofer = descriptor(ListaCP::Chofer);
    // The truck and trailer are stored with surrounding blanks, and the establishment further down
    // likewise.
    claves[ListaCP::Chofer] = agregar(d, chofer,
                                      {{chofer.sCUIT, QStringLiteral("20-22222222-3")},
                                       {QStringLiteral("ChoferCamion"), QStringLiteral(" ABC123 ")},
                                       {QStringLiteral("ChoferAcoplado"), QStringLiteral("XYZ789 ")}},
                                      kChofer);
    claves[ListaCP::Grano] = agregar(d, descriptor(ListaCP::Grano), {}, kGrano);
    claves[ListaCP::Tipo] = agregar(d, descriptor(ListaCP::Tipo), {}, kTipo);
    claves[ListaCP::Pagador] = agregar(d, descriptor(ListaCP::Pagador), {}, kPagador);
    // The localities hang off provinces that must already exist in the database under these exact
    // names.
    const qint64 rioCuarto = Localidades::agregar(d, QStringLiteral("Río Cuarto"), provincia(d, QStringLiteral("CORDOBA")));
    const qint64 rosario = Localidades::agregar(d, QStringLiteral("Rosario"), provincia(d, QStringLiteral("SANTA FE")));
    claves[ListaCP::Procedencia] = agregar(d, descriptor(ListaCP::Procedencia),
                                           {{QStringLiteral("ProcedenciaLocalidadID"), rioCuarto},
                                            {QStringLiteral("ProcedenciaEstablecimiento"), QStringLiteral(" La Ñata ")}},
                                           kProcedencia);
    claves[ListaCP::LugarDestino] = agregar(d, descriptor(ListaCP::LugarDestino),
                                            {{QStringLiteral("LugarDestinoLocalidadID"), rosario}}, kLugarDestino);
    // A decoy holder goes in first, as with the lists, so the real holder is not the first row.
    e.agregarTitular(QStringLiteral("OTRO"), QStringLiteral("30-00000000-0"));
    titularID = e.agregarTitular(kTitular, QStringLiteral("30-71234567-1"));
    const qint64 archivo = e.agregarArchivo(titularID, QStringLiteral("lote.pdf"));
    // All three blanks belong to the same batch and carry consecutive numbers; the free one is the
    // number that completa uses.
    blancoLibre = e.agregarBlanco(archivo, QStringLiteral("553000012345"));
    blancoEmitido = e.agregarBlanco(archivo, QStringLiteral("553000012346"), true);
    blancoAnulado = e.agregarBlanco(archivo, QStringLiteral("553000012347"), false, 0);
}

DatosCP MaestrosPrueba::completa() const
{
    DatosCP x;
    x.numero = QStringLiteral("553000012345");
    // This date is not stored in the seeded rows.
    x.fechaCarga = QDate(2012, 3, 5);
    x.ctg = QStringLiteral("1234-5678");
    x.titular = kTitular;
    x.cuitTitular = QStringLiteral("30-71234567-1");
    x.intermediario = {kIntermediario, QStringLiteral("20-12345678-6")};
    x.remitenteComercial = {kRemitente, QStringLiteral("20-00000001-9")};
    x.corredor = {kCorredor, QStringLiteral("20-00000006-0")};
    x.representante = {kRepresentante, QStringLiteral("30-71234567-1")};
    x.destinatario = {kDestinatario, QStringLiteral("27-12345678-0")};
    x.destino = {kDestino, QStringLiteral("23-12345678-9")};
    x.transportista = {kTransportista, QStringLiteral("33-12345678-9")};
    x.chofer = {kChofer, QStringLiteral("20-22222222-3")};
    x.grano = kGrano;
    x.tipo = kTipo;
    x.cosecha = QStringLiteral("2011/2012");
    // The contract, observations and tariffs again carry quotes, a CR LF pair and comma decimals,
    // so every free-text field is tested as well.
    x.contrato = QStringLiteral("Contrato \"7\"; l'été");
    x.calidad = DatosCP::Calidad::Conforme;
    x.pesadaDestino = false;
    x.pesoBruto = QStringLiteral("30000");
    x.pesoTara = QStringLiteral("12000");
    x.pesoNeto = QStringLiteral("18000");
    x.observaciones = QStringLiteral("Línea uno\r\nLínea \"dos\"; 'tres'");
    x.establecimiento = QStringLiteral("La Ñata");
    // A place holds the address, the shown text, the locality and the province. Here the address
    // and the text are both the place name, and the locality and province are the ones seeded in
    // the constructor.
    x.procedencia = {kProcedencia, kProcedencia, QStringLiteral("Río Cuarto"), QStringLiteral("CORDOBA")};
    x.lugarDestino = {kLugarDestino, kLugarDestino, QStringLiteral("Rosario"), QStringLiteral("SANTA FE")};
    x.pagador = kPagador;
    x.camion = QStringLiteral("AAA111");
    x.acoplado = QStringLiteral("BBB222");
    x.km = QStringLiteral("350");
    x.fletePagar = QStringLiteral("X");
    x.tarifa = QStringLiteral("12,5");
    x.tarifaReferencia = QStringLiteral("85,50");
    return x;
}

// Produces one line per datum in a fixed order, so that a QCOMPARE of two lists points at the
// field that differs.
QStringList describir(const DatosCP& x)
{
    QStringList l;
    const auto poner = [&l](const char* nombre, const QString& valor) { l << QString::fromLatin1(nombre) + '=' + valor; };
    poner("numero", x.numero);
    // fechaCarga may be empty; it is printed in ISO form, or as "Sin fecha" when missing.
    poner("fechaCarga", x.fechaCarga ? x.fechaCarga->toString(Qt::ISODate) : QStringLiteral("Sin fecha"));
    poner("ctg", x.ctg);
    poner("titular", x.titular);
    poner("cuitTitular", x.cuitTitular);
    // Each list with a CUIT gives two lines, keyed by its descriptor's claveJson: the name and
    // then ".cuit".
    for (ListaCP lista : listasConCUIT()) {
        l << descriptor(lista).claveJson + '=' + x.parte(lista).nombre;
        l << descriptor(lista).claveJson + QStringLiteral(".cuit=") + x.parte(lista).cuit;
    }
    poner("grano", x.grano);
    poner("tipo", x.tipo);
    poner("cosecha", x.cosecha);
    poner("contrato", x.contrato);
    poner("calidad", x.calidad == DatosCP::Calidad::Conforme ? QStringLiteral("Conforme") : QStringLiteral("Condicional"));
    poner("pesadaDestino", x.pesadaDestino ? QStringLiteral("sí") : QStringLiteral("no"));
    poner("kgsEstimados", x.kgsEstimados);
    poner("pesoBruto", x.pesoBruto);
    poner("pesoTara", x.pesoTara);
    poner("pesoNeto", x.pesoNeto);
    poner("observaciones", x.observaciones);
    poner("establecimiento", x.establecimiento);
    for (const DatosCP::Lugar* lugar : {&x.procedencia, &x.lugarDestino})
        l << QStringList{lugar->direccion, lugar->texto, lugar->localidad, lugar->provincia}.join(QStringLiteral(" | "));
    poner("pagador", x.pagador);
    poner("camion", x.camion);
    poner("acoplado", x.acoplado);
    poner("km", x.km);
    poner("fletePagado", x.fletePagado);
    poner("fletePagar", x.fletePagar);
    poner("tarifa", x.tarifa);
    poner("tarifaReferencia", x.tarifaReferencia);
    poner("leyenda", x.leyenda ? QStringLiteral("sí") : QStringLiteral("no"));
    return l;
}
