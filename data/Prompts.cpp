/*
 * Gives front ends without a printer to offer a default printing answer of false.
 */
#include "data/Prompts.h"

bool Prompts::imprimir(const QString&, const FuentePaginas&)
{
    return false;
}
