/*
 * Opens each master-table window from its position in the descriptor list. abrirTablaPorPosicion
 * reads the descriptor and calls the AperturaTabla routine for its class, which creates the
 * matching window type and fills a descriptor from the passed columns. abrir then stamps the
 * caption, stores the descriptor, loads the grid, applies an optional per-class adjustment, and
 * either runs the window modally or keeps it in ventana. AdministrarTabla and crearVentanaTabla
 * share that path and differ only in the mostrar flag; the holders window skips the descriptor and
 * just loads its grid.
 */
#include "masterdata/UAdministrarTablas.h"

#include "masterdata/UTablaCUIT.h"
#include "masterdata/UTablaCUITAdicionales.h"
#include "masterdata/UTablaChoferes.h"
#include "masterdata/UTablaGranos.h"
#include "masterdata/UTablaLocalidades.h"
#include "masterdata/UTablaLugares.h"
#include "masterdata/UTablaTitulares.h"

using Clase = DescriptorTabla::Clase;

AperturaTabla::AperturaTabla(Principal& principal, QWidget* padre, QString titulo, bool mostrar)
    : principal_(principal), padre_(padre), titulo_(std::move(titulo)), mostrar_(mostrar)
{
}

AperturaTabla::~AperturaTabla() = default;

// The descriptor is stored before abrirGrilla runs, and ajustar runs after it, so an adjustment
// always acts on a loaded window whose caption is already set.
void AperturaTabla::abrir(std::unique_ptr<TFTabla> nueva, DescriptorTabla descriptor,
                          const std::function<void(TFTabla&)>& ajustar)
{
    descriptor.titulo = titulo_;
    nueva->descriptor = std::move(descriptor);
    nueva->abrirGrilla();
    nueva->setWindowTitle(titulo_);
    if (ajustar)
        ajustar(*nueva);
    // When shown, the window is owned only by nueva and is destroyed when abrir returns after
    // exec; when not shown, ownership moves to ventana for the caller.
    if (mostrar_)
        nueva->exec();
    else
        ventana = std::move(nueva);
}

void AperturaTabla::AdministrarTablasCUIT(const QString& sTabla, const QString& sNombre, const QString& sCUIT,
                                          const QString& sID, const QString& sql)
{
    // Fields written as {} keep their default value in the descriptor.
    abrir(std::make_unique<TFTablaCUIT>(principal_, padre_),
          {{}, Clase::CUIT, sTabla, sNombre, sCUIT, sID, {}, sql});
}

void AperturaTabla::AdministrarTablasCUITAdicionales(const QString& sTabla, const QString& sNombre,
                                                     const QString& sCUIT, const QString& sID, const QString& sql)
{
    // The address columns follow from the table (TablasMaestras::columnaDomicilio).
    abrir(std::make_unique<TFTablaCUITAdicionales>(principal_, padre_),
          {{}, Clase::CUITAdicionales, sTabla, sNombre, sCUIT, sID, {}, sql});
}

void AperturaTabla::AdministrarTablasChoferes(const QString& sTabla, const QString& sNombre, const QString& sCUIT,
                                              const QString& sID, const QString& sql)
{
    abrir(std::make_unique<TFTablaChoferes>(principal_, padre_),
          {{}, Clase::Choferes, sTabla, sNombre, sCUIT, sID, {}, sql});
}

void AperturaTabla::AdministrarTablasGranos(const QString& sTabla, const QString& sNombre, const QString& sID,
                                            const QString& sql)
{
    abrir(std::make_unique<TFTablaGranos>(principal_, padre_), {{}, Clase::Granos, sTabla, sNombre, {}, sID, {}, sql});
}

void AperturaTabla::AdministrarLocalidades(const QString& sTabla, const QString& sNombre, const QString& sID,
                                           const QString& sql)
{
    abrir(std::make_unique<TFTablaLocalidades>(principal_, padre_),
          {{}, Clase::Localidades, sTabla, sNombre, {}, sID, {}, sql});
}

void AperturaTabla::AdministrarDirecciones(const QString& sTabla, const QString& sNombre, const QString& sLocalidad,
                                           const QString& sID, const QString& sql)
{
    // Destinations have no establishment: its column goes and the address widens.
    const bool destinos = sTabla == QStringLiteral("LugaresDestino");
    // The lambda captures destinos by value because it runs later, inside abrir; the static_cast
    // holds because the window passed to it is the TFTablaLugares created on this line.
    abrir(std::make_unique<TFTablaLugares>(principal_, padre_),
          {{}, Clase::Lugares, sTabla, sNombre, {}, sID, sLocalidad, sql}, [destinos](TFTabla& ventana) {
              if (destinos)
                  static_cast<TFTablaLugares&>(ventana).ocultarEstablecimiento();
          });
}

void abrirTablaPorPosicion(int posicion, AperturaTabla& apertura)
{
    // A negative position or one at or past the list size returns at once. The switch has no
    // default, so a class not listed opens nothing.
    if (posicion < 0 || posicion >= descriptoresTablas().size())
        return;
    const DescriptorTabla& t = descriptoresTablas().at(posicion);
    switch (t.clase) {
    case Clase::CUIT:
        apertura.AdministrarTablasCUIT(t.sTabla, t.sNombre, t.sCUIT, t.sID, t.sql);
        break;
    case Clase::CUITAdicionales:
        apertura.AdministrarTablasCUITAdicionales(t.sTabla, t.sNombre, t.sCUIT, t.sID, t.sql);
        break;
    case Clase::Choferes:
        apertura.AdministrarTablasChoferes(t.sTabla, t.sNombre, t.sCUIT, t.sID, t.sql);
        break;
    case Clase::Granos:
        apertura.AdministrarTablasGranos(t.sTabla, t.sNombre, t.sID, t.sql);
        break;
    case Clase::Lugares:
        apertura.AdministrarDirecciones(t.sTabla, t.sNombre, t.sLocalidad, t.sID, t.sql);
        break;
    case Clase::Localidades:
        apertura.AdministrarLocalidades(t.sTabla, t.sNombre, t.sID, t.sql);
        break;
    }
}

// The bound check must come before .at reads the title. With mostrar false, the dispatch leaves
// the loaded window in apertura.ventana, which is moved out because it is a member of a local; an
// unhandled class leaves it null.
std::unique_ptr<TFTabla> crearVentanaTabla(int posicion, Principal& principal, QWidget* padre)
{
    if (posicion < 0 || posicion >= descriptoresTablas().size())
        return {};
    AperturaTabla apertura(principal, padre, descriptoresTablas().at(posicion).titulo, false);
    abrirTablaPorPosicion(posicion, apertura);
    return std::move(apertura.ventana);
}

// The check is repeated here rather than left to the dispatcher because .at reads the title before
// dispatch.
void AdministrarTabla(int posicion, Principal& principal, QWidget* padre)
{
    if (posicion < 0 || posicion >= descriptoresTablas().size())
        return;
    AperturaTabla apertura(principal, padre, descriptoresTablas().at(posicion).titulo);
    abrirTablaPorPosicion(posicion, apertura);
}

std::unique_ptr<TFTablaTitulares> crearVentanaTitulares(Principal& principal, QWidget* padre)
{
    auto ventana = std::make_unique<TFTablaTitulares>(principal, padre);
    ventana->abrirGrilla();
    return ventana;
}

// The returned unique_ptr is a temporary, so the window is freed as soon as exec returns.
void AdministrarTitulares(Principal& principal, QWidget* padre)
{
    crearVentanaTitulares(principal, padre)->exec();
}
