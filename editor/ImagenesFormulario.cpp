/*
 * Loads a form's header picture, preferring the office's own PNG in the data folder over the
 * program's resource, and reports a picture that cannot be read from whichever path it tried as a
 * TolvaError.
 */
#include "editor/ImagenesFormulario.h"

#include "data/Carpetas.h"
#include "data/TolvaError.h"

#include <QFileInfo>
#include <QImageReader>

namespace ImagenesFormulario {

QImage cargar(const QString& nombre)
{
    const QString propia = Carpetas::carpetaDatos() + nombre + QStringLiteral(".png");
    const bool hayPropia = QFileInfo(propia).isFile();
    QImageReader lector(hayPropia ? propia : QStringLiteral(":/images/") + nombre + QStringLiteral(".png"));
    const QImage imagen = lector.read();
    if (imagen.isNull())
        throw TolvaError(QStringLiteral("No se pudo leer la imagen %1: %2").arg(lector.fileName(), lector.errorString()));
    return imagen;
}

} // namespace ImagenesFormulario
