#pragma once
#include "browse/TablaExportar.h"
#include "data/ModeloGrilla.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

class Prompts;
class Td;

// The waybill report list: one row per stored waybill with its data resolved to names,
// the filters of the browser, the columns of its grid and what an export of the grid
// writes. The browser window, the order "reportes" and the tests share it.
namespace ConsultaReportes {

extern const QString kTodos;   // "[Todos]": a list without filter

// The six filter lists, in the order their conditions are added to the query.
enum class Lista { Titular, Campana, Grano, Procedencia, LugarDestino, NumeroCP };
constexpr int kCantidadListas = 6;

struct DescripcionLista {
    Lista lista;
    QString etiqueta;     // the label beside the list
    QString sql;          // its entries, in order
    QString condicion;    // the condition added when an entry is chosen (one bound value)
};
const DescripcionLista& descripcion(Lista lista);

// The entries of a list: "[Todos]" first, then the name column of every row of its source.
QStringList entradas(Td& d, Lista lista);

// The chosen entry of each list; none for "[Todos]".
using Filtros = std::array<std::optional<QString>, kCantidadListas>;
std::optional<QString>& filtro(Filtros& filtros, Lista lista);

struct Pedido {
    // Selection mode: only the holder's waybills, newest first; otherwise by loading date.
    bool seleccion = false;
    QString titularSeleccion;
    Filtros filtros;
};

struct Sentencia {
    QString sql;
    QVariantList valores;
};
Sentencia sentencia(const Pedido& pedido);

// Runs the report query into the data module's qmyReportes.
void abrir(Td& d, const Pedido& pedido);

// A lookup of the list: LEFT JOIN tabla [AS alias] ON referencia = alias.clave.
struct UnionReporte {
    const char* tabla;
    const char* alias;        // none: the table's own name
    const char* referencia;
    const char* clave;
};
// The lookups, in the order the query joins them.
QVector<UnionReporte> uniones();

// The 37 columns of the grid, in order: field, title, width and kind.
const QVector<ColumnaGrilla>& columnas();
// The fields the query returns besides them: CPID, CPArchivoID, CPxArchivoEstado, CPxArchivoNombre1.
const QStringList& camposOcultos();

// What an export writes of the grid: the columns (indices into columnas()) in the order
// shown, the rows (of the query) in the order shown, each cell the value of its field by
// its kind: a QDate, a whole number, a real, a text; a null value for none.
TablaExportar tablaExportar(const ModeloGrilla& modelo, const QVector<int>& columnasVisibles,
                            const QVector<int>& filas);

// A spreadsheet export of such a table (ExportarExcel::exportar in the program; the tests
// give their own): true when the file was written.
using Exportador = std::function<bool(Prompts& prompts, const TablaExportar& tabla)>;

} // namespace ConsultaReportes
