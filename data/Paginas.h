#pragma once
#include <QSizeF>

class QPainter;

// Pages that a renderer draws, for the preview, the printer and the tests: how many, the
// size of each in report units (1 unit = 1/96 inch) and the drawing of one, onto a painter
// whose coordinates are report units from the paper's top-left corner.
class FuentePaginas {
public:
    virtual ~FuentePaginas() = default;
    virtual int cantidad() const = 0;
    virtual QSizeF tamanio(int pagina) const = 0;
    virtual void dibujar(QPainter& pintor, int pagina) const = 0;
};
