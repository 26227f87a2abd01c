#pragma once
#include "data/ListaNombres.h"

class QComboBox;

// Fills a drop-down list with the entries of EntradasLista; the empty entry selected.
void CargaCombo(Td& d, QComboBox* combo, const QString& campoNombre, const QString& sql,
                const QVariantList& valores = {});
