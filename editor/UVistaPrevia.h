#pragma once
#include "data/Prompts.h"

#include <QDialog>
#include <functional>

class FuentePaginas;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The preview of drawn pages: one page at a time at a zoom (100 % at start), with the page
// and zoom buttons and "Cerrar". Nothing can be edited. The waybill's preview offers no more;
// the fumigant declaration's also offers "Imprimir" and "Exportar PDF".
class TFVistaPrevia : public QDialog {
    Q_OBJECT
public:
    struct Opciones {
        QString titulo;
        // "Imprimir": the print dialog through Prompts.
        bool imprimir = false;
        // "Exportar PDF": after the save dialog, writes the pages to the chosen file (throws
        // TolvaError when it cannot) and opens the written file with the desktop.
        std::function<void(const QString&)> exportarPdf;
        Prompts::DialogoArchivo dialogoExportar;
    };

    TFVistaPrevia(const FuentePaginas& paginas, Prompts& prompts, Opciones opciones, QWidget* padre = nullptr);

    int pagina() const { return pagina_; }      // from 0
    int zoom() const { return zoom_; }          // percent
    void irAPagina(int pagina);
    void setZoom(int porciento);

    QPushButton* butPrimera;
    QPushButton* butAnterior;
    QLabel* lblPagina;
    QPushButton* butSiguiente;
    QPushButton* butUltima;
    QPushButton* butAlejar;
    QComboBox* cmbZoom;
    QPushButton* butAcercar;
    QPushButton* butImprimir;
    QPushButton* butExportar;
    QPushButton* butCerrar;
    QLabel* lblHoja;          // the drawn page
    QScrollArea* desplazamiento;

    void butImprimirClick();
    void butExportarClick();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void mostrar();

    const FuentePaginas& paginas_;
    Prompts& prompts_;
    Opciones opciones_;
    int pagina_ = 0;
    int zoom_ = 100;
};

// The zoom steps of the preview, in percent.
const QList<int>& pasosZoomVistaPrevia();
