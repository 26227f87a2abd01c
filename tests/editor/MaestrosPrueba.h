#pragma once
#include "editor/DatosCP.h"

#include <QHash>

class EntornoPrueba;

// One row in every master table that a waybill names, each after a decoy row so that no
// key is 1, with names that hold quotes, apostrophes, semicolons and accents; and the
// holder, a batch and three blanks (available, emitted, annulled).
struct MaestrosPrueba {
    explicit MaestrosPrueba(EntornoPrueba& e);

    QHash<ListaCP, qint64> claves;      // the key of the chosen row of each list
    qint64 titularID = -1;
    qint64 blancoLibre = -1;
    qint64 blancoEmitido = -1;
    qint64 blancoAnulado = -1;

    // A waybill with every list on the chosen rows and every datum given, as the editor
    // holds it (CUITs, localities and provinces shown).
    DatosCP completa() const;
};

// The names of the chosen rows.
namespace NombresPrueba {
extern const QString kTitular;
extern const QString kIntermediario;
extern const QString kRemitente;
extern const QString kCorredor;
extern const QString kRepresentante;
extern const QString kDestinatario;
extern const QString kDestino;
extern const QString kTransportista;
extern const QString kChofer;
extern const QString kGrano;
extern const QString kTipo;
extern const QString kPagador;
extern const QString kProcedencia;
extern const QString kLugarDestino;
} // namespace NombresPrueba

// Every datum of a waybill as "name=value", so that a comparison shows which one differs.
QStringList describir(const DatosCP& datos);
