#pragma once
#include "data/UListaConAgregar.h"
#include "masterdata/Localidades.h"

#include <QDialog>
#include <QVariant>

class Prompts;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class Td;

// The locality lists of the windows.
namespace Localidades {

// A locality list of a dialog: an empty entry, every locality by name and "[Agregar...]",
// which asks for a new locality with the locality dialog (over `padre`) and stores it.
ListaConAgregar lista(Td& d, Prompts& prompts, QComboBox* combo, QWidget* padre);

// Selects the entry with exactly that text (else the one equal ignoring case); -1 when none.
int seleccionar(QComboBox* combo, const QString& texto);

} // namespace Localidades

// The locality dialog: a name and its province. The province's key ends up in the
// hidden label lblProvinciaID; "Aceptar" requires one.
class TFAgregaLocalidad : public QDialog {
    Q_OBJECT
public:
    TFAgregaLocalidad(Td& d, Prompts& prompts, QWidget* padre = nullptr);

    QLineEdit* edtNombre;
    QComboBox* cmbProvincia;
    QLabel* lblProvinciaID;
    QPushButton* butAceptar;
    QPushButton* butCancelar;

    void FormShow();
    void cmbProvinciaChange();
    void butAceptarClick();
    // The chosen province's key; invalid when none is chosen.
    QVariant provinciaID() const;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    Td& d_;
    Prompts& prompts_;
    bool mostrado_ = false;
};
