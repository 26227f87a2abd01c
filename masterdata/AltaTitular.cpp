/*
 * Checks and stores a new holder. validar only shows a message and answers, while guardar repeats
 * the name and CUIT checks by throwing, so a caller that skips validar still stores nothing those
 * checks refuse.
 */
#include "masterdata/AltaTitular.h"

#include "data/Cuit.h"
#include "data/Prompts.h"
#include "data/Textos.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"

namespace AltaTitular {

const QString kMensajeFaltanDatos = QStringLiteral("Por favor, ingrese Razón Social y CUIT para continuar");

namespace {
const QString kTabla = QStringLiteral("Titulares");
const QString kRotuloNombre = QStringLiteral("La Razón Social");
} // namespace

bool validar(const QString& razonSocial, const QString& cuit, Prompts& prompts)
{
    // Trimming serves only the emptiness test. The CUIT goes on to VerificaCUIT as typed.
    if (razonSocial.trimmed().isEmpty() || cuit.trimmed().isEmpty()) {
        prompts.mensaje(QStringLiteral("Atención"), kMensajeFaltanDatos, Prompts::Icono::Ninguno);
        return false;
    }
    if (!Textos::verificar(razonSocial.trimmed(), kTabla, QStringLiteral("TitularNombre"), kRotuloNombre, prompts))
        return false;
    return Cuit::VerificaCUIT(cuit, prompts);
}

qint64 guardar(Td& d, const QString& razonSocial, const QString& cuit, bool dobleAltura)
{
    const QString nombre = razonSocial.trimmed();
    Textos::exigir(nombre, kTabla, QStringLiteral("TitularNombre"), kRotuloNombre);
    const QString cuitEnForma = Cuit::enForma(cuit);
    // An empty result means Cuit::enForma could not bring the text to its stored form. The throw
    // comes before the insert, so nothing is stored.
    if (cuitEnForma.isEmpty())
        throw TolvaError(Cuit::kMensajeLargo);
    const qint64 id = d.Insertar(kTabla,
                                 {{QStringLiteral("TitularNombre"), nombre},
                                  {QStringLiteral("TitularCUIT"), cuitEnForma},
                                  {QStringLiteral("CPdata"), dobleAltura ? QStringLiteral("2") : QString()}});
    // The holders table is refreshed only when it is open, so the new row shows in it.
    if (d.tmyTitulares.abierta())
        d.Refrescar(d.tmyTitulares);
    return id;
}

} // namespace AltaTitular
