#pragma once
#include "browse/TablaExportar.h"
#include "data/Prompts.h"

#include <QString>

// The report browser's list written as a spreadsheet workbook (.xlsx).
namespace ExportarExcel {
// The save dialog "saveXL": title "Exportación a Excel", filter "Archivos de Excel (*.xlsx)", extension "xlsx", proposed "reporte.xlsx".
Prompts::DialogoArchivo dialogo();
// Writes the workbook at ruta, all or nothing (temporary name beside it, moved into place only when complete). Throws TolvaError with a clear Spanish message naming the file.
void escribir(const QString& ruta, const TablaExportar& tabla);
// The whole "Exportar Excel" flow through Prompts: save dialog; if the file exists, "El archivo " + name + " ya existe, desea reemplazarlo?" (No leaves it untouched and ends); wait cursor; escribir; then "Exportación finalizada, desea abrir el archivo ahora?" and opening through Prompts. False when cancelled or refused. Failures throw TolvaError (no completion question).
bool exportar(Prompts& prompts, const TablaExportar& tabla);
}
