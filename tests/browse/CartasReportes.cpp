/*
 * Builds the report list's test data by inserting rows directly: two holders, each with one file
 * of blanks, then the master rows that waybills point to (grains, types, localities, places of
 * origin and destination, and the names of each party), and last five CP rows. The CP rows
 * reference keys returned by the earlier inserts, so master rows and blanks must exist before the
 * waybills that use them. Every key and number a test compares against is stored in a member.
 * Tests build a fresh instance inside each EntornoPrueba.
 */
#include "CartasReportes.h"

#include "support/EntornoPrueba.h"

#include <QDate>

// The quotes, semicolon and non-ASCII letters make a filter on this holder match only when the
// name is passed as a bound value and compared whole; the filter tests rely on this.
const QString CartasReportes::kAgro = QStringLiteral("AGRO \"Ñandú\"; S.A.");
const QString CartasReportes::kPerez = QStringLiteral("PEREZ JUAN");

namespace {

// Returns what Insertar returns, which the code below keeps as the new row's key.
qint64 fila(Td& d, const QString& tabla, const Td::Valores& valores)
{
    return d.Insertar(tabla, valores);
}

// Inserts a row that sets only one text column, as for the name-only master tables.
qint64 nombre(Td& d, const QString& tabla, const QString& columna, const QString& texto)
{
    return fila(d, tabla, {{columna, texto}});
}

// Reads the key of a province already present in the test database; this fixture inserts no
// provinces itself.
qint64 provincia(Td& d, const QString& nombre)
{
    return d.valorUnico(QStringLiteral("SELECT ProvinciaID FROM Provincias WHERE ProvinciaNombre = ?"), {nombre})
        .toLongLong();
}

} // namespace

CartasReportes::CartasReportes(EntornoPrueba& e)
{
    Td& d = e.d();
    agro = e.agregarTitular(kAgro);
    perez = e.agregarTitular(kPerez, QStringLiteral("20-28456788-9"));
    const qint64 loteAgro = e.agregarArchivo(agro, QStringLiteral("agro.pdf"));
    const qint64 lotePerez = e.agregarArchivo(perez, QStringLiteral("perez.pdf"));
    blancoCompleta = e.agregarBlanco(loteAgro, QStringLiteral("553000000001"), true);
    blancoSinFecha = e.agregarBlanco(loteAgro, QStringLiteral("553000000003"), true);
    // The trailing 0 sets the blank's status, and status 0 is the "Anulada" case in the status
    // test, so the waybill on this blank is left off the list.
    const qint64 blancoAnulada = e.agregarBlanco(loteAgro, QStringLiteral("553000000004"), true, 0);
    numeroLibre = QStringLiteral("553000000009");
    // This blank gets no third argument and no CP row: the number list still offers it, and a
    // filter on it finds nothing.
    e.agregarBlanco(loteAgro, numeroLibre);
    blancoIncompleta = e.agregarBlanco(lotePerez, QStringLiteral("553000000002"), true);

    // Two grains of the same name: the grain list shows both.
    const qint64 soja = nombre(d, QStringLiteral("Granos"), QStringLiteral("GranoNombre"), QStringLiteral("Soja"));
    // The duplicate's key is discarded; it exists only so the grain list shows "Soja" twice.
    nombre(d, QStringLiteral("Granos"), QStringLiteral("GranoNombre"), QStringLiteral("Soja"));
    const qint64 trigo = nombre(d, QStringLiteral("Granos"), QStringLiteral("GranoNombre"), QStringLiteral("Trigo"));
    const qint64 tipo = nombre(d, QStringLiteral("Tipos"), QStringLiteral("TipoNombre"), QStringLiteral("Grado 2"));
    // The province is looked up by name, so the locality and province cells read "Río Cuarto" and
    // "CORDOBA".
    const qint64 rioCuarto = fila(d, QStringLiteral("Localidades"),
                                  {{QStringLiteral("LocalidadNombre"), QStringLiteral("Río Cuarto")},
                                   {QStringLiteral("LocalidadProvinciaID"), provincia(d, QStringLiteral("CORDOBA"))}});
    const qint64 rosario = fila(d, QStringLiteral("Localidades"),
                                {{QStringLiteral("LocalidadNombre"), QStringLiteral("Rosario")},
                                 {QStringLiteral("LocalidadProvinciaID"), provincia(d, QStringLiteral("SANTA FE"))}});
    const qint64 ruta9 = fila(d, QStringLiteral("Procedencias"),
                              {{QStringLiteral("ProcedenciaDireccion"), QStringLiteral("Ruta 9 km 512")},
                               {QStringLiteral("ProcedenciaLocalidadID"), rioCuarto}});
    // A place whose locality is gone: its locality and province cells stay empty.
    const qint64 campo = fila(d, QStringLiteral("Procedencias"),
                              {{QStringLiteral("ProcedenciaDireccion"), QStringLiteral("Campo \"El Ombú\"")},
                               {QStringLiteral("ProcedenciaLocalidadID"), 999}});
    // Its locality, Rosario, gives the destination's locality and province cells "Rosario" and
    // "SANTA FE".
    const qint64 terminal = fila(d, QStringLiteral("LugaresDestino"),
                                 {{QStringLiteral("LugarDestinoNombre"), QStringLiteral("Terminal 6")},
                                  {QStringLiteral("LugarDestinoLocalidadID"), rosario}});
    // Converts the Latin-1 table and column literals to QString so each party name becomes a
    // one-column row.
    const auto parte = [&](const char* tabla, const char* columna, const QString& texto) {
        return nombre(d, QString::fromLatin1(tabla), QString::fromLatin1(columna), texto);
    };
    // Kept in a variable because completa and sinFecha both use this sender; the payer of the same
    // name is a separate row in another table.
    const qint64 cereales = parte("RemitentesComerciales", "RemitenteNombre", QStringLiteral("Cereales Güemes"));

    // Fills every column the grid shows. Some values check formatting: CPKgEstimado 0 and
    // CPTarifaReferencia 0.0 show empty cells, 45000 shows "45.000", and 1234.5 shows "1.234,50".
    // CPPesadaDestino true shows "Sí", and CPCalidad 1 shows "Conforme".
    completa = fila(d, QStringLiteral("CP"), {
        {QStringLiteral("CPArchivoID"), blancoCompleta},
        {QStringLiteral("CPNumero"), QStringLiteral("553000000001")},
        {QStringLiteral("CPTitularID"), agro},
        {QStringLiteral("CPFechaCarga"), QDate(2026, 3, 5)},
        {QStringLiteral("CPCTG"), QStringLiteral("12345678")},
        {QStringLiteral("CPIntermediarioID"), parte("Intermediarios", "IntermediarioNombre", QStringLiteral("Acopio del Sur"))},
        {QStringLiteral("CPRemitenteID"), cereales},
        {QStringLiteral("CPCorredorID"), parte("Corredores", "CorredorNombre", QStringLiteral("Corredora Pampeana"))},
        {QStringLiteral("CPRepresentanteID"), parte("Representantes", "RepresentanteNombre", QStringLiteral("Entregas Rosario"))},
        {QStringLiteral("CPDestinatarioID"), parte("Destinatarios", "DestinatarioNombre", QStringLiteral("Exportadora del Litoral"))},
        {QStringLiteral("CPDestinoID"), parte("Destinos", "DestinoNombre", QStringLiteral("Puerto Destino"))},
        {QStringLiteral("CPTransportistaID"), parte("Transportistas", "TransportistaNombre", QStringLiteral("Transportes D'Amico"))},
        {QStringLiteral("CPChoferID"), parte("Choferes", "ChoferNombre", QStringLiteral("Juan Pérez"))},
        {QStringLiteral("CPGranoID"), soja},
        {QStringLiteral("CPTipoID"), tipo},
        {QStringLiteral("CPCosecha"), QStringLiteral("2025/2026")},
        {QStringLiteral("CPContrato"), QStringLiteral("Sin contrato")},
        {QStringLiteral("CPPesadaDestino"), true},
        {QStringLiteral("CPKgEstimado"), 0},
        {QStringLiteral("CPCalidad"), 1},
        {QStringLiteral("CPBruto"), 45000},
        {QStringLiteral("CPTara"), 15000},
        {QStringLiteral("CPNeto"), 30000},
        {QStringLiteral("CPProcedenciaID"), ruta9},
        {QStringLiteral("CPLugarDestinoID"), terminal},
        {QStringLiteral("CPPagadorFleteID"), parte("Pagadores", "PagadorNombre", QStringLiteral("Cereales Güemes"))},
        {QStringLiteral("CPEstablecimiento"), QStringLiteral("La Esperanza")},
        {QStringLiteral("CPCamionID"), QStringLiteral("AB123C")},
        {QStringLiteral("CPAcopladoID"), QStringLiteral("EF456G")},
        {QStringLiteral("CPKm"), 512},
        {QStringLiteral("CPFletePagado"), QStringLiteral("X")},
        {QStringLiteral("CPTarifa"), 1234.5},
        {QStringLiteral("CPTarifaReferencia"), 0.0},
    });
    // The keys 999 and -1 match no rows, so every looked-up name comes back empty. The place of
    // origin exists, but its locality 999 does not, so only its address shows. Unset flags show
    // "No" and "Condicional".
    incompleta = fila(d, QStringLiteral("CP"), {
        {QStringLiteral("CPArchivoID"), blancoIncompleta},
        {QStringLiteral("CPNumero"), QStringLiteral("553000000002")},
        {QStringLiteral("CPTitularID"), perez},
        {QStringLiteral("CPFechaCarga"), QDate(2026, 1, 10)},
        {QStringLiteral("CPCosecha"), QStringLiteral("2024/2025")},
        {QStringLiteral("CPGranoID"), 999},
        {QStringLiteral("CPTipoID"), -1},
        {QStringLiteral("CPIntermediarioID"), -1},
        {QStringLiteral("CPRemitenteID"), 999},
        {QStringLiteral("CPProcedenciaID"), campo},
        {QStringLiteral("CPLugarDestinoID"), -1},
        {QStringLiteral("CPChoferID"), -1},
        {QStringLiteral("CPPagadorFleteID"), -1},
        {QStringLiteral("CPTarifa"), 85.5},
    });
    // Having no loading date puts this waybill first in the full list with an empty date cell. It
    // is the only Trigo row, which the grain filter checks.
    sinFecha = fila(d, QStringLiteral("CP"), {
        {QStringLiteral("CPArchivoID"), blancoSinFecha},
        {QStringLiteral("CPNumero"), QStringLiteral("553000000003")},
        {QStringLiteral("CPTitularID"), agro},
        {QStringLiteral("CPCosecha"), QStringLiteral("2025/2026")},
        {QStringLiteral("CPGranoID"), trigo},
        {QStringLiteral("CPRemitenteID"), cereales},
        {QStringLiteral("CPBruto"), 28000},
    });
    // Its blank was created with status 0, so this row must never be listed, although its grain is
    // Soja.
    anulada = fila(d, QStringLiteral("CP"), {
        {QStringLiteral("CPArchivoID"), blancoAnulada},
        {QStringLiteral("CPNumero"), QStringLiteral("553000000004")},
        {QStringLiteral("CPTitularID"), agro},
        {QStringLiteral("CPFechaCarga"), QDate(2026, 2, 1)},
        {QStringLiteral("CPGranoID"), soja},
    });
    // CPArchivoID 999999 matches no blank. The row is therefore excluded from the list, and its
    // number is absent from the number list.
    sinBlanco = fila(d, QStringLiteral("CP"), {
        {QStringLiteral("CPArchivoID"), 999999},
        {QStringLiteral("CPNumero"), QStringLiteral("553000000005")},
        {QStringLiteral("CPTitularID"), perez},
        {QStringLiteral("CPFechaCarga"), QDate(2026, 2, 2)},
    });
}
