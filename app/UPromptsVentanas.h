/*
 * Declares the Qt-widget implementation of Prompts, whose dialogs attach to the window set with
 * setVentana.
 */
#pragma once
#include "data/Prompts.h"

class QWidget;

// Prompts of the GUI: modal message boxes, file dialogs and the desktop.
class PromptsVentanas : public Prompts {
public:
    // Call this once the main window exists. Before that, dialogs have a parent only if some modal
    // widget is active.
    void setVentana(QWidget* ventana) { ventana_ = ventana; }

    void mensaje(const QString& titulo, const QString& texto, Icono icono) override;
    bool pregunta(const QString& titulo, const QString& texto, Icono icono) override;
    QStringList elegirArchivosAbrir(const DialogoArchivo& dialogo, bool varios) override;
    QString elegirArchivoGuardar(const DialogoArchivo& dialogo) override;
    QString elegirCarpeta(const QString& titulo) override;
    bool abrirConEscritorio(const QString& ruta) override;
    bool imprimir(const QString& titulo, const FuentePaginas& paginas) override;

private:
    // Returns the active modal widget if there is one, otherwise ventana_.
    QWidget* padre() const;
    QWidget* ventana_ = nullptr;
};
