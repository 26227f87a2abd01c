#pragma once
#include <QImage>
#include <QString>

namespace ImagenesFormulario {

// The header picture `nombre` of a printed form ("logo", "header_cordoba"): the office's own
// `nombre`.png in the data folder when there is one, otherwise the program's picture.
// Throws TolvaError when the office's file is there but is not a readable picture.
QImage cargar(const QString& nombre);

} // namespace ImagenesFormulario
