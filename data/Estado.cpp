#include "data/Estado.h"

namespace Estado {

Configuracion leer(Td& d)
{
    // The table holds one row at the most (the upgrade sees to it).
    d.AbrirConsulta(d.tmyEstado, QStringLiteral("SELECT * FROM Estado LIMIT 1"));
    Configuracion c;
    if (d.tmyEstado.filas() == 0)
        return c;
    c.existe = true;
    c.titular = d.tmyEstado.valor(0, QStringLiteral("EstadoTitular")).toString();
    c.ver = d.tmyEstado.valor(0, QStringLiteral("EstadoVer")).toString();
    c.dpi = d.tmyEstado.valor(0, QStringLiteral("EstadoDPI")).toInt();
    c.optimizar = d.tmyEstado.valor(0, QStringLiteral("EstadoOptimizarImpresion")).toInt();
    return c;
}

void escribir(Td& d, const Td::Valores& valores)
{
    {
        // Two programs writing the first settings at once still make one row.
        Transaccion transaccion(d);
        if (d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM Estado")).toInt() == 0) {
            d.Insertar(QStringLiteral("Estado"), valores);
        } else {
            QStringList asignaciones;
            QVariantList datos;
            for (const auto& [columna, valor] : valores) {
                asignaciones << columna + QStringLiteral(" = ?");
                datos << valor;
            }
            d.ejecutar(QStringLiteral("UPDATE Estado SET %1").arg(asignaciones.join(QStringLiteral(", "))), datos);
        }
        transaccion.confirmar();
    }
    leer(d);
}

} // namespace Estado
