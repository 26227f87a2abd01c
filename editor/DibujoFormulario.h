#pragma once
#include "editor/Formulario.h"

#include <QHash>
#include <QImage>
#include <QString>

class QPainter;

// What one page of a form shows: the values of its variables and its pictures.
struct DatosPagina {
    // The text of each variable by name ("CTG", "TITULAR", ...); a field whose variable is
    // missing prints nothing.
    QHash<QString, QString> variables;
    // The waybill's pictures: the authorities' header (pictures "logo"), the number barcode
    // ("cp") and the CEE barcode ("cee").
    QImage logo, cp, cee;
    // The long-name holder layout: the holder field (p + "Titular") in 8 points, same box.
    bool nombreLargo = false;
    // The establishment field (p + "Est") is printed only when true.
    bool mostrarEstablecimiento = false;
    // Other forms' pictures by the name their objects give ("header_cordoba").
    QHash<QString, QImage> imagenes;
    // Objects shown (true) or hidden (false) against the form's default, by their name
    // without the copy prefix ("header_cordoba", "lblCTG").
    QHash<QString, bool> visibles;
};

// Pictures of a form resampled for a printer: an illustration is handed to the page at the
// print resolution for the size it is drawn at, smoothly scaled once per picture and size,
// so that every page of one document shares the same resampled copy.
class ImagenesImpresion {
public:
    explicit ImagenesImpresion(int dpi) : dpi_(dpi) {}
    int dpi() const { return dpi_; }
    // `imagen` at `dpi` for a box of `tamano` report units.
    QImage adaptada(const QImage& imagen, const QSizeF& tamano);

private:
    int dpi_;
    QHash<QString, QImage> hechas_;
};

// Draws one page of a template onto `pintor`, whose coordinates must be report units
// (1 unit = 1/96 inch) from the paper's top-left corner: shapes, lines, texts, fields and
// pictures in the page's order. Works on any paint device (PDF, image, printer); needs a
// QGuiApplication. With `impresion`, illustrations are drawn from their resampled copy;
// barcodes are always drawn from their own pixels. The painter's state is restored.
void dibujarPagina(QPainter& pintor, const Pagina& pagina, const DatosPagina& datos,
                   ImagenesImpresion* impresion = nullptr);
