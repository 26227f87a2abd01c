/*
 * Shows an error message after restoring the cursors changed for waiting.
 */
#include "data/MostrarError.h"

#include "data/CursorEspera.h"
#include "data/Prompts.h"

void mostrarError(Prompts& prompts, const QString& texto)
{
    restaurarCursores();
    prompts.mensaje(QStringLiteral("Error"), texto, Prompts::Icono::Error);
}
