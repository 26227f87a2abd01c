#pragma once
#include "data/Carpetas.h"

#include <QString>

class Prompts;
class QStatusBar;
class QWidget;
class Td;

// What the other windows need from the main window, and nothing more: the data module,
// the prompts, the data folder, the current holder and the lists to rebuild when what
// they show has changed. The main window implements it; no other window knows it.
class Principal {
public:
    virtual ~Principal() = default;

    virtual Td& datos() = 0;
    virtual Prompts& prompts() = 0;
    virtual QString carpetaDatos() const = 0;
    QString carpetaTrabajo() const { return Carpetas::carpetaTrabajo(carpetaDatos()); }
    // The window that modal work blocks and that dialogs belong to.
    virtual QWidget* ventana() = 0;

    // The holder of the holder filter: -1 for "Todos", 0 for a name no holder has.
    virtual qint64 titularActual() const = 0;
    // Makes the holder of that name the current one (the holder filter shows it).
    virtual void seleccionarTitular(const QString& nombre) = 0;
    // No holder is chosen: takes the user to the holder filter.
    virtual void pedirTitular() = 0;
    // The new-holder step (two dialogs); the holder lists follow.
    virtual void registrarTitular() = 0;

    // Holders were added, changed or deleted: the holder filter and the batch list follow.
    virtual void titularesCambiados() = 0;
    // Batches or blanks changed: the batch list is read again, keeping the selected batch.
    virtual void archivosCambiados() = 0;
    // Connects again (after a restore or a change of server) and reloads everything;
    // false when the program cannot go on (the reason has been shown).
    virtual bool reconectar() = 0;

    // The status bar, for the text and the progress of long work.
    virtual QStatusBar* barraEstado() = 0;
    virtual void mostrarEstado(const QString& texto) = 0;
};
