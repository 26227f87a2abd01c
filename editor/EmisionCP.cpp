/*
 * Emits a waybill in stages. prepararDibujo reads the blank, the holder and the blank's two PNG
 * barcode pictures, and builds the page data. emitir writes each PDF to a file reserved beside its
 * final name, stores the row and marks the blank inside one transaction in guardar, and only then
 * moves each file to its final name. vistaPrevia shares the preparation but stores nothing.
 * archivos and plantillas return lists that run in parallel, entry i of one pairing with entry i
 * of the other. Refusals are shown through Prompts and return empty; missing rows and file errors
 * throw TolvaError.
 */
#include "editor/EmisionCP.h"

#include "data/Carpetas.h"
#include "data/CursorEspera.h"
#include "data/Prompts.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "editor/BusquedasCP.h"
#include "editor/Formulario.h"
#include "editor/ImagenesFormulario.h"
#include "editor/PersistenciaCP.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace EmisionCP {

const QString kVersionAnterior = QStringLiteral(
    "La carta de porte seleccionada corresponde a una versión anterior de Tolva, no se puede emitir con este "
    "programa. Para usarla deberá volver a importar el PDF correspondiente.");
const QString kYaNoDisponible = QStringLiteral(
    "La Carta de Porte %1 ya no está disponible: otra ventana u otro programa la emitió o le asignó un estado. "
    "No se guardó nada ni se escribió ningún archivo.");

namespace {

const QString kAtencion = QStringLiteral("Atención");
// kCopias and kSufijos hold the same four copies in the same order; the template of entry i is
// written to the file of entry i.
const char* const kCopias[] = {"Emisor", "Transportista", "Destinatario", "InstalacionDestino"};
const char* const kSufijos[] = {" EMISOR.pdf", " TRANSPORTISTA.pdf", " DESTINATARIO.pdf", " INSTALACION DESTINO.pdf"};

// A missing, empty or non-PNG value gives no picture, which prepararDibujo treats as a blank from
// an older import.
std::optional<QImage> imagenPng(const QVariant& valor)
{
    const QByteArray bytes = valor.toByteArray();
    QImage imagen;
    if (bytes.isEmpty() || !imagen.loadFromData(bytes, "PNG"))
        return std::nullopt;
    return imagen;
}

// The new file beside a final name; a folder that is not there is said as such.
std::unique_ptr<Carpetas::ArchivoJunto> reservar(const QString& final)
{
    // The folder is checked first so that the message names the missing folder. Errors from
    // ArchivoJunto are thrown again with the final file name added.
    const QString carpeta = QFileInfo(final).absolutePath();
    if (!QFileInfo(carpeta).isDir())
        throw TolvaError(QStringLiteral("No se pudo escribir el archivo %1: la carpeta %2 no existe.")
                             .arg(final, QDir::toNativeSeparators(carpeta)));
    try {
        return std::make_unique<Carpetas::ArchivoJunto>(final);
    } catch (const TolvaError& e) {
        throw TolvaError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(final, e.texto()));
    }
}

// Writes the row and marks the blank in one transaction; false when refused (shown).
std::optional<qint64> guardar(Td& d, Prompts& prompts, const Pedido& pedido, const BlancoCP& blanco)
{
    // Both refusals return before confirmar, so the transaction is never confirmed when nothing is
    // stored.
    Transaccion transaccion(d);
    const std::optional<qint64> cpid = PersistenciaCP::GrabarCP(d, pedido.datos, pedido.cpid, pedido.blancoID, pedido.local);
    if (!cpid) {
        // Shows the normal cursor while the message is up, since the caller holds a wait cursor.
        CursorNormal normal;
        prompts.mensaje(kAtencion, PersistenciaCP::kMensajeErrorModificar, Prompts::Icono::Error);
        return std::nullopt;
    }
    // Only a new waybill (cpid -1) marks its blank. A failed mark means the blank is no longer
    // available, and the blank's number goes into the message.
    if (pedido.cpid == -1 && !PersistenciaCP::marcarEmitida(d, pedido.blancoID)) {
        CursorNormal normal;
        prompts.mensaje(kAtencion, kYaNoDisponible.arg(blanco.numero), Prompts::Icono::Advertencia);
        return std::nullopt;
    }
    transaccion.confirmar();
    return cpid;
}

} // namespace

QStringList archivos(const QString& ruta, Modo modo)
{
    if (modo == Modo::UnArchivo)
        return {ruta};
    const QFileInfo info(ruta);
    // Drops the last four characters of the file name, or all of them when it is shorter.
    // "CP123.pdf" gives "CP123 EMISOR.pdf" and the three other copies in the same folder.
    const QString base = info.fileName().chopped(qMin(4, int(info.fileName().size())));
    QStringList lista;
    for (const char* sufijo : kSufijos)
        lista << QDir(info.absolutePath()).filePath(base + QLatin1String(sufijo));
    return lista;
}

QStringList plantillas(DisenoTitular diseno, Modo modo)
{
    // The double-height layout uses the "repCP2" family. Separate pages append the copy's name, as
    // in "repCPEmisor".
    const QString familia = diseno == DisenoTitular::DobleAltura ? QStringLiteral("repCP2") : QStringLiteral("repCP");
    if (modo == Modo::UnArchivo)
        return {familia};
    QStringList lista;
    for (const char* copia : kCopias)
        lista << familia + QLatin1String(copia);
    return lista;
}

std::optional<Dibujo> prepararDibujo(Td& d, Prompts& prompts, const DatosCP& datos, qint64 blancoID, qint64 titularID)
{
    const std::optional<BlancoCP> blanco = BusquedasCP::leerBlanco(d, blancoID);
    if (!blanco)
        throw TolvaError(QStringLiteral("La Carta de Porte elegida ya no existe en la base de datos."));
    const std::optional<BusquedasCP::Titular> titular = BusquedasCP::leerTitular(d, titularID);
    if (!titular)
        throw TolvaError(QStringLiteral("El titular elegido ya no existe en la base de datos."));
    // Both barcode pictures are read from the blank's row. If either is missing or not PNG, the
    // emission is refused with kVersionAnterior.
    const QVariant cp = d.valorUnico(QStringLiteral("SELECT CPxArchivoImgCP FROM CPxArchivo WHERE CPxArchivoID = ?"), {blancoID});
    const QVariant cee = d.valorUnico(QStringLiteral("SELECT CPxArchivoImgCEE FROM CPxArchivo WHERE CPxArchivoID = ?"), {blancoID});
    const std::optional<QImage> imagenCP = imagenPng(cp);
    const std::optional<QImage> imagenCEE = imagenPng(cee);
    if (!imagenCP || !imagenCEE) {
        CursorNormal normal;
        prompts.mensaje(kAtencion, kVersionAnterior, Prompts::Icono::Advertencia);
        return std::nullopt;
    }
    // Values are worked out for the holder's current layout; porNombre gives the map that fills
    // the [NAME] variables.
    const ValoresCP valores = PrepararCP(datos, *blanco, titular->diseno);
    Dibujo dibujo;
    dibujo.diseno = titular->diseno;
    dibujo.pagina.variables = valores.porNombre();
    dibujo.pagina.nombreLargo = valores.nombreLargo;
    dibujo.pagina.mostrarEstablecimiento = valores.mostrarEstablecimiento;
    dibujo.pagina.logo = ImagenesFormulario::cargar(QStringLiteral("logo"));
    dibujo.pagina.cp = *imagenCP;
    dibujo.pagina.cee = *imagenCEE;
    return dibujo;
}

std::optional<PaginasFormulario> vistaPrevia(Td& d, Prompts& prompts, const DatosCP& datos, qint64 blancoID,
                                             qint64 titularID)
{
    CursorEspera espera;
    const std::optional<Dibujo> dibujo = prepararDibujo(d, prompts, datos, blancoID, titularID);
    if (!dibujo)
        return std::nullopt;
    // The first, and only, one-file template is the family name itself.
    const QString nombre = plantillas(dibujo->diseno, Modo::UnArchivo).first();
    return PaginasFormulario(Formulario::cartaDePorte().plantilla(nombre), {dibujo->pagina});
}

std::optional<Resultado> emitir(Td& d, Prompts& prompts, const Pedido& pedido)
{
    CursorEspera espera;
    // The blank is read here as well, so that guardar can name its number in a refusal.
    const std::optional<BlancoCP> blanco = BusquedasCP::leerBlanco(d, pedido.blancoID);
    if (!blanco)
        throw TolvaError(QStringLiteral("La Carta de Porte elegida ya no existe en la base de datos."));
    const std::optional<Dibujo> dibujo = prepararDibujo(d, prompts, pedido.datos, pedido.blancoID, pedido.titularID);
    if (!dibujo)
        return std::nullopt;

    // Drawn first, under names of their own: nothing final exists before the row does.
    const QStringList finales = archivos(pedido.ruta, pedido.modo);
    const QStringList nombres = plantillas(dibujo->diseno, pedido.modo);
    std::vector<std::unique_ptr<Carpetas::ArchivoJunto>> enCurso;
    // Every file is reserved and written before the row; a throw in this loop comes before
    // guardar, so no row is written.
    for (int i = 0; i < finales.size(); ++i) {
        enCurso.push_back(reservar(finales.at(i)));
        escribirPdf(enCurso.back()->temporal(), Formulario::cartaDePorte().plantilla(nombres.at(i)), {dibujo->pagina},
                    InfoDocumento{}, pedido.opciones);
    }

    const std::optional<qint64> cpid = guardar(d, prompts, pedido, *blanco);
    if (!cpid)
        return std::nullopt;

    // The waybill is stored: from here on a file that cannot take its name is kept whole
    // under the name it was written with, and the user is told where.
    Resultado resultado{*cpid, {}};
    for (std::size_t i = 0; i < enCurso.size(); ++i) {
        try {
            // Files are moved one at a time. If one fails, it and every later one are kept under
            // their written names and listed in the error, while the earlier ones stay in place:
            // if the second of four fails, the last three remain under their written names.
            enCurso[i]->colocar();
        } catch (const TolvaError& e) {
            QStringList quedan;
            for (std::size_t j = i; j < enCurso.size(); ++j) {
                enCurso[j]->conservar();
                quedan << QStringLiteral("%1 (en lugar de %2)").arg(enCurso[j]->temporal(), enCurso[j]->ruta());
            }
            throw TolvaError(QStringLiteral("La Carta de Porte quedó guardada, pero no se pudo reemplazar el archivo %1: "
                                            "%2. El PDF completo quedó en: %3.")
                                 .arg(enCurso[i]->ruta(), e.texto(), quedan.join(QStringLiteral(", "))));
        }
        // Only files that reached their final name are listed, in copy order.
        resultado.archivos << enCurso[i]->ruta();
    }
    return resultado;
}

} // namespace EmisionCP
