#pragma once
#include "masterdata/UTabla.h"

// The holders: their list with the additional data, the editing of those data and
// the delete of a holder with everything that belongs to it.
class TFTablaTitulares : public TFMarcoTabla {
    Q_OBJECT
public:
    explicit TFTablaTitulares(Principal& principal, QWidget* padre = nullptr);

    QPushButton* Button2;
    QPushButton* butEditarAdicionales;

    // Loads the holders query into the grid; the grid shows the first row.
    void abrirGrilla();

    void Button2Click();
    void butEditarAdicionalesClick();
};
