/*
 * Declares the holder's additional-data dialog. Its widgets are public so that callers can fill
 * and read the fields. Two selectors, one per address, keep each locality list, hidden name label
 * and province field in step.
 */
#pragma once
#include "masterdata/USelectorLocalidad.h"

#include <QDialog>
#include <memory>

class Prompts;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Td;

// A holder's additional data: real and legal address with their localities, telephone.
class TFEditarAdicionalesTitulares : public QDialog {
    Q_OBJECT
public:
    TFEditarAdicionalesTitulares(Td& d, Prompts& prompts, QWidget* padre = nullptr);
    ~TFEditarAdicionalesTitulares() override;

    QLabel* lblRazonSocial;
    QLineEdit* edtDomicilioReal;
    QComboBox* cmbLocalidad;
    QLineEdit* edtProvincia;
    QLineEdit* edtDomicilioLegal;
    QComboBox* cmbLocalidadDL;
    QLineEdit* edtProvinciaDL;
    QLineEdit* edtTelefono;
    // Hidden labels holding the locality name of the real and of the legal address.
    QLabel* lblLocalidadID;
    QLabel* lblLocalidadDLID;
    QPushButton* butAceptar;
    QPushButton* butCancelar;

    void FormShow();
    void cmbLocalidadCloseUp();
    void cmbLocalidadDLCloseUp();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    // Owned by the dialog and built in its constructor after the widgets they bind.
    std::unique_ptr<SelectorLocalidad> real_;
    std::unique_ptr<SelectorLocalidad> legal_;
};
