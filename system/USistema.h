/*
 * Declares the "Sistema" dialog: a QDialog tied to a Principal held by reference, with its widgets
 * and click handlers public. It owns a CopiaSeguridad through a unique_ptr, so the destructor is
 * declared here and must be defined where CopiaSeguridad is a complete type. The private helpers
 * drive the progress bar and the steps that follow a copy.
 */
#pragma once
#include <QDialog>

#include <memory>

class CopiaSeguridad;
class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class Principal;

// "Sistema": adding a holder, the master-data tables, the print quality, the backup and
// its restore, and the about message.
class TFSistema : public QDialog {
    Q_OBJECT
public:
    explicit TFSistema(Principal& principal, QWidget* padre = nullptr);
    ~TFSistema() override;

    QPushButton* butRegistrar;
    QPushButton* Button1;
    QGroupBox* grpTablas;
    QComboBox* cmbTablas;
    QPushButton* Button5;
    QGroupBox* grpCalidad;
    QComboBox* cmbDPI;
    QPushButton* botUSUARIOS;
    QPushButton* butServidor;
    QPushButton* butGuardar;
    QPushButton* butRecuperar;
    QPushButton* butAcerca;
    QPushButton* Button4;
    QProgressBar* AbMeter2;

    void FormShow();
    void cmbDPIChange();
    void butRegistrarClick();
    void Button1Click();
    void Button5Click();
    void butGuardarClick();
    void butRecuperarClick();
    void butAcercaClick();
    void butServidorClick();
    void botUSUARIOSClick();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void mostrarProgreso(bool visible);
    void trasCopia();

    // A reference, so the dialog must not outlive the Principal it was built with.
    Principal& principal_;
    std::unique_ptr<CopiaSeguridad> copia_;
    bool mostrada_ = false;
};

// Defined in another translation unit; extern lets any file that includes this header use the same
// text.
extern const QString kAcercaDeTolva;
