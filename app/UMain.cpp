/*
 * Builds and drives the main window: the action buttons, the holder and availability filters, the
 * batch grid bound to qmyArchivosCP and the status bar. FormShow connects through Arranque and
 * fills the filters from the remembered settings. After that, each change of filter, deletion,
 * emission or browse reloads or refreshes the list and keeps the chosen batch selected by its
 * ArchivoCPID. Handlers are connected through accion, so a failure inside one becomes a message.
 * Emission and correction open the editor on qmyBlancos only after a holder is chosen and the
 * first blank has its images.
 */
#include "app/UMain.h"

#include "app/UAccion.h"
#include "app/Arranque.h"
#include "app/ListaArchivos.h"
#include "app/Servidor.h"
#include "browse/UReportes.h"
#include "browse/UVerCP.h"
#include "browse/VerCP.h"
#include "data/Carpetas.h"
#include "data/CursorEspera.h"
#include "data/Cuit.h"
#include "data/Estado.h"
#include "data/UGrilla.h"
#include "data/Prompts.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "editor/EdicionCP.h"
#include "editor/EmisionCP.h"
#include "editor/UNuevaCP.h"
#include "import/UImportarVentana.h"
#include "masterdata/AltaTitular.h"
#include "masterdata/UNuevoTitular.h"
#include "masterdata/UTipoCP.h"
#include "system/USistema.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

const QString kPreguntaEliminarArchivo = QStringLiteral(
    "¿Confirma la eliminación del registro? Se eliminarán todos los datos relacionados, esta operación no se puede "
    "deshacer.");
const QString kMensajeSinExplorador = QStringLiteral(
    "No se pudo abrir la carpeta %1: no hay un programa que muestre carpetas en este equipo.");
const QString kMensajeSinTitular = QStringLiteral(
    "Para usar Tolva debe ingresar los datos de la empresa titular de las Cartas de Porte. El programa se cerrará.");

TFMain::TFMain(Td& d, Prompts& prompts, QWidget* padre)
    : QMainWindow(padre), d_(d), prompts_(prompts)
{
    construirVentana();
}

void TFMain::construirVentana()
{
    setWindowTitle(QStringLiteral("Tolva 3 - Administrador de Cartas de Porte 3.2.0"));
    resize(1280, 720);

    butImportar = new QPushButton(QStringLiteral("Importar Cartas de Porte"));
    butEmitir = new QPushButton(QStringLiteral("Emitir Carta de Porte"));
    butCorregir = new QPushButton(QStringLiteral("Corregir Carta de Porte"));
    butReportes = new QPushButton(QStringLiteral("Reportes"));
    butSistema = new QPushButton(QStringLiteral("Sistema"));
    auto* botones = new QHBoxLayout;
    for (QPushButton* boton : {butImportar, butEmitir, butCorregir, butReportes, butSistema}) {
        boton->setMinimumSize(170, 34);
        botones->addWidget(boton);
    }
    botones->addStretch();

    lblTitulo = new QLabel(QStringLiteral(" Archivos de Cartas de Porte"));
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    lblTitulo->setFont(negrita);

    cmbTitulares = new QComboBox;
    cmbTitulares->setMinimumWidth(260);
    cmbVer = new QComboBox;
    cmbVer->addItems(ListaArchivos::opcionesVer());
    cmbVer->setMinimumWidth(160);
    butEliminar = new QPushButton(QStringLiteral("Eliminar archivo"));
    butVer = new QPushButton(QStringLiteral("Ver Cartas del archivo"));
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Titular")));
    filtros->addWidget(cmbTitulares);
    filtros->addSpacing(12);
    filtros->addWidget(new QLabel(QStringLiteral("Ver archivos")));
    filtros->addWidget(cmbVer);
    filtros->addStretch();
    filtros->addWidget(butEliminar);
    filtros->addWidget(butVer);

    dbgArchivos = new QTableView;
    // The grid reads its rows straight from qmyArchivosCP, so reopening or refreshing that query
    // changes what it shows.
    grillaArchivos_ = new Grilla(dbgArchivos, &d_.qmyArchivosCP, ListaArchivos::columnas());
    grillaArchivos_->setColorTitulos(QColor(0x80, 0x80, 0xFF));
    // A row with any available blank is drawn blue, e.g. Disponibles 5; one with 0 or no value
    // gets QColor(), the no-colour value.
    grillaArchivos_->modelo()->setColorTexto([this](int fila) {
        const QVariant disponibles = d_.qmyArchivosCP.valor(fila, QStringLiteral("Disponibles"));
        return disponibles.toLongLong() > 0 ? QColor(0, 0, 0xFF) : QColor();
    });

    auto* central = new QWidget;
    auto* todo = new QVBoxLayout(central);
    todo->addLayout(botones);
    todo->addWidget(lblTitulo);
    todo->addLayout(filtros);
    todo->addWidget(dbgArchivos, 1);
    setCentralWidget(central);

    stStatus = new QStatusBar;
    lblEstado = new QLabel;
    stStatus->addWidget(lblEstado, 1);
    lblBase = new QLabel;
    stStatus->addPermanentWidget(lblBase);
    setStatusBar(stStatus);

    // Both filters share one handler, which reads both combos anew.
    connect(cmbTitulares, &QComboBox::currentIndexChanged, this, accion(this, &TFMain::cmbTitularesChange));
    connect(cmbVer, &QComboBox::currentIndexChanged, this, accion(this, &TFMain::cmbTitularesChange));
    connect(butImportar, &QPushButton::clicked, this, accion(this, &TFMain::butImportarClick));
    connect(butEmitir, &QPushButton::clicked, this, accion(this, &TFMain::butEmitirClick));
    connect(butCorregir, &QPushButton::clicked, this, accion(this, &TFMain::butCorregirClick));
    connect(butEliminar, &QPushButton::clicked, this, accion(this, &TFMain::butEliminarClick));
    connect(butReportes, &QPushButton::clicked, this, accion(this, &TFMain::butReportesClick));
    // The lambda calls the overload without arguments; butSistemaClick is overloaded, so accion's
    // member-pointer form could not pick one.
    connect(butSistema, &QPushButton::clicked, this, accion([this] { butSistemaClick(); }));
    connect(butVer, &QPushButton::clicked, this, accion(this, &TFMain::butVerClick));
    connect(dbgArchivos, &QTableView::doubleClicked, this, accion([this] { dbgArchivosDblClick(); }));
    // The batch stays remembered while the connection is closed (backup, restore), when
    // the grid has no selection for a moment.
    connect(dbgArchivos->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (const qint64 id = archivoSeleccionado(); id >= 0)
            ultimoArchivo_ = id;
    });
    actualizarBotones();
}

bool TFMain::FormShow()
{
    // The data folder is read each time the window is shown, before connecting.
    CarpetaDatos = Carpetas::carpetaDatos();
    setWindowTitle(QStringLiteral("Tolva 3 - Administrador de Cartas de Porte 3.2.0"));
    return Conectar();
}

QString TFMain::CarpetaTrabajo() const
{
    return Carpetas::carpetaTrabajo(CarpetaDatos);
}

bool TFMain::Conectar()
{
    const Arranque::Resultado conexion = Arranque::conectar(d_, prompts_, CarpetaDatos);
    if (conexion == Arranque::Resultado::SinConexion)
        return false;
    lblBase->setText(Arranque::textoBase(d_));
    // The settings row is read after Arranque has connected; its ver picks the availability filter
    // below.
    const Configuracion estado = Estado::leer(d_);
    if (conexion == Arranque::Resultado::SinTitular) {
        // With no holder the new-holder dialogs open. If the table is still empty afterwards (e.g.
        // the user cancelled), the message is shown and Conectar returns false.
        AgregarTitular();
        d_.Refrescar(d_.tmyTitulares);
        if (d_.tmyTitulares.filas() == 0) {
            prompts_.mensaje(QStringLiteral("Atención"), kMensajeSinTitular, Prompts::Icono::Informacion);
            return false;
        }
    }
    ActualizaTitulares();
    {
        // Signals are blocked so that setting the index does not reload the list before the holder
        // combo is ready; ActualizarArchivos below loads it once.
        const QSignalBlocker bloqueo(cmbVer);
        const int indice = ListaArchivos::opcionesVer().indexOf(estado.ver);
        cmbVer->setCurrentIndex(indice < 0 ? 0 : indice);
    }
    ActualizarArchivos();
    return true;
}

void TFMain::ActualizaTitulares()
{
    // Blocked so that clearing and refilling the combo does not fire currentIndexChanged and
    // reload the list at each step.
    const QSignalBlocker bloqueo(cmbTitulares);
    cmbTitulares->clear();
    cmbTitulares->addItem(ListaArchivos::kTodos);
    cmbTitulares->addItems(ListaArchivos::nombresTitulares(d_));
    const int indice = cmbTitulares->findText(Estado::leer(d_).titular, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An exact, case-sensitive match of the remembered holder wins. Otherwise the first real
    // holder (index 1) is chosen, and with no holders at all the index is -1, leaving nothing
    // chosen.
    cmbTitulares->setCurrentIndex(indice >= 0 ? indice : (cmbTitulares->count() > 1 ? 1 : -1));
    // The popup shows at most 20 entries at once.
    cmbTitulares->setMaxVisibleItems(std::min(cmbTitulares->count(), 20));
}

qint64 TFMain::archivoSeleccionado() const
{
    const int fila = grillaArchivos_->filaActual();
    // -1 when the grid has no current row.
    return fila < 0 ? -1 : d_.qmyArchivosCP.valor(fila, QStringLiteral("ArchivoCPID")).toLongLong();
}

qint64 TFMain::archivoARecordar() const
{
    const qint64 seleccionado = archivoSeleccionado();
    // Falls back to the last batch seen when the grid has no selection.
    return seleccionado >= 0 ? seleccionado : ultimoArchivo_;
}

void TFMain::ActualizarArchivos()
{
    // Read before abrir replaces the rows that the grid's current row refers to.
    const qint64 recordado = archivoARecordar();
    const QString titular = cmbTitulares->currentText();
    const QString ver = cmbVer->currentText();
    ListaArchivos::abrir(d_, titular, ver);
    actualizarBotones();
    // The settings are written only when the row is missing or differs, so an unchanged filter
    // costs no write.
    const Configuracion estado = Estado::leer(d_);
    // Remembering the choice is a convenience: a read-only database is left as it is.
    if (!d_.soloLectura() && (!estado.existe || estado.titular != titular || estado.ver != ver))
        Estado::escribir(d_, {{QStringLiteral("EstadoTitular"), titular}, {QStringLiteral("EstadoVer"), ver}});
    TitularActual = ListaArchivos::titularPorNombre(d_, titular);
    // An invalid QVariant is passed when no batch was ever chosen.
    grillaArchivos_->seleccionarPorValor(QStringLiteral("ArchivoCPID"), recordado >= 0 ? QVariant(recordado) : QVariant());
}

void TFMain::RefrescarArchivos()
{
    const qint64 recordado = archivoARecordar();
    // Unlike ActualizarArchivos, the SQL is not rebuilt and the settings are not written; only the
    // rows and counts are reread.
    d_.Refrescar(d_.qmyArchivosCP);
    actualizarBotones();
    grillaArchivos_->seleccionarPorValor(QStringLiteral("ArchivoCPID"), recordado >= 0 ? QVariant(recordado) : QVariant());
}

void TFMain::actualizarBotones()
{
    // Deleting and browsing need at least one batch row.
    const bool hayArchivos = d_.qmyArchivosCP.filas() > 0;
    butEliminar->setEnabled(hayArchivos);
    butVer->setEnabled(hayArchivos);
}

void TFMain::cmbTitularesChange()
{
    CursorEspera espera;
    ActualizarArchivos();
}

void TFMain::butImportarClick()
{
    importarDesdeVentana(*this);
}

void TFMain::CreaVerCP()
{
    if (!VerCP::hayArchivos(d_.qmyArchivosCP, prompts_))
        return;
    // std::max turns "no current row" (-1) into row 0.
    const int fila = std::max(grillaArchivos_->filaActual(), 0);
    TFVerCP ventana(d_, prompts_, this);
    ventana.abrir(d_.qmyArchivosCP.valor(fila, QStringLiteral("ArchivoCPID")).toLongLong());
    ventana.centrarEnPantalla();
    ventana.exec();
    // The counts of annulled and available blanks follow the changes made.
    ActualizarArchivos();
}

void TFMain::seleccionarTitular(const QString& nombre)
{
    // A name not yet in the combo, such as a holder just added, triggers a rebuild and a second
    // search.
    int indice = cmbTitulares->findText(nombre, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (indice < 0) {
        ActualizaTitulares();
        indice = cmbTitulares->findText(nombre, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    // The change of the filter rebuilds the list (ActualizarArchivos); when it does
    // not change, rebuild it here.
    if (indice >= 0 && indice != cmbTitulares->currentIndex())
        cmbTitulares->setCurrentIndex(indice);
    else
        ActualizarArchivos();
}

void TFMain::pedirTitular()
{
    cmbTitulares->setFocus();
    cmbTitulares->showPopup();
}

void TFMain::titularesCambiados()
{
    ActualizaTitulares();
    ActualizarArchivos();
}

void TFMain::butEliminarClick()
{
    const qint64 archivo = archivoSeleccionado();
    // Nothing happens on an empty list or without a selected row.
    if (d_.qmyArchivosCP.filas() == 0 || archivo < 0)
        return;
    if (!prompts_.pregunta(QStringLiteral("Atención"), kPreguntaEliminarArchivo, Prompts::Icono::Advertencia))
        return;
    CursorEspera espera;
    ListaArchivos::eliminarArchivo(d_, archivo, CarpetaTrabajo());
    ActualizarArchivos();
}

bool TFMain::hayTitular(const QString& mensaje)
{
    if (TitularActual > 0)
        return true;
    prompts_.mensaje(EdicionCP::kAtencion, mensaje, Prompts::Icono::Informacion);
    pedirTitular();
    return false;
}

// The blank query holds the blanks the editor may use; the first one must have the
// pictures that a waybill prints.
bool TFMain::blancoEmitible()
{
    // The editor uses the first row of qmyBlancos, so only that blank's images are checked.
    if (EdicionCP::tieneImagen(d_, d_.qmyBlancos.valor(0, QStringLiteral("CPxArchivoID")).toLongLong()))
        return true;
    prompts_.mensaje(EdicionCP::kAtencion, EmisionCP::kVersionAnterior, Prompts::Icono::Advertencia);
    return false;
}

void TFMain::butEmitirClick()
{
    if (!hayTitular(EdicionCP::kSinTitularEmitir) || !VerCP::hayArchivos(d_.qmyArchivosCP, prompts_))
        return;
    const int fila = std::max(grillaArchivos_->filaActual(), 0);
    // Reads a field of the chosen batch row.
    const auto valor = [this, fila](const char* campo) { return d_.qmyArchivosCP.valor(fila, QString::fromLatin1(campo)); };
    const auto sinBlancos = [this] {
        prompts_.mensaje(EdicionCP::kAtencion, EdicionCP::kSinBlancos, Prompts::Icono::Informacion);
    };
    // When every blank is issued, e.g. CantidadCP 40 and Emitidas 40, the editor is not opened.
    // Annulled blanks are not counted in this test, so qmyBlancos is checked again after
    // abrirDisponibles.
    if (valor("CantidadCP").toLongLong() == valor("Emitidas").toLongLong())
        return sinBlancos();
    EdicionCP::abrirDisponibles(d_, valor("ArchivoCPID").toLongLong());
    if (d_.qmyBlancos.filas() == 0)
        return sinBlancos();
    if (!blancoEmitible())
        return;
    {
        // The editor lives only within this block, so it is destroyed before the list is
        // refreshed.
        TFNuevaCP editor(d_, prompts_, TitularActual, this);
        editor.lblArchivo->setText(QStringLiteral("Archivo: ") + valor("ArchivoCPNombre").toString());
        // The harvest field starts from cosechaInicial of today's date.
        editor.edtCosecha->setText(cosechaInicial(QDate::currentDate()));
        editor.exec();
    }
    // Rereads the counts after the waybills issued in the editor, keeping the filters and the
    // selection.
    RefrescarArchivos();
}

void TFMain::butCorregirClick()
{
    if (!hayTitular(EdicionCP::kSinTitularCorregir))
        return;
    // The browser lives until the editor closes: the editor starts from its chosen row.
    TFReportes reportes(d_, prompts_, this);
    reportes.ModoSeleccion(TFReportes::Seleccion::Correccion, cmbTitulares->currentText());
    if (reportes.exec() != QDialog::Accepted)
        return;
    const std::optional<qint64> cpid = reportes.cpidElegido();
    const std::optional<qint64> blanco = reportes.archivoElegido();
    // Both the waybill and its blank must have been chosen; otherwise nothing happens.
    if (!cpid || !blanco)
        return;
    // Loads the chosen blank into qmyBlancos; if it no longer exists, the user is told and the
    // editor does not open.
    EdicionCP::abrirBlanco(d_, *blanco);
    if (d_.qmyBlancos.filas() == 0) {
        prompts_.mensaje(EdicionCP::kAtencion, EdicionCP::kBlancoInexistente, Prompts::Icono::Advertencia);
        return;
    }
    if (!blancoEmitible())
        return;
    TFNuevaCP editor(d_, prompts_, TitularActual, this);
    editor.setWindowTitle(QStringLiteral("Corregir Carta de Porte"));
    editor.lblArchivo->setText(QStringLiteral("Corrección de Carta de Porte"));
    editor.CPID = *cpid;
    editor.exec();
}

// Whatever holder the filter shows; the batch list stays as it is.
void TFMain::butReportesClick()
{
    TFReportes reportes(d_, prompts_, this);
    reportes.exec();
}

void TFMain::butSistemaClick()
{
    butSistemaClick(QGuiApplication::keyboardModifiers());
}

void TFMain::butSistemaClick(Qt::KeyboardModifiers teclas)
{
    // Ctrl held while clicking opens the program and data folders on the desktop instead of the
    // system dialog. Each folder that cannot be shown gets its own message.
    if (teclas & Qt::ControlModifier) {
        for (const QString& carpeta : {Carpetas::carpetaPrograma(), CarpetaDatos})
            if (!prompts_.abrirConEscritorio(carpeta))
                prompts_.mensaje(QStringLiteral("Atención"), kMensajeSinExplorador.arg(QDir::toNativeSeparators(carpeta)),
                                 Prompts::Icono::Advertencia);
        return;
    }
    // The system dialog is given the main window itself, not only as its parent.
    TFSistema sistema(*this, this);
    sistema.butAcerca->setText(QStringLiteral("Acerca de Tolva"));
    sistema.exec();
}

void TFMain::AgregarTitular()
{
    TFNuevoTitular nuevo(prompts_, this);
    // A cancelled holder dialog saves nothing.
    if (nuevo.exec() != QDialog::Accepted)
        return;
    TFTipoCP tipo(prompts_, this);
    // The type dialog's result is not checked: dobleAltura is read however the dialog was closed.
    tipo.exec();
    AltaTitular::guardar(d_, nuevo.edtRazonSocial->text(), nuevo.edtCUIT->text(), tipo.dobleAltura());
    // The combo is rebuilt so the new holder can be chosen.
    ActualizaTitulares();
}

QString TFMain::ElegirCarpeta(const QString& titulo, int)
{
    // The second parameter is ignored; only the title reaches the dialog.
    return prompts_.elegirCarpeta(titulo);
}

QString TFMain::SeleccionarServidor()
{
    return Servidor::SeleccionarServidor(prompts_, CarpetaDatos);
}

bool TFMain::VerificaCUIT(const QString& texto)
{
    return Cuit::VerificaCUIT(texto, prompts_);
}

void TFMain::MostrarEstado(const QString& texto)
{
    lblEstado->setText(texto);
}

QString TFMain::textoEstado() const
{
    return lblEstado->text();
}
