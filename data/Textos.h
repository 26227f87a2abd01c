#pragma once
#include <QString>

class Prompts;

// The texts that a user or an order gives for a column of a table: they must fit the
// column and hold no control characters (tabs, line breaks, escapes), which would split
// the rows of a listing or drive a terminal. A text is checked as it will be stored: a
// caller that stores it trimmed checks it trimmed.
namespace Textos {

// Whether the text holds a C0 or C1 control character or DEL.
bool tieneControles(const QString& texto);
// The text with every control character replaced by a blank: for printing stored texts.
QString sinControles(const QString& texto);

// What is wrong with the text for that column, as the message to show; empty when it fits.
// The label names the value with its article ("La Razón Social").
QString problema(const QString& texto, const QString& tabla, const QString& columna, const QString& rotulo);

// Shows the problem (caption "Atención") and answers whether the text fits.
bool verificar(const QString& texto, const QString& tabla, const QString& columna, const QString& rotulo,
               Prompts& prompts);

// Throws TolvaError with the problem: for the stores below a window, whose failure the
// window shows.
void exigir(const QString& texto, const QString& tabla, const QString& columna, const QString& rotulo);

} // namespace Textos
