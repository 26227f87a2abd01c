#pragma once
#include "system/Usuarios.h"

#include <QDialog>

class Grilla;
class Prompts;
class QLineEdit;
class QPushButton;
class QTableView;
class Td;

// "Administración de usuarios".
class TFUsuarios : public QDialog {
    Q_OBJECT
public:
    TFUsuarios(Td& d, Prompts& prompts, QWidget* padre = nullptr);

    QLineEdit* edtNOMBRE;
    QLineEdit* edtAPELLIDO;
    QLineEdit* edtUSUARIO;
    QLineEdit* edtPASS1;
    QLineEdit* edtPASS2;
    QPushButton* botALTA;
    QPushButton* botBAJA;
    QPushButton* botMODIF;
    QTableView* gridUSUARIOS;

    void FormShow();
    void botALTAClick();
    void botBAJAClick();
    void botMODIFClick();
    void gridUSUARIOSCellClick();
    void gridUSUARIOSDblClick();
    void gridUSUARIOSTitleClick(int columna);
    // Back to the empty state: edits empty, focus in the first name, only "Alta" enabled.
    void borraCampos();

    Grilla* grilla() const { return grilla_; }
    // The UsuarioID of the grid's current row; -1 when there is none.
    qint64 usuarioActual() const;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    DatosUsuario datos() const;

    Td& d_;
    Prompts& prompts_;
    Grilla* grilla_;
    bool mostrada_ = false;
};
