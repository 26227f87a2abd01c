/*
 * Answers the Prompts interface on the console: messages and questions go to the error stream, and
 * the file and folder dialogs return nothing.
 */
#include "app/PromptsConsola.h"

#include <QTextStream>

void PromptsConsola::mensaje(const QString&, const QString& texto, Icono)
{
    err_ << texto << Qt::endl;
}

bool PromptsConsola::pregunta(const QString& titulo, const QString& texto, Icono)
{
    // Without a setRespuesta callback every question is answered No. The answer is printed after
    // the question, so the log shows what was decided.
    const bool si = respuesta_ ? respuesta_(titulo, texto) : false;
    err_ << texto << (si ? " Sí" : " No") << Qt::endl;
    return si;
}

QStringList PromptsConsola::elegirArchivosAbrir(const DialogoArchivo&, bool)
{
    // An empty list reads as a cancelled dialog.
    return {};
}

QString PromptsConsola::elegirArchivoGuardar(const DialogoArchivo&)
{
    return {};
}

QString PromptsConsola::elegirCarpeta(const QString&)
{
    return {};
}

bool PromptsConsola::abrirConEscritorio(const QString& ruta)
{
    err_ << ruta << Qt::endl;
    // The path is printed in place of opening it, and reported as done.
    return true;
}
