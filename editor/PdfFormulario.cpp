/*
 * Writes a template's pages as a PDF in three steps. Qt's PDF writer draws every page into memory.
 * libqpdf then rewrites the document information and drops the XMP packet. Only the finished bytes
 * are written to disk and synced, so the file is untouched until they are complete, and a failed
 * write removes what was written.
 */
#include "editor/PdfFormulario.h"

#include "data/Carpetas.h"
#include "data/TolvaError.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

// The writer's resolution: one template unit per device pixel at 96 per inch. Template paper sizes
// are given in these units.
constexpr int kUnidadesPorPulgada = 96;

QString errorEscribir(const QString& ruta, const QString& motivo)
{
    return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, motivo);
}

QPageSize papel(const Pagina& pagina)
{
    // Units to millimetres: 794 × 1123 units give about 210.1 × 297.1 mm. FuzzyMatch lets Qt snap
    // such a size to a nearby standard one.
    const QSizeF mm = pagina.papel * 25.4 / kUnidadesPorPulgada;
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

// The pages drawn by Qt's PDF writer, in memory.
QByteArray dibujar(const Plantilla& plantilla, const QList<DatosPagina>& datos, const InfoDocumento& info,
                   const OpcionesPdf& opciones)
{
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setResolution(kUnidadesPorPulgada);
    escritor.setTitle(info.titulo);
    escritor.setCreator(info.creador);
    // The first page's size must be set before painting begins; later pages set theirs before
    // newPage.
    escritor.setPageLayout(QPageLayout(papel(plantilla.paginas.first()), QPageLayout::Portrait, QMarginsF()));
    // Stays null when not optimizing, so dibujarPagina receives a null pointer.
    std::unique_ptr<ImagenesImpresion> impresion;
    if (opciones.optimizar)
        impresion = std::make_unique<ImagenesImpresion>(opciones.dpiImpresion);

    QPainter pintor;
    if (!pintor.begin(&escritor))
        throw TolvaError(QStringLiteral("No se pudo empezar el PDF %1.").arg(plantilla.nombre));
    for (qsizetype i = 0; i < plantilla.paginas.size(); ++i) {
        const Pagina& pagina = plantilla.paginas[i];
        if (i > 0) {
            escritor.setPageSize(papel(pagina));
            if (!escritor.newPage())
                throw TolvaError(QStringLiteral("No se pudo empezar la página %1 del PDF.").arg(i + 1));
        }
        // A single data entry serves every page; otherwise each page gets its own entry.
        dibujarPagina(pintor, pagina, datos.size() == 1 ? datos.first() : datos[i], impresion.get());
    }
    // end() finishes the document into the buffer; only after it are the bytes a complete PDF.
    if (!pintor.end())
        throw TolvaError(QStringLiteral("No se pudo terminar el PDF %1.").arg(plantilla.nombre));
    return bytes;
}

QPDFObjectHandle texto(const QString& valor)
{
    return QPDFObjectHandle::newUnicodeString(valor.toStdString());
}

// The document information that Qt's writer cannot set, through libqpdf: the information
// dictionary gets every field, and Qt's XMP packet, which names Qt as producer, goes.
QByteArray conInformacion(const QByteArray& pdf, const InfoDocumento& info)
{
    try {
        QPDF documento;
        documento.setSuppressWarnings(true);
        documento.processMemoryFile("Tolva", pdf.constData(), size_t(pdf.size()));
        QPDFObjectHandle campos = documento.getTrailer().getKey("/Info");
        // A PDF without an information dictionary gets a new indirect one, linked from the
        // trailer.
        if (!campos.isDictionary()) {
            campos = documento.makeIndirectObject(QPDFObjectHandle::newDictionary());
            documento.getTrailer().replaceKey("/Info", campos);
        }
        campos.replaceKey("/Title", texto(info.titulo));
        campos.replaceKey("/Subject", texto(info.asunto));
        campos.replaceKey("/Author", texto(info.autor));
        campos.replaceKey("/Creator", texto(info.creador));
        campos.replaceKey("/Producer", texto(info.productor));
        // Removing the catalog's XMP packet leaves the dictionary as the only document
        // information.
        documento.getRoot().removeKey("/Metadata");

        QPDFWriter escritor(documento);
        escritor.setOutputMemory();
        // The rewritten copy is written without encryption.
        escritor.setPreserveEncryption(false);
        escritor.write();
        const std::shared_ptr<Buffer> salida = escritor.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(salida->getBuffer()), qsizetype(salida->getSize()));
    } catch (const std::exception& e) {
        // libqpdf reports failures as exceptions derived from std::exception; they become one
        // TolvaError.
        throw TolvaError(QStringLiteral("No se pudo completar la información del PDF: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

// Writes every byte and puts it on the disk; on any failure the partial file is removed.
void guardar(const QString& ruta, const QByteArray& bytes)
{
    QFile archivo(ruta);
    // errno is cleared before each step, so the code captured afterwards belongs to the step that
    // failed.
    errno = 0;
    // Unbuffered, so no bytes wait in Qt's buffer after write returns.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw TolvaError(errorEscribir(ruta, Carpetas::motivoEscritura(errno, archivo.errorString())));
    errno = 0;
    bool escrito = archivo.write(bytes) == bytes.size();
    if (escrito) {
        errno = 0;
        // Flush and sync run only after a complete write.
        escrito = archivo.flush() && Carpetas::sincronizar(archivo);
    }
    // Saved before close and remove, which may change errno.
    const int codigo = errno;
    archivo.close();
    // close can report a late error, so success is judged after it.
    escrito = escrito && archivo.error() == QFileDevice::NoError;
    if (escrito)
        return;
    QString razon = Carpetas::motivoEscritura(codigo, archivo.errorString());
    // A remove that fails while the file is already gone adds nothing; only a partial file that
    // remains is mentioned.
    if (!QFile::remove(ruta) && QFile::exists(ruta))
        razon += QStringLiteral(" (y el archivo incompleto no se pudo borrar)");
    throw TolvaError(errorEscribir(ruta, razon));
}

} // namespace

void escribirPdf(const QString& ruta, const Plantilla& plantilla, const QList<DatosPagina>& datos,
                 const InfoDocumento& info, const OpcionesPdf& opciones)
{
    // The same check PaginasFormulario makes: no pages, or a count that is neither 1 nor the page
    // count (for example 2 entries for 4 pages), is refused before any drawing.
    if (plantilla.paginas.isEmpty() || (datos.size() != 1 && datos.size() != plantilla.paginas.size()))
        throw TolvaError(QStringLiteral("La plantilla %1 tiene %2 páginas y se dieron datos para %3.")
                             .arg(plantilla.nombre).arg(plantilla.paginas.size()).arg(datos.size()));
    guardar(ruta, conInformacion(dibujar(plantilla, datos, info, opciones), info));
}
