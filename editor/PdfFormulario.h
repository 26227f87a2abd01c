#pragma once
#include "editor/DibujoFormulario.h"
#include "editor/Formulario.h"

#include <QList>
#include <QString>

// The document information of a written PDF; the waybill's by default.
struct InfoDocumento {
    QString titulo = QStringLiteral("Carta de Porte");
    QString asunto = QStringLiteral("Exportación Carta de Porte");
    QString autor = QStringLiteral("Tolva");
    QString creador = QStringLiteral("Tolva");
    QString productor = QStringLiteral("Tolva");
};

struct OpcionesPdf {
    // "Optimizar para impresión": the illustrations (the header pictures, never the barcodes)
    // are embedded at `dpiImpresion` for the size they print at, smoothly resampled once,
    // instead of at their own pixels; the printer then has nothing left to scale. Barcodes
    // are always embedded at their own pixels, losslessly, like every picture.
    bool optimizar = false;
    int dpiImpresion = 300;
};

// Writes the pages of `plantilla` as one PDF file at `ruta`: A4 portrait (the form's paper),
// margins 0, one PDF page per template page, one report unit per PDF device pixel (96 dpi),
// fonts embedded, pictures lossless, no encryption. `datos` holds one entry per page, or one
// entry for every page. The file is written at `ruta` itself (a caller that wants the old file
// kept until the end writes to a name of its own and moves it). Throws TolvaError with the
// file's name when it cannot be written, and then leaves no file at `ruta`. Needs a
// QGuiApplication (fonts).
void escribirPdf(const QString& ruta, const Plantilla& plantilla, const QList<DatosPagina>& datos,
                 const InfoDocumento& info = {}, const OpcionesPdf& opciones = {});
