/*
 * Builds the fumigant sworn declaration from the waybill editor's values. elegirVariante chooses
 * the standard or the Córdoba variant. PrepararDDJJ collects the named variables from DatosCP and
 * from master-table lookups of the holder's, the carrier's and the addressee's addresses.
 * datosPagina turns those variables into the page's variables, pictures and visibility flags, and
 * escribir renders that page with the frDDJJ304 template into a PDF. The lookups share the data
 * module's qmyAUX dataset: each one replaces its contents and closes it once the row is read.
 */
#include "editor/DDJJFumigantes.h"

#include "data/Consulta.h"
#include "data/datamodule.h"
#include "editor/ImagenesFormulario.h"
#include "editor/PdfCompleto.h"

namespace DDJJ {

const QString kPlantilla = QStringLiteral("frDDJJ304");
const QString kPreguntaCordoba =
    QStringLiteral("La procedencia de la mercadería es Córdoba, desea la DDJJ con los logos de la provincia?");
const QString kTituloPregunta = QStringLiteral("Atención");
const QString kResolucionCordoba = QStringLiteral("Resolución N° 304/2010");
const QString kResolucionComun = QStringLiteral("Resolución N° ...");

namespace {

// Serves as the picture's name for ImagenesFormulario::cargar and also as the page element whose
// visibility is set.
const QString kCabecera = QStringLiteral("header_cordoba");

// An address of the master tables: the street, its locality's and that locality's
// province's names (empty where missing).
struct Domicilio {
    QString direccion;
    QString localidad;
    QString provincia;
};

// A party table whose rows carry an address.
struct TablaConDomicilio {
    // Column names that domicilioParte splices into its query, so they must match the schema
    // exactly.
    QString tabla, id, nombre, cuit, domicilio, localidad;
};

const TablaConDomicilio kTransportistas{
    QStringLiteral("Transportistas"), QStringLiteral("TransportistaID"), QStringLiteral("TransportistaNombre"),
    QStringLiteral("TransportistaCUIT"), QStringLiteral("TransportistaDomicilio"),
    QStringLiteral("TransportistaDomicilioLocalidadID")};
const TablaConDomicilio kDestinatarios{
    QStringLiteral("Destinatarios"), QStringLiteral("DestinatarioID"), QStringLiteral("DestinatarioNombre"),
    QStringLiteral("DestinatarioCUIT"), QStringLiteral("DestinatarioDomicilio"),
    QStringLiteral("DestinatarioDomicilioLocalidadID")};

struct DatosTitular {
    Domicilio real;
    Domicilio legal;
    QString telefono;
};

// The holder's two addresses and phone; all empty when the key names no holder.
DatosTitular leerTitular(Td& d, qint64 titularID)
{
    Consulta& q = d.qmyAUX;
    // Two aliased join pairs, LR/PR for the real address and LL/PL for the legal one, put both
    // addresses in a single row. LEFT JOIN keeps the holder when a locality is missing.
    d.AbrirConsulta(q,
                    QStringLiteral(
                        "SELECT Titulares.TitularDomicilioReal AS DR, LR.LocalidadNombre AS LocalidadDR,"
                        " PR.ProvinciaNombre AS ProvinciaDR, Titulares.TitularDomicilioLegal AS DL,"
                        " LL.LocalidadNombre AS LocalidadDL, PL.ProvinciaNombre AS ProvinciaDL,"
                        " Titulares.TitularTelefono"
                        " FROM Titulares"
                        " LEFT JOIN Localidades LR ON Titulares.TitularDomicilioRealLocalidadID = LR.LocalidadID"
                        " LEFT JOIN Provincias PR ON LR.LocalidadProvinciaID = PR.ProvinciaID"
                        " LEFT JOIN Localidades LL ON Titulares.TitularDomicilioLegalLocalidadID = LL.LocalidadID"
                        " LEFT JOIN Provincias PL ON LL.LocalidadProvinciaID = PL.ProvinciaID"
                        " WHERE Titulares.TitularID = ?"),
                    {titularID});
    DatosTitular r;
    if (q.filas() > 0) {
        // Fields are read by their AS aliases, so any change to the aliases in the select must be
        // matched here.
        const auto texto = [&q](const char* campo) { return q.valor(0, QString::fromLatin1(campo)).toString(); };
        r.real = {texto("DR"), texto("LocalidadDR"), texto("ProvinciaDR")};
        r.legal = {texto("DL"), texto("LocalidadDL"), texto("ProvinciaDL")};
        r.telefono = texto("TitularTelefono");
    }
    // Closed after reading, so the shared dataset is not left holding this holder's row.
    q.cerrar();
    return r;
}

// The address of the party row whose name and CUIT are the editor's; empty when the name is
// blank or no row has both.
Domicilio domicilioParte(Td& d, const TablaConDomicilio& t, const DatosCP::Parte& parte)
{
    // A blank or whitespace-only name skips the query and gives an empty address.
    if (parte.nombre.trimmed().isEmpty())
        return {};
    Consulta& q = d.qmyAUX;
    // Arguments map as %1 table, %2 name, %3 CUIT, %4 address, %5 locality key, %6 key. A row
    // counts only when both the name and the CUIT equal the editor's, so a CUIT changed in the
    // editor finds no address.
    d.AbrirConsulta(q,
                    QStringLiteral("SELECT %1.%4, Localidades.LocalidadNombre, Provincias.ProvinciaNombre FROM %1"
                                   " LEFT JOIN Localidades ON %1.%5 = Localidades.LocalidadID"
                                   " LEFT JOIN Provincias ON Localidades.LocalidadProvinciaID = Provincias.ProvinciaID"
                                   " WHERE %1.%2 = ? AND %1.%3 = ? ORDER BY %1.%6 LIMIT 1")
                        .arg(t.tabla, t.nombre, t.cuit, t.domicilio, t.localidad, t.id),
                    {parte.nombre, parte.cuit});
    Domicilio r;
    // Read by position: the address, the locality, then the province.
    if (q.filas() > 0)
        r = {q.valor(0, 0).toString(), q.valor(0, 1).toString(), q.valor(0, 2).toString()};
    q.cerrar();
    return r;
}

QString grano(const DatosCP& d)
{
    // For example, grain "TRIGO" with type "PAN" prints "TRIGO / PAN"; a blank type prints only
    // "TRIGO".
    return d.tipo.trimmed().isEmpty() ? d.grano : d.grano + QStringLiteral(" / ") + d.tipo;
}

QString peso(const DatosCP& d)
{
    // When the load is weighed at destination, the estimated kilos print; otherwise the net weight
    // does. Either way the text is printed as typed with " kg" added, so "30000" becomes "30000
    // kg" and an empty field prints " kg".
    return (d.pesadaDestino ? d.kgsEstimados : d.pesoNeto) + QStringLiteral(" kg");
}

} // namespace

bool ofreceCordoba(const DatosCP& datos)
{
    // An exact comparison, so "Córdoba" or "cordoba" do not offer the variant.
    return datos.procedencia.provincia == QLatin1String("CORDOBA");
}

Variante elegirVariante(const DatosCP& datos, Prompts& prompts)
{
    if (!ofreceCordoba(datos))
        return Variante::Comun;
    // The user is asked only when the variant is offered; a No answer gives the standard
    // declaration.
    return prompts.pregunta(kTituloPregunta, kPreguntaCordoba, Prompts::Icono::Pregunta) ? Variante::Cordoba
                                                                                          : Variante::Comun;
}

Variante elegirVariante(const DatosCP& datos, bool conLogosDeCordoba)
{
    // The flag counts only when the origin is "CORDOBA"; otherwise the standard declaration is
    // used.
    return ofreceCordoba(datos) && conLogosDeCordoba ? Variante::Cordoba : Variante::Comun;
}

ValoresDDJJ PrepararDDJJ(Td& d, const DatosCP& datos, qint64 titularID, Variante variante)
{
    ValoresDDJJ v;
    v.variante = variante;
    auto& x = v.variables;
    // Appends in call order, so the variables keep the order they are set in below; repeated names
    // are not checked.
    const auto poner = [&x](const char* nombre, const QString& valor) { x.append({QString::fromLatin1(nombre), valor}); };
    const auto ponerDomicilio = [&poner](const char* dom, const char* loc, const char* prov, const Domicilio& dd) {
        poner(dom, dd.direccion);
        poner(loc, dd.localidad);
        poner(prov, dd.provincia);
    };

    poner("RESOLUCION", variante == Variante::Cordoba ? kResolucionCordoba : kResolucionComun);
    poner("CPNUMERO", datos.numero);
    poner("CTG", datos.ctg);
    // A waybill without a date prints an empty date.
    poner("FECHACARGA", datos.fechaCarga ? datos.fechaCarga->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    poner("TITULAR", datos.titular);
    poner("CUIT_TITULAR", datos.cuitTitular);
    const DatosTitular titular = leerTitular(d, titularID);
    ponerDomicilio("DOM_REAL", "LOCALIDAD_REAL", "PROVINCIA_REAL", titular.real);
    ponerDomicilio("DOM_LEGAL", "LOCALIDAD_LEGAL", "PROVINCIA_LEGAL", titular.legal);
    poner("TELEFONO", titular.telefono);
    // A whitespace-only establishment prints empty; any other text prints untrimmed.
    poner("ESTABLECIMIENTO", datos.establecimiento.trimmed().isEmpty() ? QString() : datos.establecimiento);
    poner("GRANO", grano(datos));
    poner("PESO", peso(datos));
    poner("OBSERVACIONES", datos.observaciones);
    poner("PROCEDENCIA_DIRECCION", datos.procedencia.texto);
    poner("PROCEDENCIA_LOCALIDAD", datos.procedencia.localidad);
    poner("PROCEDENCIA_PROVINCIA", datos.procedencia.provincia);
    poner("TRANSPORTISTA", datos.transportista.nombre);
    poner("CUIT_TRANSPORTISTA", datos.transportista.cuit);
    // The addresses come from the master tables, while the name and CUIT above print as the editor
    // holds them.
    ponerDomicilio("DOM_TRANSPORTISTA", "LOCALIDAD_TRANSPORTISTA", "PROVINCIA_TRANSPORTISTA",
                   domicilioParte(d, kTransportistas, datos.transportista));
    poner("CAMION", datos.camion);
    poner("ACOPLADO", datos.acoplado);
    poner("KM", datos.km);
    poner("CHOFER", datos.chofer.nombre);
    poner("CUIT_CHOFER", datos.chofer.cuit);
    poner("DESTINATARIO", datos.destinatario.nombre);
    poner("CUIT_DESTINATARIO", datos.destinatario.cuit);
    ponerDomicilio("DOM_DESTINATARIO", "LOCALIDAD_DESTINATARIO", "PROVINCIA_DESTINATARIO",
                   domicilioParte(d, kDestinatarios, datos.destinatario));
    poner("LUGARDESTINO_DIRECCION", datos.lugarDestino.texto);
    poner("LUGARDESTINO_LOCALIDAD", datos.lugarDestino.localidad);
    poner("LUGARDESTINO_PROVINCIA", datos.lugarDestino.provincia);
    return v;
}

DatosPagina datosPagina(const ValoresDDJJ& valores)
{
    DatosPagina p;
    for (const auto& [nombre, valor] : valores.variables)
        p.variables.insert(nombre, valor);
    const bool cordoba = valores.variante == Variante::Cordoba;
    // The office's own header is read only when it prints.
    if (cordoba)
        p.imagenes.insert(kCabecera, ImagenesFormulario::cargar(kCabecera));
    // Visibility is set for both variants, so the header shows exactly when the CTG label and memo
    // are hidden.
    p.visibles.insert(kCabecera, cordoba);
    p.visibles.insert(QStringLiteral("lblCTG"), !cordoba);
    p.visibles.insert(QStringLiteral("memCTG"), !cordoba);
    return p;
}

const Plantilla& plantilla()
{
    // A function-local static: the form is read from the resources on the first call and reused
    // afterwards.
    static const Formulario formulario = Formulario::cargar(QStringLiteral(":/formularios/ddjj304.json"));
    return formulario.plantilla(kPlantilla);
}

InfoDocumento informacion()
{
    InfoDocumento info;
    info.titulo = QStringLiteral("Declaración Jurada");
    info.asunto = QStringLiteral("Exportación Declaración Jurada de Fumigantes");
    return info;
}

Prompts::DialogoArchivo saveDDJJ()
{
    Prompts::DialogoArchivo dialogo;
    dialogo.titulo = QStringLiteral("Exportar PDF");
    dialogo.filtro = QStringLiteral("Archivos PDF (*.pdf)");
    dialogo.extension = QStringLiteral("pdf");
    dialogo.nombreInicial = QStringLiteral("ddjj.pdf");
    return dialogo;
}

void escribir(const QString& ruta, const DatosPagina& datos, int dpiImpresion)
{
    OpcionesPdf opciones;
    opciones.optimizar = true;
    opciones.dpiImpresion = dpiImpresion;
    // The declaration is a single page, hence the one-element list of pages.
    escribirPdfCompleto(ruta, plantilla(), {datos}, informacion(), opciones);
}

} // namespace DDJJ
