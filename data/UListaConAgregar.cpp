/*
 * Keeps a combo box filled from its entries callback and turns a choice of the kAgregar entry into
 * a run of the add callback. After an add, it reloads the list and selects the new name. Each
 * change the code makes to the list itself is done under a QSignalBlocker, so none of them raises
 * the combo's change signals.
 */
#include "data/UListaConAgregar.h"

#include "data/ListaNombres.h"

#include <QComboBox>
#include <QSignalBlocker>

int seleccionarTexto(QComboBox* lista, const QString& texto)
{
    int indice = lista->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // This is the fallback: MatchFixedString compares without regard to letter case. With neither
    // match, indice stays -1 and setCurrentIndex(-1) clears the selection.
    if (indice < 0)
        indice = lista->findText(texto, Qt::MatchFixedString);
    lista->setCurrentIndex(indice);
    return indice;
}

ListaConAgregar::ListaConAgregar(QComboBox* lista, Entradas entradas, Agregar agregar)
    : lista_(lista), entradas_(std::move(entradas)), agregar_(std::move(agregar))
{
}

void ListaConAgregar::cargar()
{
    const QStringList entradas = entradas_();
    const QSignalBlocker bloqueo(lista_);
    lista_->clear();
    lista_->addItems(entradas);
    lista_->setCurrentIndex(0);
}

void ListaConAgregar::cargarSiVacia()
{
    if (lista_->count() == 0)
        cargar();
}

bool ListaConAgregar::seleccionar(const QString& texto)
{
    const QSignalBlocker bloqueo(lista_);
    return seleccionarTexto(lista_, texto) >= 0;
}

bool ListaConAgregar::elegir()
{
    if (lista_->currentText() != kAgregar)
        return false;
    {
        // While the dialog is open the list does not stay on "[Agregar...]".
        const QSignalBlocker bloqueo(lista_);
        lista_->setCurrentIndex(0);
    }
    const QString nombre = agregar_();
    if (nombre.isEmpty()) {
        const QSignalBlocker bloqueo(lista_);
        // When the add was cancelled, index -1 leaves the list showing nothing instead of the
        // empty first entry set above.
        lista_->setCurrentIndex(-1);
        return false;
    }
    cargar();
    seleccionar(nombre);
    return true;
}
