/*
 * Serves a filled-in template page by page. The constructor checks that the data fit the pages.
 * Each page is then drawn with its own entry, or with the single entry when only one was given.
 */
#include "editor/PaginasFormulario.h"

#include "data/TolvaError.h"

PaginasFormulario::PaginasFormulario(const Plantilla& plantilla, const QList<DatosPagina>& datos)
    : plantilla_(plantilla), datos_(datos)
{
    if (plantilla_.paginas.isEmpty() || (datos_.size() != 1 && datos_.size() != plantilla_.paginas.size()))
        throw TolvaError(QStringLiteral("La plantilla %1 tiene %2 páginas y se dieron datos para %3.")
                             .arg(plantilla_.nombre).arg(plantilla_.paginas.size()).arg(datos_.size()));
}

int PaginasFormulario::cantidad() const
{
    return int(plantilla_.paginas.size());
}

QSizeF PaginasFormulario::tamanio(int pagina) const
{
    return plantilla_.paginas.at(pagina).papel;
}

void PaginasFormulario::dibujar(QPainter& pintor, int pagina) const
{
    // Example: a four-page template with one entry draws that entry on all four pages.
    dibujarPagina(pintor, plantilla_.paginas.at(pagina), datos_.size() == 1 ? datos_.first() : datos_.at(pagina));
}
