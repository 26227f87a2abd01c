/*
 * Wraps escribirPdf in Carpetas::escribirCompleto, which hands it a new name to write. Errors are
 * rewritten so they name the chosen path rather than that new name.
 */
#include "editor/PdfCompleto.h"

#include "data/Carpetas.h"
#include "data/TolvaError.h"

namespace {

QString errorEscribir(const QString& ruta, const QString& motivo)
{
    return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, motivo);
}

} // namespace

void escribirPdfCompleto(const QString& ruta, const Plantilla& plantilla, const QList<DatosPagina>& datos,
                         const InfoDocumento& info, const OpcionesPdf& opciones)
{
    try {
        Carpetas::escribirCompleto(ruta, [&](const QString& nuevo) {
            try {
                escribirPdf(nuevo, plantilla, datos, info, opciones);
            } catch (const TolvaError& e) {
                // The writer names the file it wrote; the user knows only the one chosen.
                const QString prefijo = errorEscribir(nuevo, QString());
                // Example: "No se pudo escribir el archivo NUEVO: sin espacio" loses its prefix,
                // and the outer handler wraps "sin espacio" with ruta. Stripping only works while
                // this errorEscribir and PdfFormulario's produce the same text.
                throw TolvaError(e.texto().startsWith(prefijo) ? e.texto().mid(prefijo.size()) : e.texto());
            }
        });
    } catch (const TolvaError& e) {
        throw TolvaError(errorEscribir(ruta, e.texto()));
    }
}
