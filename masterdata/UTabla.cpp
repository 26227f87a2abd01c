/*
 * Builds the dialog that every master-data window shares, and the TFTabla windows with their three
 * edit buttons. The frame puts a fixed-height button row over a QTableView whose Grilla reads the
 * dataset d_.qmyTabla held by Td. prepararGrilla must run before any load, sort or row lookup,
 * because grilla_ stays null until then. Each change ends in one of two reloads: reejecutar after
 * an add or a modification, and reabrir after a delete or a missing row. Both end with
 * seleccionarFila(-1).
 */
#include "masterdata/UTabla.h"

#include "app/UAccion.h"
#include "app/UPrincipal.h"
#include "data/Prompts.h"
#include "data/datamodule.h"
#include "masterdata/TablasMaestras.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

const QString kTituloAtencion = QStringLiteral("Atención");

TFMarcoTabla::TFMarcoTabla(Principal& principal, QWidget* padre)
    : QDialog(padre), principal_(principal), d_(principal.datos()), prompts_(principal.prompts())
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    Panel1 = new QWidget;
    Panel1->setFixedHeight(49);
    botones_ = new QHBoxLayout(Panel1);
    botones_->addStretch();
    SMDBGrid1 = new QTableView;
    SMDBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SMDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(Panel1);
    todo->addWidget(SMDBGrid1, 1);
}

QPushButton* TFMarcoTabla::agregarBoton(const QString& texto)
{
    auto* boton = new QPushButton(texto);
    // Before the stretch that keeps the buttons on the left.
    botones_->insertWidget(botones_->count() - 1, boton);
    return boton;
}

void TFMarcoTabla::prepararGrilla(const QVector<ColumnaGrilla>& columnas, const QSize& tamano)
{
    // The grid gets the frame's view and the address of Td's dataset, so whatever is loaded into
    // d_.qmyTabla shows in it.
    grilla_ = new Grilla(SMDBGrid1, &d_.qmyTabla, columnas);
    resize(tamano);
}

void TFMarcoTabla::cargarGrilla(const QString& sql)
{
    d_.AbrirConsulta(d_.qmyTabla, sql);
    grilla_->seleccionarFila(-1);
}

void TFMarcoTabla::SMDBGrid1TitleClick(int columna)
{
    grilla_->OrdenarGrilla(columna);
}

int TFMarcoTabla::filaActual() const
{
    // An empty dataset gives -1 before the grid is asked, so the callers' "< 0" guards skip all
    // work on an empty table.
    if (d_.qmyTabla.filas() == 0)
        return -1;
    return grilla_->filaActual();
}

QVariant TFMarcoTabla::valorActual(const QString& campo) const
{
    const int fila = filaActual();
    // With no row the result is a null QVariant, which the callers' toString() turns into an empty
    // string.
    return fila < 0 ? QVariant() : d_.qmyTabla.valor(fila, campo);
}

void TFMarcoTabla::reejecutar()
{
    d_.Refrescar(d_.qmyTabla);
    grilla_->seleccionarFila(-1);
}

void TFMarcoTabla::reabrir()
{
    // The query text and its bound values are read before cerrar, so the same query opens again
    // with the same parameters.
    const QString sql = d_.qmyTabla.sql();
    const QVariantList valores = d_.qmyTabla.valores();
    d_.qmyTabla.cerrar();
    d_.AbrirConsulta(d_.qmyTabla, sql, valores);
    grilla_->seleccionarFila(-1);
}

bool TFMarcoTabla::avisarSiNoExiste(int filas)
{
    if (filas > 0)
        return false;
    // Zero affected rows means the row was already gone: the message shows, the dataset reopens
    // without it, and the caller skips its own reload. Example: a delete that returns 0 gives true
    // after one reabrir; one that returns 1 gives false with no reload here.
    prompts_.mensaje(kTituloAtencion, TablasMaestras::kRegistroInexistente, Prompts::Icono::Informacion);
    reabrir();
    return true;
}

TFTabla::TFTabla(Principal& principal, QWidget* padre)
    : TFMarcoTabla(principal, padre)
{
    // Each button goes in before the stretch, so from the left they read Modificar, Agregar,
    // Eliminar.
    butModificar = agregarBoton(QStringLiteral("Modificar"));
    butAgregar = agregarBoton(QStringLiteral("Agregar"));
    butEliminar = agregarBoton(QStringLiteral("Eliminar"));
    connect(butModificar, &QPushButton::clicked, this, accion([this] { butModificarClick(); }));
    connect(butAgregar, &QPushButton::clicked, this, accion([this] { butAgregarClick(); }));
    connect(butEliminar, &QPushButton::clicked, this, accion([this] { butEliminarClick(); }));
}

void TFTabla::abrirGrilla()
{
    cargarGrilla(descriptor.sql);
}

void TFTabla::butEliminarClick()
{
    if (filaActual() < 0)
        return;
    // The key is read before the question, so the row deleted is the one current at the click.
    const QVariant id = valorActual(campoClave());
    if (!prompts_.pregunta(kTituloAtencion, TablasMaestras::kPreguntaEliminar, Prompts::Icono::Advertencia))
        return;
    // A delete that removed rows is followed by reabrir; one that removed none was already
    // reloaded by avisarSiNoExiste.
    if (avisarSiNoExiste(TablasMaestras::eliminar(d_, descriptor, id)))
        return;
    reabrir();
}
