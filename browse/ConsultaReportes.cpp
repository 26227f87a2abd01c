/*
 * Builds the waybill report query and describes its grid from fixed tables: kColumnas gives each
 * visible column's SQL source, output name, kind and width; kOcultas adds fields the grid does not
 * show; kUniones gives the joins; kListas gives the filter lists. sentencia() joins SELECT, FROM,
 * WHERE and ORDER BY, adding each condition and its bound value in the same step. abrir() runs
 * that query into qmyReportes. columnas() and camposOcultos() build their lists from the same
 * tables once, and tablaExportar() turns grid cells into typed export values by each column's
 * kind.
 */
#include "browse/ConsultaReportes.h"

#include "data/datamodule.h"

namespace ConsultaReportes {

// Both the first entry of every filter list and the marker for "no filter".
const QString kTodos = QStringLiteral("[Todos]");

namespace {

using F = ColumnaGrilla::Formato;

// A column of the list: the field the query names, the title when it differs, where the
// value comes from, its kind and its width in the grid.
struct ColumnaReporte {
    // Output name of the column, quoted in the query and used as the grid field name.
    const char* campo;
    // Null means the title is the field name itself.
    const char* titulo;
    // SQL expression, either a joined table's column or a CASE that turns a flag into text.
    const char* origen;
    F formato;
    int ancho;
};

// A real column without a width of its own gets the width of the other number columns.
constexpr int kAnchoReal = 80;

// Order here is the order of the SELECT list and of columnas(), so column i of the query is grid
// column i. There are 37 entries.
const ColumnaReporte kColumnas[] = {
    {"Fecha de carga", nullptr, "CP.CPFechaCarga", F::Fecha, 128},
    {"CPNumero", "Número CP", "CP.CPNumero", F::Texto, 77},
    {"CTG", nullptr, "CP.CPCTG", F::Texto, 68},
    {"Titular", nullptr, "Titulares.TitularNombre", F::Texto, 160},
    {"Campaña", nullptr, "CP.CPCosecha", F::Texto, 66},
    {"Grano/Especie", nullptr, "Granos.GranoNombre", F::Texto, 122},
    {"Tipo", nullptr, "Tipos.TipoNombre", F::Texto, 72},
    {"Contrato", nullptr, "CP.CPContrato", F::Texto, 72},
    {"Establecimiento", nullptr, "CP.CPEstablecimiento", F::Texto, 120},
    {"Procedencia", nullptr, "Procedencias.ProcedenciaDireccion", F::Texto, 200},
    {"Procedencia Localidad", nullptr, "Localidades.LocalidadNombre", F::Texto, 120},
    {"Procedencia Provincia", nullptr, "Provincias.ProvinciaNombre", F::Texto, 120},
    {"Lugar de destino", nullptr, "LugaresDestino.LugarDestinoNombre", F::Texto, 200},
    {"Lugar de destino Localidad", nullptr, "Localidades_1.LocalidadNombre", F::Texto, 140},
    {"Lugar de destino Provincia", nullptr, "Provincias_1.ProvinciaNombre", F::Texto, 140},
    {"Carga pesada en destino", nullptr, "CASE WHEN CP.CPPesadaDestino <> FALSE THEN 'Sí' ELSE 'No' END", F::Texto, 130},
    {"Declaración de calidad", nullptr, "CASE WHEN CP.CPCalidad = 1 THEN 'Conforme' ELSE 'Condicional' END", F::Texto, 120},
    {"Kgs estimados", nullptr, "CP.CPKgEstimado", F::Entero, 80},
    {"Peso Bruto kg", nullptr, "CP.CPBruto", F::Entero, 80},
    {"Peso Tara kg", nullptr, "CP.CPTara", F::Entero, 80},
    {"Peso neto kg", "Peso Neto kg", "CP.CPNeto", F::Entero, 80},
    {"Km a recorrer", nullptr, "CP.CPKm", F::Entero, 80},
    {"Flete pagado", nullptr, "CP.CPFletePagado", F::Texto, 80},
    {"Flete a pagar", nullptr, "CP.CPFletePagar", F::Texto, 80},
    {"Tarifa", nullptr, "CP.CPTarifa", F::Real, 66},
    {"Tarifa de Referencia", nullptr, "CP.CPTarifaReferencia", F::Real, kAnchoReal},
    {"Camión", nullptr, "CP.CPCamionID", F::Texto, 66},
    {"Acoplado", nullptr, "CP.CPAcopladoID", F::Texto, 66},
    {"Intermediario", nullptr, "Intermediarios.IntermediarioNombre", F::Texto, 160},
    {"Remitente Comercial", nullptr, "RemitentesComerciales.RemitenteNombre", F::Texto, 160},
    {"Corredor", nullptr, "Corredores.CorredorNombre", F::Texto, 160},
    {"Representante/Entregador", nullptr, "Representantes.RepresentanteNombre", F::Texto, 160},
    {"Destinatario", nullptr, "Destinatarios.DestinatarioNombre", F::Texto, 160},
    {"Destino", nullptr, "Destinos.DestinoNombre", F::Texto, 160},
    {"Transportista", nullptr, "Transportistas.TransportistaNombre", F::Texto, 160},
    {"Chofer", nullptr, "Choferes.ChoferNombre", F::Texto, 160},
    {"Pagador Flete", nullptr, "Pagadores.PagadorNombre", F::Texto, 120},
};

// Pairs of output name and source. They come after the 37 visible columns, so CPID is query column
// 37, counting from zero.
const char* const kOcultas[][2] = {
    {"CPID", "CP.CPID"},
    {"CPArchivoID", "CP.CPArchivoID"},
    {"CPxArchivoEstado", "CPxArchivo.CPxArchivoEstado"},
    {"CPxArchivoNombre1", "CPxArchivo.CPxArchivoNombre1"},
};

// Every lookup is a left join, so that a waybill with a missing reference is still listed.
// Each joins on the key of its table and so finds at most one row: with CP.CPID among the
// columns every row of the list is distinct without asking the engine to sort them all.
const UnionReporte kUniones[] = {
    {"Titulares", nullptr, "CP.CPTitularID", "TitularID"},
    {"Intermediarios", nullptr, "CP.CPIntermediarioID", "IntermediarioID"},
    {"RemitentesComerciales", nullptr, "CP.CPRemitenteID", "RemitenteID"},
    {"Granos", nullptr, "CP.CPGranoID", "GranoID"},
    {"Tipos", nullptr, "CP.CPTipoID", "TipoID"},
    {"Procedencias", nullptr, "CP.CPProcedenciaID", "ProcedenciaID"},
    {"LugaresDestino", nullptr, "CP.CPLugarDestinoID", "LugarDestinoID"},
    {"Corredores", nullptr, "CP.CPCorredorID", "CorredorID"},
    {"Representantes", nullptr, "CP.CPRepresentanteID", "RepresentanteID"},
    {"Destinatarios", nullptr, "CP.CPDestinatarioID", "DestinatarioID"},
    {"Destinos", nullptr, "CP.CPDestinoID", "DestinoID"},
    {"Transportistas", nullptr, "CP.CPTransportistaID", "TransportistaID"},
    {"Choferes", nullptr, "CP.CPChoferID", "ChoferID"},
    {"Localidades", nullptr, "Procedencias.ProcedenciaLocalidadID", "LocalidadID"},
    {"Provincias", nullptr, "Localidades.LocalidadProvinciaID", "ProvinciaID"},
    {"Localidades", "Localidades_1", "LugaresDestino.LugarDestinoLocalidadID", "LocalidadID"},
    {"Provincias", "Provincias_1", "Localidades_1.LocalidadProvinciaID", "ProvinciaID"},
    {"Pagadores", nullptr, "CP.CPPagadorFleteID", "PagadorID"},
    {"CPxArchivo", nullptr, "CP.CPArchivoID", "CPxArchivoID"},
};

// Builds the FROM clause in kUniones order. Each ON names only tables already joined: Localidades
// comes after Procedencias, and the _1 aliases join Localidades and Provincias again for the
// destination. Example: " LEFT JOIN Localidades AS Localidades_1 ON
// LugaresDestino.LugarDestinoLocalidadID = Localidades_1.LocalidadID".
QString desde()
{
    QString texto = QStringLiteral(" FROM CP");
    for (const UnionReporte& u : kUniones) {
        const QString tabla = QString::fromLatin1(u.tabla);
        // With an alias, the ON right side must use the alias, not the table name.
        const QString nombre = u.alias ? QString::fromLatin1(u.alias) : tabla;
        texto += QStringLiteral(" LEFT JOIN ") + tabla + (u.alias ? QStringLiteral(" AS ") + nombre : QString())
                 + QStringLiteral(" ON ") + QString::fromLatin1(u.referencia) + QStringLiteral(" = ") + nombre
                 + QLatin1Char('.') + QString::fromLatin1(u.clave);
    }
    return texto;
}

// The harvest list leaves out waybills without a harvest: an empty entry would match none.
const DescripcionLista kListas[kCantidadListas] = {
    {Lista::Titular, QStringLiteral("Titular"),
     QStringLiteral("SELECT TitularNombre FROM Titulares ORDER BY TitularNombre"),
     QStringLiteral("Titulares.TitularNombre = ?")},
    {Lista::Campana, QStringLiteral("Campaña"),
     QStringLiteral("SELECT DISTINCT CPCosecha FROM CP WHERE CPCosecha IS NOT NULL ORDER BY CPCosecha DESC"),
     QStringLiteral("CP.CPCosecha = ?")},
    {Lista::Grano, QStringLiteral("Grano"), QStringLiteral("SELECT GranoNombre FROM Granos ORDER BY GranoNombre"),
     QStringLiteral("Granos.GranoNombre = ?")},
    {Lista::Procedencia, QStringLiteral("Procedencia"),
     QStringLiteral("SELECT ProcedenciaDireccion FROM Procedencias ORDER BY ProcedenciaDireccion"),
     QStringLiteral("Procedencias.ProcedenciaDireccion = ?")},
    {Lista::LugarDestino, QStringLiteral("Lugar destino"),
     QStringLiteral("SELECT LugarDestinoNombre FROM LugaresDestino ORDER BY LugarDestinoNombre"),
     QStringLiteral("LugaresDestino.LugarDestinoNombre = ?")},
    {Lista::NumeroCP, QStringLiteral("Número CP"),
     QStringLiteral("SELECT CPxArchivoCP FROM CPxArchivo WHERE CPxArchivoCP IS NOT NULL ORDER BY CPxArchivoCP"),
     QStringLiteral("CPxArchivo.CPxArchivoCP = ?")},
};

// Output names are quoted: they hold blanks and accents, and keep their case on every engine.
QString nombreSalida(const char* campo)
{
    // Example: "Peso neto kg" becomes "\"Peso neto kg\"".
    return QLatin1Char('"') + QString::fromUtf8(campo) + QLatin1Char('"');
}

// Rebuilt on each call: visible columns first, then hidden ones, each as source AS "name", e.g.
// CP.CPFechaCarga AS "Fecha de carga".
QString seleccion()
{
    QStringList partes;
    for (const ColumnaReporte& c : kColumnas)
        partes << QString::fromUtf8(c.origen) + QStringLiteral(" AS ") + nombreSalida(c.campo);
    for (const auto& oculta : kOcultas)
        partes << QString::fromUtf8(oculta[1]) + QStringLiteral(" AS ") + nombreSalida(oculta[0]);
    return QStringLiteral("SELECT ") + partes.join(QStringLiteral(", "));
}

// Turns one grid value into the export type of its column. Null input, an invalid date, or text
// that does not parse as a number (e.g. "abc" in an Entero column) all become a null QVariant.
// Text columns get the value as a string.
QVariant valorExportado(const QVariant& valor, F formato)
{
    if (valor.isNull())
        return {};
    switch (formato) {
    case F::Fecha: {
        const QDate fecha = fechaDeValor(valor);
        return fecha.isValid() ? QVariant(fecha) : QVariant();
    }
    case F::Entero: {
        bool numero = false;
        const qlonglong entero = valor.toLongLong(&numero);
        return numero ? QVariant(entero) : QVariant();
    }
    case F::Real: {
        bool numero = false;
        const double real = valor.toDouble(&numero);
        return numero ? QVariant(real) : QVariant();
    }
    case F::Texto:
        break;
    }
    return valor.toString();
}

// Maps each grid kind one-to-one onto the export kind.
TablaExportar::Columna::Tipo tipoExportado(F formato)
{
    using T = TablaExportar::Columna::Tipo;
    switch (formato) {
    case F::Fecha: return T::Fecha;
    case F::Entero: return T::Entero;
    case F::Real: return T::Real;
    case F::Texto: break;
    }
    return T::Texto;
}

} // namespace

// Indexes kListas by the enum value, which works because kListas follows the Lista order Titular
// through NumeroCP.
const DescripcionLista& descripcion(Lista lista)
{
    return kListas[int(lista)];
}

QStringList entradas(Td& d, Lista lista)
{
    d.AbrirConsulta(d.qmyAUX, descripcion(lista).sql);
    QStringList lineas{kTodos};
    lineas.reserve(d.qmyAUX.filas() + 1);
    for (int i = 0; i < d.qmyAUX.filas(); ++i)
        lineas << d.qmyAUX.valor(i, 0).toString();
    return lineas;
}

// Returns a reference, so the caller sets or clears the filter in place, e.g. filtro(f,
// Lista::Grano) = "Soja".
std::optional<QString>& filtro(Filtros& filtros, Lista lista)
{
    return filtros[std::size_t(lista)];
}

// Each condition and its value are appended together, so the n-th ? binds the n-th value. Example:
// selection mode for holder "X" plus a Grano filter "Soja" gives values ["X", "Soja"] and ORDER BY
// CP.CPID DESC.
Sentencia sentencia(const Pedido& pedido)
{
    Sentencia s;
    QStringList condiciones{QStringLiteral("CP.CPID IS NOT NULL")};
    // If a Titular filter is also set in selection mode, the holder condition is added twice with
    // two values, and both must match.
    if (pedido.seleccion) {
        condiciones << descripcion(Lista::Titular).condicion;
        s.valores << pedido.titularSeleccion;
    }
    for (int i = 0; i < kCantidadListas; ++i) {
        const std::optional<QString>& elegido = pedido.filtros[std::size_t(i)];
        if (!elegido)
            continue;
        // kListas[i] and filtros[i] line up because both follow the Lista order.
        condiciones << kListas[i].condicion;
        s.valores << *elegido;
    }
    // A waybill whose blank was given a status, or whose blank is gone, is not listed.
    condiciones << QStringLiteral("CPxArchivo.CPxArchivoEstado = -1");
    // The key breaks ties between waybills loaded on the same day, so the list is the same every time.
    const QString orden = pedido.seleccion ? QStringLiteral(" ORDER BY CP.CPID DESC")
                                           : QStringLiteral(" ORDER BY CP.CPFechaCarga NULLS FIRST, CP.CPID");
    // WHERE is never empty: the key test and the blank-status test are always present.
    s.sql = seleccion() + desde() + QStringLiteral(" WHERE ")
            + condiciones.join(QStringLiteral(" AND ")) + orden;
    return s;
}

// Builds the query fresh each time; the result replaces what qmyReportes held.
void abrir(Td& d, const Pedido& pedido)
{
    const Sentencia s = sentencia(pedido);
    d.AbrirConsulta(d.qmyReportes, s.sql, s.valores);
}

QVector<UnionReporte> uniones()
{
    // Returns a copy, in join order.
    return {std::begin(kUniones), std::end(kUniones)};
}

const QVector<ColumnaGrilla>& columnas()
{
    // Built on the first call only; a column without its own title uses its field name as the
    // title.
    static const QVector<ColumnaGrilla> lista = [] {
        QVector<ColumnaGrilla> todas;
        for (const ColumnaReporte& c : kColumnas) {
            const QString campo = QString::fromUtf8(c.campo);
            todas.push_back({campo, c.titulo ? QString::fromUtf8(c.titulo) : campo, c.ancho, {}, c.formato});
        }
        return todas;
    }();
    return lista;
}

const QStringList& camposOcultos()
{
    // Names only, in the same order as the hidden fields appear in the query.
    static const QStringList lista = [] {
        QStringList nombres;
        for (const auto& oculta : kOcultas)
            nombres << QString::fromLatin1(oculta[0]);
        return nombres;
    }();
    return lista;
}

// The indices in columnasVisibles index both modelo.columnas() and modelo.valor(), so the model's
// column order must match columnas(). Rows and columns keep the order given.
TablaExportar tablaExportar(const ModeloGrilla& modelo, const QVector<int>& columnasVisibles, const QVector<int>& filas)
{
    TablaExportar tabla;
    for (int c : columnasVisibles) {
        const ColumnaGrilla& columna = modelo.columnas().at(c);
        // The third value is true only for Real columns ("Tarifa" and "Tarifa de Referencia").
        tabla.columnas.push_back({columna.titulo, tipoExportado(columna.formato), columna.formato == F::Real});
    }
    tabla.filas.reserve(filas.size());
    for (int fila : filas) {
        QVector<QVariant> celdas;
        celdas.reserve(columnasVisibles.size());
        for (int c : columnasVisibles)
            celdas << valorExportado(modelo.valor(fila, c), modelo.columnas().at(c).formato);
        tabla.filas.push_back(std::move(celdas));
    }
    return tabla;
}

} // namespace ConsultaReportes
