/*
 * Refills the combo with its signals blocked, so change handlers see neither the cleared nor the
 * half-filled list.
 */
#include "data/UCargaCombo.h"

#include <QComboBox>
#include <QSignalBlocker>

void CargaCombo(Td& d, QComboBox* combo, const QString& campoNombre, const QString& sql, const QVariantList& valores)
{
    const QStringList entradas = EntradasLista(d, campoNombre, sql, valores);
    const QSignalBlocker bloqueo(combo);
    combo->clear();
    combo->addItems(entradas);
    combo->setCurrentIndex(0);
}
