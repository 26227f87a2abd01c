#pragma once
#include "data/Prompts.h"
#include "editor/DatosCP.h"
#include "editor/DibujoFormulario.h"
#include "editor/Formulario.h"
#include "editor/PdfFormulario.h"

#include <QString>
#include <QVector>

#include <utility>

class Td;

// The sworn declaration that the load was not treated with fumigants ("DDJJ Fumigantes"):
// the one-page template frDDJJ304 filled in from the waybill editor's current values and the
// addresses of the holder, the carrier and the addressee kept in the master tables. Nothing
// is stored; every declaration is built anew from the editor's values.
namespace DDJJ {

extern const QString kPlantilla;             // "frDDJJ304"
extern const QString kPreguntaCordoba;       // asked when the goods come from "CORDOBA"
extern const QString kTituloPregunta;        // "Atención"
extern const QString kResolucionCordoba;     // "Resolución N° 304/2010"
extern const QString kResolucionComun;       // "Resolución N° ..."

// The standard declaration, or the province of Córdoba's: its header at the top, the
// resolution's number, and no CTG.
enum class Variante { Comun, Cordoba };

// Whether the provincial variant is offered: the origin province is exactly "CORDOBA"
// (capitals, no accent).
bool ofreceCordoba(const DatosCP& datos);
// The variant: when it is offered, the user is asked kPreguntaCordoba (caption "Atención",
// question icon) and Yes gives the provincial one; otherwise the standard one.
Variante elegirVariante(const DatosCP& datos, Prompts& prompts);
// The same with the answer given beforehand (the command line's flag), without a question.
Variante elegirVariante(const DatosCP& datos, bool conLogosDeCordoba);

struct ValoresDDJJ {
    // Every variable of the template, in the order they are set; a field shows one by its
    // name in square brackets ("[TITULAR]").
    QVector<std::pair<QString, QString>> variables;
    Variante variante = Variante::Comun;
};

// The declaration's variables from the editor's values, the holder `titularID` (the main
// window's TitularActual; a key that names no holder leaves the holder's addresses empty)
// and the master tables. The carrier's and the addressee's addresses come from the row whose
// name and CUIT both equal the editor's (names compared as the database compares them; the
// first by key when several match); they stay empty when the name is blank or no row matches.
// Throws TolvaError when a query fails.
ValoresDDJJ PrepararDDJJ(Td& d, const DatosCP& datos, qint64 titularID, Variante variante);

// What the page shows: the variables, and for the provincial variant the header picture
// "header_cordoba" (ImagenesFormulario::cargar) shown with lblCTG and memCTG hidden; for the
// standard one the header hidden and the CTG shown. Throws TolvaError when an office's own
// header picture cannot be read.
DatosPagina datosPagina(const ValoresDDJJ& valores);

// The template frDDJJ304, read once from the program's resources.
const Plantilla& plantilla();

// The written PDF's document information.
InfoDocumento informacion();

// The declaration's save dialog (saveDDJJ); the caller asks, and writes nothing on cancel.
Prompts::DialogoArchivo saveDDJJ();

// Writes the declaration as a one-page PDF at `ruta`, optimised for printing (its header
// picture embedded at `dpiImpresion`), all or nothing (escribirPdfCompleto). Throws
// TolvaError naming the file when it cannot be written; an old file then stays as it was.
void escribir(const QString& ruta, const DatosPagina& datos, int dpiImpresion = OpcionesPdf{}.dpiImpresion);

} // namespace DDJJ
