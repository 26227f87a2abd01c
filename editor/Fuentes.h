#pragma once
#include <QString>

// The letters of the printed forms. The forms name Arial and Times New Roman; the program
// ships Liberation Sans and Liberation Serif, which have the same metrics, in its resources
// (":/fonts") and draws with those, so that a form prints the same on every machine whatever
// fonts it has installed.
namespace Fuentes {

// Registers the shipped fonts with the font database (once; later calls do nothing). Needs
// a QGuiApplication. Throws TolvaError when a font resource cannot be loaded.
void registrar();
// The shipped family that stands for a family named by a form: "Arial" -> "Liberation Sans",
// "Times New Roman" -> "Liberation Serif"; any other name is returned as it is.
QString familia(const QString& delFormulario);

} // namespace Fuentes
