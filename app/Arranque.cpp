/*
 * Runs the start-up that the windows and the command line share: it makes the work folder, removes
 * leftovers, connects to the data folder's database, reads the settings row, opens the holders
 * query and tells whether any holder exists. It also words which database is in use for the status
 * bar.
 */
#include "app/Arranque.h"

#include "data/ArchivoPropio.h"
#include "data/Carpetas.h"
#include "data/Estado.h"
#include "data/datamodule.h"

namespace Arranque {

Resultado conectar(Td& d, Prompts& prompts, const QString& carpetaDatos)
{
    Carpetas::asegurar(Carpetas::carpetaTrabajo(carpetaDatos));
    quitarRestosDeOperaciones(carpetaDatos);
    if (!d.ConectarBase(carpetaDatos, prompts))
        return Resultado::SinConexion;
    Estado::leer(d);
    d.AbrirConsulta(d.tmyTitulares, QStringLiteral("SELECT * FROM Titulares"));
    // An empty Titulares table gives SinTitular rather than a failure, so each caller decides
    // whether to ask for a holder or to go on without one.
    return d.tmyTitulares.filas() == 0 ? Resultado::SinTitular : Resultado::Listo;
}

QString textoBase(const Td& d)
{
    return d.motor().porArchivo() ? QStringLiteral("Base de datos local: %1").arg(d.descripcionBase())
                                  : QStringLiteral("Base de datos en el servidor %1").arg(d.descripcionBase());
}

} // namespace Arranque
