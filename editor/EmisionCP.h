#pragma once
#include "editor/DatosCP.h"
#include "editor/DibujoFormulario.h"
#include "editor/PaginasFormulario.h"
#include "editor/PdfFormulario.h"
#include "editor/ValoresCP.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class Prompts;
class Td;

// The emission of a waybill, all or nothing: the PDF files are drawn under names of their
// own in the chosen folder, the CP row is written and, for a new waybill, its blank marked
// emitted in one transaction that holds only while the blank is still available; only
// after the commit do the files take their final names. A failure anywhere leaves no final
// file and no row, and a blank that another program or window emitted meanwhile is refused.
namespace EmisionCP {

enum class Modo {
    UnArchivo,        // one file of four pages
    HojasSeparadas,   // four files of one page: " EMISOR.pdf", " TRANSPORTISTA.pdf", ...
};

struct Pedido {
    DatosCP datos;
    qint64 blancoID = -1;     // the current blank (CPxArchivoID)
    qint64 titularID = -1;    // the holder; its layout is read afresh
    qint64 cpid = -1;         // -1 a new waybill, else the CPID corrected
    Modo modo = Modo::UnArchivo;
    QString ruta;             // the file name chosen in the save dialog
    OpcionesPdf opciones;     // "Optimizar para impresión" and the print resolution
    QLocale local = QLocale::system();
};

struct Resultado {
    qint64 cpid = -1;
    QStringList archivos;     // the files written, in the order of the copies
};

// "La carta de porte seleccionada corresponde a una versión anterior de Tolva, …"
extern const QString kVersionAnterior;
// %1 the blank's number.
extern const QString kYaNoDisponible;

// The files that an emission with the chosen name writes: the name itself, or the four
// copies' files in its folder, built from the name without its folder and its last four
// characters (whatever they are).
QStringList archivos(const QString& ruta, Modo modo);

// The templates of a holder layout: "repCP" or "repCP2" for one file, the four one-page
// ones for separate files.
QStringList plantillas(DisenoTitular diseno, Modo modo);

// What every page of the waybill shows: its values, the logo and the blank's two barcode
// pictures. None (the reason shown: kVersionAnterior) when the blank's stored pictures are
// missing or not PNG. Throws TolvaError when the blank or the holder is gone.
struct Dibujo {
    DisenoTitular diseno = DisenoTitular::Normal;
    DatosPagina pagina;
};
std::optional<Dibujo> prepararDibujo(Td& d, Prompts& prompts, const DatosCP& datos, qint64 blancoID,
                                     qint64 titularID);

// The four pages of the waybill for the preview ("repCP", or "repCP2" for the double-height
// layout); nothing is stored. None when refused, as prepararDibujo.
std::optional<PaginasFormulario> vistaPrevia(Td& d, Prompts& prompts, const DatosCP& datos, qint64 blancoID,
                                             qint64 titularID);

// Emits the waybill. None when it was refused and the reason shown (old pictures, a blank
// no longer available, a corrected waybill whose row is gone); throws TolvaError when a
// file cannot be written or the database fails, and then nothing is kept.
std::optional<Resultado> emitir(Td& d, Prompts& prompts, const Pedido& pedido);

} // namespace EmisionCP
