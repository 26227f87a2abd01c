/*
 * Rules of the waybill editor kept apart from its window. Two queries load blanks into Td's
 * qmyBlancos, and a few small calculations work on typed values: net weight, tariff keys, harvest
 * years and freight marks. Other functions add master-table rows through TablasMaestras, and the
 * rest build question texts, the save dialog and the PDF settings for an emission. No function
 * keeps state of its own; the database ones act on the Td they are given.
 */
#include "editor/EdicionCP.h"

#include "data/Carpetas.h"
#include "data/Estado.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "masterdata/DescriptoresTablas.h"
#include "masterdata/TablasMaestras.h"

#include <QDir>
#include <QFileInfo>

namespace EdicionCP {

const QString kAtencion = QStringLiteral("Atención");
const QString kSinTitularEmitir = QStringLiteral("Por favor, seleccione el titular de la carta de porte a emitir");
const QString kSinTitularCorregir = QStringLiteral("Por favor, seleccione el titular de la carta de porte a corregir");
const QString kSinBlancos = QStringLiteral("El archivo seleccionado no dispone más Cartas de Porte para emitir.");
const QString kBlancoInexistente = QStringLiteral(
    "La Carta de Porte elegida ya no existe en la base de datos: otra ventana u otro programa eliminó su archivo.");
const QString kTituloNoExiste = QStringLiteral("Atencíón");
const QString kPreguntaSalir = QStringLiteral("¿Desea salir sin emitir la Carta de Porte?");
const QString kSinPrograma = QStringLiteral("No se pudo abrir %1: no hay en este equipo un programa que lo muestre.");

namespace {

// Both blank queries append their WHERE clause to these columns, so qmyBlancos always has the same
// two columns.
const char* const kColumnasBlanco = "SELECT CPxArchivoID, CPxArchivoCP FROM CPxArchivo";

// The master table of a list as the table windows know it.
const DescriptorTabla& tabla(ListaCP lista)
{
    // Finds the table descriptor whose table name matches the list's. It throws TolvaError when
    // the list's table is not one of them, so every add function can throw.
    const QString& sTabla = descriptor(lista).sTabla;
    for (const DescriptorTabla& t : descriptoresTablas())
        if (t.sTabla == sTabla)
            return t;
    throw TolvaError(QStringLiteral("La tabla %1 no es una tabla de datos maestros.").arg(sTabla));
}

qint64 entero(const QString& texto)
{
    // toLongLong gives 0 for blank or non-numeric text: "" and "abc" both count as 0.
    return texto.trimmed().toLongLong();
}

} // namespace

void abrirDisponibles(Td& d, qint64 archivoID)
{
    // Available means not processed and state -1. Ordering by ID puts the lowest-numbered blank
    // first.
    d.AbrirConsulta(d.qmyBlancos,
                    QString::fromLatin1(kColumnasBlanco) +
                        QStringLiteral(" WHERE CPxArchivoArchivoCPID = ? AND CPxArchivoProcesada = FALSE"
                                       " AND CPxArchivoEstado = -1 ORDER BY CPxArchivoID"),
                    {archivoID});
}

void abrirBlanco(Td& d, qint64 blancoID)
{
    d.AbrirConsulta(d.qmyBlancos, QString::fromLatin1(kColumnasBlanco) + QStringLiteral(" WHERE CPxArchivoID = ?"),
                    {blancoID});
}

bool tieneImagen(Td& d, qint64 blancoID)
{
    // A NULL or empty picture column both convert to an empty byte array, so both count as no
    // picture.
    return !d.valorUnico(QStringLiteral("SELECT CPxArchivoImgCP FROM CPxArchivo WHERE CPxArchivoID = ?"), {blancoID})
                .toByteArray()
                .isEmpty();
}

QString pesoNeto(const QString& bruto, const QString& tara)
{
    // "30000" minus "12000" gives "18000"; a tare above the gross gives a negative text.
    return QString::number(entero(bruto) - entero(tara));
}

std::optional<QChar> teclaTarifa(const QString& texto, QChar tecla, QChar separador)
{
    if (tecla == QLatin1Char('\b') || (tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9')))
        return tecla;
    // A point, a comma or the system separator all enter the system separator. A second separator
    // is refused: with separator ',', "12" plus '.' gives ',', while "12,5" plus ',' gives
    // nothing.
    const bool esSeparador = tecla == separador || tecla == QLatin1Char('.') || tecla == QLatin1Char(',');
    if (esSeparador && !texto.contains(separador))
        return separador;
    return std::nullopt;
}

QString cosechaCorrida(const QString& cosecha, int pasos, const QString& inicial)
{
    bool numero = false;
    // The year is read from the first four characters, or from `inicial` when they are not a
    // number: "2023/2024" with pasos -1 gives "2022/2023".
    int anio = cosecha.left(4).toInt(&numero);
    if (!numero)
        anio = inicial.left(4).toInt();
    const int primero = anio + pasos;
    return QStringLiteral("%1/%2").arg(primero).arg(primero + 1);
}

void marcarFlete(QString& marca, QString& otra)
{
    // A mark holding only spaces counts as empty, so a click sets it.
    if (!marca.trimmed().isEmpty()) {
        marca.clear();
        return;
    }
    marca = QStringLiteral("X");
    otra.clear();
}

QString preguntaNoExiste(ListaCP lista, const QString& nombre)
{
    return QStringLiteral("El %1 \"%2\" no existe, desea agregarlo?").arg(descriptor(lista).sTipo, nombre);
}

QString agregarParte(Td& d, ListaCP lista, const QString& nombre, const QString& cuit, const QString& camion,
                     const QString& acoplado)
{
    if (lista == ListaCP::Chofer)
        TablasMaestras::agregarChofer(d, tabla(lista), nombre, cuit, camion, acoplado);
    else
        TablasMaestras::agregarParte(d, tabla(lista), nombre, cuit);
    // Closes qmyAUX once the party has been stored.
    d.qmyAUX.cerrar();
    return nombre.trimmed();
}

QString agregarNombre(Td& d, ListaCP lista, const QString& nombre)
{
    TablasMaestras::agregarNombre(d, tabla(lista), nombre);
    d.qmyAUX.cerrar();
    return nombre.trimmed();
}

QString agregarLugar(Td& d, ListaCP lista, const QString& direccion, const QVariant& localidadID,
                     const QString& establecimiento)
{
    TablasMaestras::agregarLugar(d, tabla(lista), direccion, localidadID,
                                 lista == ListaCP::Procedencia ? establecimiento : QString());
    return direccion.trimmed();
}

QString sqlLista(ListaCP lista)
{
    const DescriptorListaCP& t = descriptor(lista);
    // The name column serves both for the selection and for the order.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(t.sNombre, t.sTabla);
}

QString preguntaEmitir(EmisionCP::Modo modo)
{
    return QStringLiteral("¿Confirma la emisión de la Carta de Porte? Se creará un PDF ") +
           (modo == EmisionCP::Modo::HojasSeparadas ? QStringLiteral("en hojas separadas ") : QString()) +
           QStringLiteral("con los datos ingresados");
}

Prompts::DialogoArchivo dlgGuardarCP(const QString& numero)
{
    Prompts::DialogoArchivo dialogo;
    dialogo.titulo = QStringLiteral("Guardar Carta de Porte");
    dialogo.carpetaInicial = Carpetas::GetMyDocuments();
    dialogo.nombreInicial = QStringLiteral("CP") + numero + QStringLiteral(".pdf");
    dialogo.confirmarReemplazo = false;
    return dialogo;
}

QString preguntaReemplazar(const QString& ruta)
{
    return QStringLiteral("El archivo %1 ya existe. ¿Desea reemplazarlo?").arg(QDir::toNativeSeparators(ruta));
}

QString aAbrir(const QString& ruta, EmisionCP::Modo modo)
{
    return modo == EmisionCP::Modo::UnArchivo ? ruta : QFileInfo(ruta).absolutePath();
}

QString preguntaAbrir(const QString& ruta, EmisionCP::Modo modo)
{
    const QString lugar = QDir::toNativeSeparators(aAbrir(ruta, modo));
    if (modo == EmisionCP::Modo::UnArchivo)
        return QStringLiteral("Se ha generado el PDF con la Carta de Porte en %1, desea abrirla ahora?").arg(lugar);
    return QStringLiteral("Se ha generado el PDF en hojas separadas con la Carta de Porte en %1, desea abrir la carpeta "
                          "ahora?")
        .arg(lugar);
}

OpcionesPdf opcionesPdf(Td& d, bool optimizar)
{
    OpcionesPdf opciones;
    opciones.optimizar = optimizar;
    // A stored dpi setting of 1 gives 600 dpi; any other value gives 300.
    opciones.dpiImpresion = Estado::leer(d).dpi == 1 ? 600 : 300;
    return opciones;
}

} // namespace EdicionCP
