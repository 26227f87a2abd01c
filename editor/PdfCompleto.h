#pragma once
#include "editor/PdfFormulario.h"

// Writes the pages of `plantilla` as a PDF (as escribirPdf does) all or nothing: the file is
// made under a name of its own beside `ruta` and put in its place in one step only once it is
// complete, so that a failure leaves an old file at `ruta` byte for byte and no part of the new
// one anywhere. A file that is replaced keeps its permissions. Throws TolvaError naming `ruta`
// and saying why.
void escribirPdfCompleto(const QString& ruta, const Plantilla& plantilla, const QList<DatosPagina>& datos,
                         const InfoDocumento& info, const OpcionesPdf& opciones);
