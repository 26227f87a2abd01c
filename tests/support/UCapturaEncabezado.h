#pragma once
#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QPair>
#include <QString>

// Reads a shown grid header from its pixels, in the coordinates of its viewport (those
// of sectionViewportPosition).
namespace CapturaEncabezado {

inline QImage capturar(QHeaderView* encabezado)
{
    return encabezado->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The fill of a section's title cell, read beside its lower left corner (away from the
// centred title and from the frame).
inline QColor colorTitulo(QHeaderView* encabezado, int seccion)
{
    const QImage imagen = capturar(encabezado);
    return QColor(imagen.pixel(encabezado->sectionViewportPosition(seccion) + 4, imagen.height() - 4));
}

// The core of black text; fills and frame lines are all lighter.
inline bool esTexto(QRgb pixel)
{
    return qGray(pixel) < 90;
}

// The first and the last column of the zone that hold text; -1, -1 when none does.
inline QPair<int, int> extensionTexto(const QImage& imagen, const QRect& zona)
{
    int desde = -1;
    int hasta = -1;
    for (int x = zona.left(); x <= zona.right(); ++x)
        for (int y = zona.top(); y <= zona.bottom(); ++y)
            if (esTexto(imagen.pixel(x, y))) {
                if (desde < 0)
                    desde = x;
                hasta = x;
                break;
            }
    return {desde, hasta};
}

inline int pixelesDeColor(const QImage& imagen, int x, int y0, int y1, QRgb color)
{
    int cuantos = 0;
    for (int y = y0; y <= y1; ++y)
        cuantos += imagen.pixel(x, y) == color ? 1 : 0;
    return cuantos;
}

// What is wrong with the band heading over the adjacent sections primera … ultima of a
// header whose upper half is the band row; empty when nothing is. The band is one heading
// centred over the union of its sections, with no divider line inside the band row where
// the title row below has one between two of its sections.
inline QString problemaDeBanda(QHeaderView* encabezado, int primera, int ultima)
{
    const QImage imagen = capturar(encabezado);
    const int izquierda = encabezado->sectionViewportPosition(primera);
    const int derecha = encabezado->sectionViewportPosition(ultima) + encabezado->sectionSize(ultima);
    if (izquierda < 0 || derecha > imagen.width())
        return QStringLiteral("la banda no se ve entera (%1 a %2 de %3)").arg(izquierda).arg(derecha).arg(imagen.width());
    const int arriba = 2;                        // below the band's top line
    const int abajo = imagen.height() / 2 - 2;   // above the line under the band
    for (int seccion = primera + 1; seccion <= ultima; ++seccion) {
        const int x = encabezado->sectionViewportPosition(seccion);
        const QRgb divisor = imagen.pixel(x, imagen.height() - 3);
        if (divisor == imagen.pixel(x + 4, imagen.height() - 3))
            return QStringLiteral("la fila de títulos no tiene divisor en x=%1").arg(x);
        for (const int columna : {x - 1, x})
            if (const int n = pixelesDeColor(imagen, columna, arriba, abajo, divisor); n > 0)
                return QStringLiteral("%1 píxeles de línea divisoria en la banda en x=%2").arg(n).arg(columna);
    }
    const auto [desde, hasta] = extensionTexto(imagen, QRect(izquierda, arriba, derecha - izquierda, abajo - arriba + 1));
    if (desde < 0)
        return QStringLiteral("la banda no tiene texto");
    const double centro = (desde + hasta) / 2.0;
    const double esperado = (izquierda + derecha - 1) / 2.0;
    if (qAbs(centro - esperado) > 2.0)
        return QStringLiteral("el texto de la banda (%1 a %2) no está centrado en %3").arg(desde).arg(hasta).arg(esperado);
    return {};
}

} // namespace CapturaEncabezado
