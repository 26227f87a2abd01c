#include "app/Arranque.h"

#include "data/Carpetas.h"
#include "data/Estado.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"

#include <QDir>

namespace Arranque {

Resultado conectar(Td& d, Prompts& prompts, const QString& carpetaDatos)
{
    const QString trabajo = Carpetas::carpetaTrabajo(carpetaDatos);
    if (!QDir().mkpath(trabajo))
        throw TolvaError(QStringLiteral("No se pudo crear la carpeta de trabajo %1.").arg(QDir::toNativeSeparators(trabajo)));
    if (!d.ConectarBase(carpetaDatos, prompts))
        return Resultado::SinConexion;
    Estado::leer(d);
    d.AbrirConsulta(d.tmyTitulares, QStringLiteral("SELECT * FROM Titulares"));
    return d.tmyTitulares.filas() == 0 ? Resultado::SinTitular : Resultado::Listo;
}

} // namespace Arranque
