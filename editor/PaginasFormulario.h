#pragma once
#include "data/Paginas.h"
#include "editor/DibujoFormulario.h"
#include "editor/Formulario.h"

#include <QList>

// The pages of a filled-in template for the preview and the printer: the waybill's copies or
// the fumigant declaration, each page drawn with its own data.
class PaginasFormulario : public FuentePaginas {
public:
    // `datos` holds one entry per page, or one entry for every page; throws TolvaError when
    // the counts do not match or the template has no pages.
    PaginasFormulario(const Plantilla& plantilla, const QList<DatosPagina>& datos);

    int cantidad() const override;
    QSizeF tamanio(int pagina) const override;
    void dibujar(QPainter& pintor, int pagina) const override;

private:
    Plantilla plantilla_;
    QList<DatosPagina> datos_;
};
