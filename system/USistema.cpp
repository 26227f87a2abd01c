/*
 * The program's system dialog: a fixed-size window of buttons and two combo boxes, each click
 * connected through accion to one method here. Backup and restore are handed to a CopiaSeguridad
 * built with Principal's data, prompts and data folder. That object reconnects through Principal's
 * reconectar and shows the busy bar through mostrarProgreso. After either operation trasCopia
 * checks whether the connection was lost. The print-quality combo reads and writes the dpi setting
 * through Estado.
 */
#include "system/USistema.h"

#include "app/UAccion.h"
#include "app/Servidor.h"
#include "app/UPrincipal.h"
#include "data/Estado.h"
#include "data/Prompts.h"
#include "data/datamodule.h"
#include "masterdata/UAdministrarTablas.h"
#include "system/CopiaSeguridad.h"
#include "system/UUsuarios.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

const QString kAcercaDeTolva = QStringLiteral("Tolva 3 - Administrador de Cartas de Porte\nVersión 3.2.0");

TFSistema::TFSistema(Principal& principal, QWidget* padre)
    : QDialog(padre), principal_(principal)
{
    setWindowTitle(QStringLiteral("Sistema"));
    // The fixed 416x261 size is what the progress bar's placement relies on: it sits at y 261-16,
    // along the bottom edge.
    setFixedSize(416, 261);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    grpTablas = new QGroupBox(QStringLiteral(" Tablas "), this);
    grpTablas->setGeometry(10, 42, 394, 56);
    grpCalidad = new QGroupBox(QStringLiteral("Calidad de impresión"), this);
    grpCalidad->setGeometry(10, 106, 199, 56);

    // Every button is 169x25 and not auto-default, so focus moving between buttons never makes one
    // of them the dialog's Enter target.
    auto boton = [this](const QString& texto, int x, int y) {
        auto* b = new QPushButton(texto, this);
        b->setGeometry(x, y, 169, 25);
        b->setAutoDefault(false);
        return b;
    };
    butRegistrar = boton(QStringLiteral("Registrar nuevo Titular"), 24, 8);
    Button1 = boton(QStringLiteral("Administrar titulares"), 224, 8);

    cmbTablas = new QComboBox(this);
    cmbTablas->setGeometry(24, 64, 169, 23);
    for (const DescriptorTabla& tabla : descriptoresTablas())
        cmbTablas->addItem(tabla.titulo);
    // Shows the whole list without scrolling; std::max keeps it at least 1 when there are no
    // tables.
    cmbTablas->setMaxVisibleItems(std::max(1, cmbTablas->count()));
    cmbTablas->setCurrentIndex(cmbTablas->count() > 0 ? 0 : -1);
    Button5 = boton(QStringLiteral("Administrar tabla"), 224, 62);

    cmbDPI = new QComboBox(this);
    cmbDPI->setGeometry(24, 128, 169, 23);
    cmbDPI->addItems({QStringLiteral("300 dpi"), QStringLiteral("600 dpi")});
    botUSUARIOS = boton(QStringLiteral("Administrar usuarios"), 224, 126);
    botUSUARIOS->hide();

    butServidor = boton(QStringLiteral("Seleccionar servidor"), 24, 171);
    butServidor->hide();
    butGuardar = boton(QStringLiteral("Guardar copia de seguridad"), 24, 173);
    butRecuperar = boton(QStringLiteral("Recuperar copia de seguridad"), 224, 173);
    butAcerca = boton(QStringLiteral("Acerca de Tolva"), 24, 210);
    Button4 = boton(QStringLiteral("Salir"), 224, 210);

    // A busy sign while the backup or the restore runs.
    AbMeter2 = new QProgressBar(this);
    AbMeter2->setGeometry(0, 261 - 16, 416, 16);
    // A 0..0 range makes Qt draw an indeterminate busy bar, since backup and restore report no
    // progress.
    AbMeter2->setRange(0, 0);
    AbMeter2->setTextVisible(false);
    AbMeter2->hide();

    // The callback's false result is what CopiaSeguridad later reports through conexionPerdida.
    copia_ = std::make_unique<CopiaSeguridad>(principal_.datos(), principal_.prompts(), principal_.carpetaDatos(),
                                              [this] { return principal_.reconectar(); });
    copia_->setOcupado([this](bool visible) { mostrarProgreso(visible); });

    connect(cmbDPI, &QComboBox::currentIndexChanged, this, accion(this, &TFSistema::cmbDPIChange));
    connect(butRegistrar, &QPushButton::clicked, this, accion(this, &TFSistema::butRegistrarClick));
    connect(Button1, &QPushButton::clicked, this, accion(this, &TFSistema::Button1Click));
    connect(Button5, &QPushButton::clicked, this, accion(this, &TFSistema::Button5Click));
    connect(butGuardar, &QPushButton::clicked, this, accion(this, &TFSistema::butGuardarClick));
    connect(butRecuperar, &QPushButton::clicked, this, accion(this, &TFSistema::butRecuperarClick));
    connect(butAcerca, &QPushButton::clicked, this, accion(this, &TFSistema::butAcercaClick));
    connect(butServidor, &QPushButton::clicked, this, accion(this, &TFSistema::butServidorClick));
    connect(botUSUARIOS, &QPushButton::clicked, this, accion(this, &TFSistema::botUSUARIOSClick));
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

TFSistema::~TFSistema() = default;

void TFSistema::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // FormShow runs only on the first show, so hiding and showing the dialog again does not
    // re-read the stored setting.
    if (!mostrada_) {
        mostrada_ = true;
        ejecutarAccion([this] { FormShow(); });
    }
}

void TFSistema::FormShow()
{
    // Blocks currentIndexChanged so that loading the stored value does not run cmbDPIChange and
    // write it straight back.
    const QSignalBlocker bloqueo(cmbDPI);
    const int dpi = Estado::leer(principal_.datos()).dpi;
    // Stored 1 selects "600 dpi" (index 1); any other value selects "300 dpi".
    cmbDPI->setCurrentIndex(dpi == 1 ? 1 : 0);
}

void TFSistema::cmbDPIChange()
{
    if (cmbDPI->currentIndex() < 0)
        return;
    // Stores the index itself: 0 for 300 dpi, 1 for 600 dpi, the same coding FormShow reads.
    Estado::escribir(principal_.datos(), {{QStringLiteral("EstadoDPI"), cmbDPI->currentIndex()}});
}

void TFSistema::butRegistrarClick()
{
    principal_.registrarTitular();
}

void TFSistema::Button1Click()
{
    AdministrarTitulares(principal_, this);
}

void TFSistema::Button5Click()
{
    // The combo's index matches descriptoresTablas' order, since the items were added in that
    // order.
    AdministrarTabla(cmbTablas->currentIndex(), principal_, this);
}

void TFSistema::mostrarProgreso(bool visible)
{
    AbMeter2->setVisible(visible);
    // repaint draws at once instead of waiting for the event loop, so the bar is visible while the
    // work runs.
    if (visible)
        repaint();
}

// A database that cannot be reopened after a backup or a restore ends the program, as at
// start-up (the reason has been shown).
void TFSistema::trasCopia()
{
    if (!copia_->conexionPerdida())
        return;
    // Closes the dialog, then ends the application's event loop with exit code 1.
    reject();
    QCoreApplication::exit(1);
}

void TFSistema::butGuardarClick()
{
    // trasCopia runs on both paths; on a throw it runs before rethrowing, so a lost connection
    // ends the program even when the operation failed.
    try {
        copia_->Guardar();
    } catch (...) {
        trasCopia();
        throw;
    }
    trasCopia();
}

void TFSistema::butRecuperarClick()
{
    try {
        copia_->Recuperar();
    } catch (...) {
        trasCopia();
        throw;
    }
    trasCopia();
}

void TFSistema::butAcercaClick()
{
    principal_.prompts().mensaje(QStringLiteral("Acerca de Tolva"), kAcercaDeTolva, Prompts::Icono::Informacion);
}

void TFSistema::butServidorClick()
{
    // An empty result means no server was chosen, so nothing is reconnected.
    if (Servidor::SeleccionarServidor(principal_.prompts(), principal_.carpetaDatos()).isEmpty())
        return;
    const bool conectada = principal_.reconectar();
    // The dialog closes whether or not the reconnection worked; a failed one also ends the program
    // with code 1.
    accept();
    if (!conectada)
        QCoreApplication::exit(1);
}

void TFSistema::botUSUARIOSClick()
{
    TFUsuarios usuarios(principal_.datos(), principal_.prompts(), this);
    usuarios.exec();
}
