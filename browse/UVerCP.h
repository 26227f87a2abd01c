#pragma once
#include <QDialog>

class Grilla;
class Prompts;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Td;

// "Cartas de Porte del archivo": the blanks of one batch, and the status the user gives
// the blank of the current row.
class TFVerCP : public QDialog {
    Q_OBJECT
public:
    TFVerCP(Td& d, Prompts& prompts, QWidget* padre = nullptr);

    // Lists the blanks of the batch, on the first row.
    void abrir(qint64 archivoID);
    // Places the window in the middle of its screen.
    void centrarEnPantalla();

    QWidget* Panel1;
    QLabel* lblEstado;
    QComboBox* cmbEstado;
    QLabel* lblObservaciones;
    QLineEdit* edtOBS;
    QPushButton* sButton1;
    QTableView* gridCP;

    // Escape empties the observation; true when the window used the key.
    bool FormKeyPress(QKeyEvent* evento);
    void gridCPDblClick();
    void gridCPTitleClick(int columna);
    void sButton1Click();

    Grilla* grilla() const { return grilla_; }
    // The CPxArchivoID of the current row; -1 with an empty list.
    qint64 blancoActual() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void construirPanel();
    void construirGrilla();
    // The list read again, on the row of that blank (the first row when it is gone).
    void releer(qint64 blancoID);

    Td& d_;
    Prompts& prompts_;
    Grilla* grilla_ = nullptr;
};
