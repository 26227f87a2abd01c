#pragma once
#include <QByteArray>
#include <QtGlobal>

class Td;

// A PNG of vertical bars, like a barcode cut from a blank.
QByteArray pngBarras(int ancho, int alto);

// Gives a blank its two stored pictures: the number's barcode and the CEE's.
void ponerImagenes(Td& d, qint64 blanco, const QByteArray& cp, const QByteArray& cee);
