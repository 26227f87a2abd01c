#pragma once
#include "data/Prompts.h"
#include "editor/EmisionCP.h"
#include "editor/ListasCP.h"

#include <QChar>
#include <QString>
#include <QVariant>

#include <optional>

class Td;

// The rules of the waybill editor that do not depend on its window: the blanks it is
// opened on, the values it works out while the user types, the parties and places it
// adds on the spot, and the texts of its questions.
namespace EdicionCP {

extern const QString kAtencion;               // "Atención"
extern const QString kSinTitularEmitir;       // "Por favor, seleccione el titular de la carta de porte a emitir"
extern const QString kSinTitularCorregir;     // "Por favor, seleccione el titular de la carta de porte a corregir"
extern const QString kSinBlancos;             // "El archivo seleccionado no dispone más Cartas de Porte para emitir."
extern const QString kBlancoInexistente;      // the blank of a waybill to correct is gone
extern const QString kTituloNoExiste;         // "Atencíón", so spelt
extern const QString kPreguntaSalir;          // "¿Desea salir sin emitir la Carta de Porte?"
extern const QString kSinPrograma;            // %1 the file or folder nothing could open

// The blank query qmyBlancos on the batch's available blanks (not emitted, no status), in
// the table's order.
void abrirDisponibles(Td& d, qint64 archivoID);
// The blank query on the one blank of a waybill to correct.
void abrirBlanco(Td& d, qint64 blancoID);
// Whether the blank keeps the number picture cut at import; blanks imported by older
// versions have none and cannot be emitted.
bool tieneImagen(Td& d, qint64 blancoID);

// Gross minus tare as a whole number; a blank weight counts as 0, the result may be negative.
QString pesoNeto(const QString& bruto, const QString& tara);
// What a key typed into a tariff edit that holds `texto` enters: a digit or backspace as
// typed; a point or a comma, while the text has no separator yet, as the system's decimal
// separator (a comma typed where the system writes a point must not vanish and leave a
// tariff ten times too big); nothing for any other key.
std::optional<QChar> teclaTarifa(const QString& texto, QChar tecla, QChar separador);
// The harvest `pasos` years earlier (-1) or later (+1): "Y-1/Y" and "Y+1/Y+2" from the year Y
// the harvest starts with. A harvest that starts with no year moves from `inicial`.
QString cosechaCorrida(const QString& cosecha, int pasos, const QString& inicial);
// A click on a freight mark: a mark with text empties, an empty one takes "X" and the other
// one empties.
void marcarFlete(QString& marca, QString& otra);

// The question of a name that no row of its table has.
QString preguntaNoExiste(ListaCP lista, const QString& nombre);

// Stores a party added on the spot (name trimmed, CUIT as the dialog shows it, a driver's
// plates trimmed); returns the name as stored.
QString agregarParte(Td& d, ListaCP lista, const QString& nombre, const QString& cuit,
                     const QString& camion = {}, const QString& acoplado = {});
// Stores a name of a name-only list (grains, types, freight payers); returns it as stored.
QString agregarNombre(Td& d, ListaCP lista, const QString& nombre);
// Stores a place added on the spot; an origin also keeps its establishment. Returns the
// address as stored.
QString agregarLugar(Td& d, ListaCP lista, const QString& direccion, const QVariant& localidadID,
                     const QString& establecimiento = {});
// The statement that fills a list: every row of its table by name.
QString sqlLista(ListaCP lista);

// The confirmation that starts an emission.
QString preguntaEmitir(EmisionCP::Modo modo);
// The save dialog of the emission (dlgGuardarCP): no filter, the Documents folder, "CP" +
// number + ".pdf"; it asks nothing about an existing file, the emission does.
Prompts::DialogoArchivo dlgGuardarCP(const QString& numero);
QString preguntaReemplazar(const QString& ruta);
// The last question of an emission, and what its Yes opens: the file, or the folder of the
// separate pages.
QString preguntaAbrir(const QString& ruta, EmisionCP::Modo modo);
QString aAbrir(const QString& ruta, EmisionCP::Modo modo);

// The settings of the PDF of an emission or a declaration: "Optimizar para impresión" and
// the resolution of the settings row.
OpcionesPdf opcionesPdf(Td& d, bool optimizar);

} // namespace EdicionCP
