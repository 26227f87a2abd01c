/*
 * Keeps a locality list, a hidden name label and a province field in step. The label carries a
 * name in, and after each change it takes the list's current text. The province comes from looking
 * that name up.
 */
#include "masterdata/USelectorLocalidad.h"

#include "editor/UAgregaLocallidad.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

SelectorLocalidad::SelectorLocalidad(Td& d, Prompts& prompts, QWidget* dialogo, QComboBox* lista, QLabel* oculta,
                                     QLineEdit* provincia)
    : d_(d), lista_(Localidades::lista(d, prompts, lista, dialogo)), oculta_(oculta), provincia_(provincia)
{
}

void SelectorLocalidad::seleccionarOculta()
{
    lista_.seleccionar(oculta_->text());
}

void SelectorLocalidad::mostrar()
{
    lista_.cargarSiVacia();
    // An empty label selects nothing, and the change step is not run.
    if (!oculta_->text().isEmpty()) {
        seleccionarOculta();
        cambio();
    }
}

void SelectorLocalidad::recargar()
{
    lista_.cargar();
    if (!oculta_->text().isEmpty()) {
        seleccionarOculta();
        cambio();
    }
}

bool SelectorLocalidad::cambio()
{
    const bool agregada = lista_.elegir();
    mostrarProvincia();
    return agregada;
}

void SelectorLocalidad::mostrarProvincia()
{
    // Writing the chosen name back into the label lets a later show or reload select the same
    // locality again.
    const QString nombre = lista_.lista()->currentText();
    oculta_->setText(nombre);
    provincia_->setText(Localidades::buscar(d_, nombre).provincia);
}
