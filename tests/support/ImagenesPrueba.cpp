/*
 * Makes test pictures and stores them on a blank: pngBarras draws bars and encodes them as PNG in
 * memory, and ponerImagenes writes two byte arrays into one CPxArchivo row.
 */
#include "support/ImagenesPrueba.h"

#include "data/datamodule.h"

#include <QBuffer>
#include <QImage>

QByteArray pngBarras(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_Grayscale8);
    for (int x = 0; x < ancho; ++x)
        for (int y = 0; y < alto; ++y)
            imagen.setPixel(x, y, (x / 3) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return bytes;
}

void ponerImagenes(Td& d, qint64 blanco, const QByteArray& cp, const QByteArray& cee)
{
    d.ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoImgCP = ?, CPxArchivoImgCEE = ? WHERE CPxArchivoID = ?"),
               {cp, cee, blanco});
}
