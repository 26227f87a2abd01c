/*
 * Shows the program's prompts as Qt widgets: message boxes with Spanish button labels, file and
 * folder pickers, opening a path with the desktop, and printing a page source. Every dialog gets
 * its parent from padre(). That is the active modal widget, or else the window given to
 * setVentana, so a prompt raised from inside a modal dialog appears above that dialog. Printing
 * scales report units to the printer's resolution. A printer that cannot start, advance a page or
 * finish raises TolvaError instead of returning false.
 */
#include "app/UPromptsVentanas.h"

#include "data/Paginas.h"
#include "data/TolvaError.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {
// Ninguno, and any value the switch does not list, falls through to NoIcon.
QMessageBox::Icon icono(Prompts::Icono i)
{
    switch (i) {
    case Prompts::Icono::Informacion: return QMessageBox::Information;
    case Prompts::Icono::Advertencia: return QMessageBox::Warning;
    case Prompts::Icono::Pregunta: return QMessageBox::Question;
    case Prompts::Icono::Error: return QMessageBox::Critical;
    case Prompts::Icono::Ninguno: break;
    }
    return QMessageBox::NoIcon;
}

// A folder that does not exist would be taken by the dialog as a file name.
QString carpetaExistente(const QString& carpeta)
{
    // An empty path or one that is not a directory starts the dialog in the user's home folder.
    return !carpeta.isEmpty() && QFileInfo(carpeta).isDir() ? carpeta : QDir::homePath();
}

} // namespace

// The modal widget comes first so a box opened while a dialog is up stays on top of it. With no
// modal widget and no setVentana call yet, the result is null and the box has no parent.
QWidget* PromptsVentanas::padre() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return ventana_;
}

void PromptsVentanas::mensaje(const QString& titulo, const QString& texto, Icono i)
{
    QMessageBox caja(icono(i), titulo, texto, QMessageBox::Ok, padre());
    // Standard buttons would otherwise carry Qt's own label; only the Ok button exists in this
    // box.
    caja.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    caja.exec();
}

bool PromptsVentanas::pregunta(const QString& titulo, const QString& texto, Icono i)
{
    QMessageBox caja(icono(i), titulo, texto, QMessageBox::Yes | QMessageBox::No, padre());
    caja.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
    caja.button(QMessageBox::No)->setText(QStringLiteral("No"));
    // Enter answers Yes. Only an explicit Yes returns true; No or closing the box returns false.
    caja.setDefaultButton(QMessageBox::Yes);
    return caja.exec() == QMessageBox::Yes;
}

QStringList PromptsVentanas::elegirArchivosAbrir(const DialogoArchivo& dialogo, bool varios)
{
    QFileDialog selector(padre(), dialogo.titulo, carpetaExistente(dialogo.carpetaInicial), dialogo.filtro);
    selector.setAcceptMode(QFileDialog::AcceptOpen);
    // varios picks multi-selection. A cancelled dialog returns an empty list either way.
    selector.setFileMode(varios ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    selector.setDefaultSuffix(dialogo.extension);
    if (!dialogo.nombreInicial.isEmpty())
        selector.selectFile(dialogo.nombreInicial);
    return selector.exec() == QDialog::Accepted ? selector.selectedFiles() : QStringList();
}

QString PromptsVentanas::elegirArchivoGuardar(const DialogoArchivo& dialogo)
{
    QFileDialog selector(padre(), dialogo.titulo, carpetaExistente(dialogo.carpetaInicial), dialogo.filtro);
    selector.setAcceptMode(QFileDialog::AcceptSave);
    selector.setFileMode(QFileDialog::AnyFile);
    selector.setDefaultSuffix(dialogo.extension);
    // The overwrite question is switched off when confirmarReemplazo is false, so an existing file
    // is returned without asking.
    selector.setOption(QFileDialog::DontConfirmOverwrite, !dialogo.confirmarReemplazo);
    if (!dialogo.nombreInicial.isEmpty())
        selector.selectFile(dialogo.nombreInicial);
    // An accepted dialog with no selected file is treated like a cancel: an empty string.
    if (selector.exec() != QDialog::Accepted || selector.selectedFiles().isEmpty())
        return {};
    return selector.selectedFiles().constFirst();
}

QString PromptsVentanas::elegirCarpeta(const QString& titulo)
{
    // No starting folder is given, so the dialog opens wherever the platform chooses. Cancel
    // yields an empty string.
    return QFileDialog::getExistingDirectory(padre(), titulo, QString(), QFileDialog::ShowDirsOnly);
}

bool PromptsVentanas::abrirConEscritorio(const QString& ruta)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

bool PromptsVentanas::imprimir(const QString& titulo, const FuentePaginas& paginas)
{
    // With nothing to print the dialog is never shown and the result is false, the same as a
    // cancel.
    if (paginas.cantidad() == 0)
        return false;
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setFullPage(true);
    impresora.setDocName(titulo);
    impresora.setFromTo(1, paginas.cantidad());
    QPrintDialog dialogo(&impresora, padre());
    dialogo.setWindowTitle(titulo);
    // The dialog only lets the user pick pages between 1 and the page count.
    dialogo.setMinMax(1, paginas.cantidad());
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    int desde = 1;
    int hasta = paginas.cantidad();
    // Only an explicit page range narrows the output; any other choice prints every page. The
    // range is clamped to the real pages: with 10 pages, a request for 8–20 prints 8–10.
    if (impresora.printRange() == QPrinter::PageRange) {
        desde = qMax(1, impresora.fromPage());
        hasta = qMin(paginas.cantidad(), impresora.toPage());
    }
    QPainter pintor;
    if (!pintor.begin(&impresora))
        throw TolvaError(QStringLiteral("No se pudo imprimir en %1.").arg(impresora.printerName()));
    // Report units are 1/96 inch from the paper's corner; the printer has its own resolution.
    const qreal escala = impresora.resolution() / 96.0;
    for (int pagina = desde; pagina <= hasta; ++pagina) {
        // begin() already opened the first page, so a new page is requested only before the second
        // and later pages.
        if (pagina > desde && !impresora.newPage())
            throw TolvaError(QStringLiteral("No se pudo imprimir en %1.").arg(impresora.printerName()));
        // save/restore undoes the scale after each page. Without it, page 2 would be drawn at 6.25
        // × 6.25.
        pintor.save();
        pintor.scale(escala, escala);
        // Page sources count from zero, while the dialog counts from one.
        paginas.dibujar(pintor, pagina - 1);
        pintor.restore();
    }
    if (!pintor.end())
        throw TolvaError(QStringLiteral("No se pudo imprimir en %1.").arg(impresora.printerName()));
    return true;
}
