#pragma once
#include <QString>

class Prompts;

// The error display of an action that failed: the wait cursor goes, and the text is shown
// as an error message through the prompts (a message box, stderr, a test's record).
// Safe with or without a GUI.
void mostrarError(Prompts& prompts, const QString& texto);
