#pragma once
#include "browse/TablaExportar.h"

class Prompts;

// The report browser's spreadsheet export: asks for the file through the prompts, writes
// the table as a workbook and offers to open it; true when the file was written.
namespace ExportarExcel {
bool exportar(Prompts& prompts, const TablaExportar& tabla);
}
