#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;

// Selects the entry with exactly that text, else the one equal without regard to letter
// case; with none, nothing is selected. Returns the entry's index or -1.
int seleccionarTexto(QComboBox* lista, const QString& texto);

// A drop-down list of names that ends with "[Agregar...]" (see EntradasLista): choosing
// that entry runs the list's add step (a dialog that stores a new item) and, when an item
// was stored, reloads the list and selects it; when cancelled, the list shows nothing.
// The locality lists of the address dialogs and every list of the waybill editor use it.
class ListaConAgregar {
public:
    // The entries of the list, "[Agregar...]" last.
    using Entradas = std::function<QStringList()>;
    // Asks for a new item and stores it; returns its name, empty when cancelled.
    using Agregar = std::function<QString()>;

    ListaConAgregar(QComboBox* lista, Entradas entradas, Agregar agregar);

    QComboBox* lista() const { return lista_; }

    // Fills the list from its entries; the empty first entry is selected. No change signal.
    void cargar();
    // Fills the list only when it is still empty.
    void cargarSiVacia();
    // Selects the entry with exactly that text, else the one equal without regard to
    // letter case; with none, nothing is selected. No change signal. False when none.
    bool seleccionar(const QString& texto);
    // The change of the list: "[Agregar...]" runs the add step. True when an item was added.
    bool elegir();

private:
    QComboBox* lista_;
    Entradas entradas_;
    Agregar agregar_;
};
