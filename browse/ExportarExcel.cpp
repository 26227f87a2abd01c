#include "browse/ExportarExcel.h"

#include "data/Carpetas.h"
#include "data/CursorEspera.h"
#include "data/TolvaError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace ExportarExcel {

namespace {

using Columna = TablaExportar::Columna;
using Tipo = Columna::Tipo;

const QString kConfirme = QStringLiteral("Confirme");
const char* const kFormatoFecha = "dd/mm/yyyy";
const char* const kFormatoDosDecimales = "#,##0.00";
const char* const kParteHoja = "xl/worksheets/sheet1.xml";
const QByteArray kFinHoja = QByteArrayLiteral("</worksheet>");

// Column widths in characters of the sheet's standard font. A long text does not make its
// column wider than about a screen; the cell still holds all of it.
constexpr double kAnchoMaximo = 60;
constexpr double kAnchoMinimo = 4;
// What a cell shows of a number in the General format, at most.
constexpr int kLargoGeneral = 11;
// Characters a cell holds.
constexpr qsizetype kLargoCelda = 32767;

QString errorEscribir(const QString& ruta, const QString& motivo)
{
    return QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(ruta), motivo);
}

// ---------------------------------------------------------------------------------------
// What a cell holds

// A value as the sheet gets it: a number, a date, a text, or nothing.
struct Valor {
    enum class Clase { Vacio, Numero, Fecha, Texto };
    Clase clase = Clase::Vacio;
    double numero = 0;
    QDate fecha;
    QString texto;
};

Valor comoTexto(const QString& texto)
{
    Valor v;
    if (!texto.isEmpty()) {
        v.clase = Valor::Clase::Texto;
        v.texto = texto;
    }
    return v;
}

QDate fechaDe(const QVariant& valor)
{
    const QDate dia = valor.toDate();
    return dia.isValid() ? dia : valor.toDateTime().date();
}

// The cell of a field by its column's kind. A value that is not of the kind (a text in a
// number column, a date the sheet cannot count) is kept as the text it is: nothing is lost.
Valor valorDe(const QVariant& valor, Tipo tipo)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (tipo) {
    case Tipo::Texto:
        return comoTexto(valor.toString());
    case Tipo::Entero:
    case Tipo::Real: {
        bool ok = false;
        const double numero = valor.toDouble(&ok);
        if (!ok || !std::isfinite(numero))
            return comoTexto(valor.toString());
        Valor v;
        v.clase = Valor::Clase::Numero;
        v.numero = numero;
        return v;
    }
    case Tipo::Fecha: {
        const QDate dia = fechaDe(valor);
        if (!dia.isValid())
            return comoTexto(valor.toString());
        // The sheet counts days from 1900 on.
        if (dia.year() < 1900 || dia.year() > 9999)
            return comoTexto(dia.toString(QStringLiteral("dd/MM/yyyy")));
        Valor v;
        v.clase = Valor::Clase::Fecha;
        v.fecha = dia;
        return v;
    }
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Column widths: libxlsxwriter 1.1.4 cannot fit them, so they come from the values' lengths

int largoTexto(const QString& texto)
{
    qsizetype largo = 0;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype salto = texto.indexOf(QLatin1Char('\n'), desde);
        const qsizetype fin = salto < 0 ? texto.size() : salto;
        largo = std::max(largo, fin - desde);
        if (salto < 0)
            return int(std::min(largo, kLargoCelda));
        desde = salto + 1;
    }
}

// The digits of a whole number below 10^15.
int digitos(double entero)
{
    int cuantos = 1;
    for (double potencia = 10; cuantos < 16 && entero >= potencia; potencia *= 10)
        ++cuantos;
    return cuantos;
}

int largoNumero(double numero, bool dosDecimales)
{
    const double absoluto = std::abs(numero);
    const int signo = numero < 0 ? 1 : 0;
    if (dosDecimales) {
        const int enteros = digitos(std::floor(absoluto));
        return signo + enteros + (enteros - 1) / 3 + 3;
    }
    if (absoluto == std::floor(absoluto) && absoluto < 1e15)
        return std::min(signo + digitos(absoluto), kLargoGeneral);
    return std::min(int(QString::number(numero, 'g', 15).size()), kLargoGeneral);
}

int largoValor(const Valor& valor, const Columna& columna)
{
    switch (valor.clase) {
    case Valor::Clase::Vacio: return 0;
    case Valor::Clase::Numero: return largoNumero(valor.numero, columna.dosDecimales);
    case Valor::Clase::Fecha: return int(std::strlen(kFormatoFecha));
    case Valor::Clase::Texto: return largoTexto(valor.texto);
    }
    return 0;
}

// Letters are wider than the digits the unit is measured in, bold ones more; a little margin
// on both sides.
double anchoColumna(int largoDatos, const QString& titulo)
{
    const double letras = std::max(largoDatos * 1.1, largoTexto(titulo) * 1.2);
    return std::clamp(std::ceil(letras) + 2, kAnchoMinimo, kAnchoMaximo);
}

void comprobarMedidas(const TablaExportar& tabla)
{
    if (tabla.columnas.size() > LXW_COL_MAX)
        throw TolvaError(QStringLiteral("La lista tiene %1 columnas y una hoja admite %2")
                             .arg(tabla.columnas.size()).arg(LXW_COL_MAX));
    if (tabla.filas.size() > LXW_ROW_MAX - 1)
        throw TolvaError(QStringLiteral("La lista tiene %1 filas y una hoja admite %2 bajo los títulos")
                             .arg(tabla.filas.size()).arg(LXW_ROW_MAX - 1));
}

QString lugarCelda(qsizetype fila, const Columna& columna)
{
    return QStringLiteral("la fila %1, columna \"%2\"").arg(fila + 2).arg(columna.titulo);
}

// The first pass over the rows: every value fits a cell, and each column's width.
QVector<double> medir(const TablaExportar& tabla)
{
    comprobarMedidas(tabla);
    QVector<int> largos(tabla.columnas.size(), 0);
    for (qsizetype f = 0; f < tabla.filas.size(); ++f) {
        const QVector<QVariant>& fila = tabla.filas.at(f);
        if (fila.size() != tabla.columnas.size())
            throw TolvaError(QStringLiteral("La fila %1 tiene %2 valores para %3 columnas")
                                 .arg(f + 2).arg(fila.size()).arg(tabla.columnas.size()));
        for (qsizetype c = 0; c < fila.size(); ++c) {
            const Columna& columna = tabla.columnas.at(c);
            const Valor valor = valorDe(fila.at(c), columna.tipo);
            if (valor.texto.size() > kLargoCelda)
                throw TolvaError(QStringLiteral("El texto de %1, tiene %2 caracteres y una celda admite %3")
                                     .arg(lugarCelda(f, columna)).arg(valor.texto.size()).arg(kLargoCelda));
            largos[c] = std::max(largos[c], largoValor(valor, columna));
        }
    }
    QVector<double> anchos;
    anchos.reserve(largos.size());
    for (qsizetype c = 0; c < largos.size(); ++c)
        anchos << anchoColumna(largos.at(c), tabla.columnas.at(c).titulo);
    return anchos;
}

// ---------------------------------------------------------------------------------------
// The workbook

QString motivoLibreria(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("No hay memoria suficiente");
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("No se pudo crear el archivo");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return QStringLiteral("No se pudo usar un archivo temporal en la carpeta");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return QStringLiteral("No se pudo armar el archivo comprimido del libro");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Un texto supera los %1 caracteres que admite una celda").arg(kLargoCelda);
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("El nombre de la hoja supera los 31 caracteres");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("El nombre de la hoja no puede llevar [ ] : * ? / \\");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("El nombre de la hoja no puede empezar ni terminar con un apóstrofo");
    default:
        return QStringLiteral("Error %1 de la biblioteca de planillas (%2)")
            .arg(int(error)).arg(QString::fromUtf8(lxw_strerror(error)));
    }
}

void comprobar(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw TolvaError(motivoLibreria(error));
}

// A workbook that is closed whatever happens: an unfinished one is still written (into the
// temporary file, removed afterwards) so that libxlsxwriter lets go of its own files.
struct CerrarLibro {
    void operator()(lxw_workbook* libro) const { workbook_close(libro); }
};
using Libro = std::unique_ptr<lxw_workbook, CerrarLibro>;

struct Formatos {
    lxw_format* titulo;
    lxw_format* fecha;
    lxw_format* dosDecimales;
};

Formatos crearFormatos(lxw_workbook* libro)
{
    Formatos f{workbook_add_format(libro), workbook_add_format(libro), workbook_add_format(libro)};
    if (!f.titulo || !f.fecha || !f.dosDecimales)
        comprobar(LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_bold(f.titulo);
    format_set_border(f.titulo, LXW_BORDER_THIN);
    format_set_num_format(f.fecha, kFormatoFecha);
    format_set_num_format(f.dosDecimales, kFormatoDosDecimales);
    return f;
}

// The format a column gives its numbers and dates, and the new values typed into it.
lxw_format* formatoColumna(const Columna& columna, const Formatos& formatos)
{
    if (columna.tipo == Tipo::Fecha)
        return formatos.fecha;
    if (columna.dosDecimales && (columna.tipo == Tipo::Real || columna.tipo == Tipo::Entero))
        return formatos.dosDecimales;
    return nullptr;
}

// What went into the sheet, to be found again in the written file.
struct Escrito {
    qint64 filas = 0;
    qint64 celdas = 0;
};

lxw_error escribirTexto(lxw_worksheet* hoja, lxw_row_t fila, lxw_col_t columna, const QString& texto,
                        lxw_format* formato)
{
    const QByteArray utf8 = texto.toUtf8();
    return worksheet_write_string(hoja, fila, columna, utf8.constData(), formato);
}

// One cell; false when the value is none (no cell is written).
bool escribirCelda(lxw_worksheet* hoja, lxw_row_t fila, lxw_col_t columna, const Valor& valor, lxw_format* formato)
{
    switch (valor.clase) {
    case Valor::Clase::Vacio:
        return false;
    case Valor::Clase::Numero:
        comprobar(worksheet_write_number(hoja, fila, columna, valor.numero, formato));
        return true;
    case Valor::Clase::Fecha: {
        lxw_datetime dia{valor.fecha.year(), valor.fecha.month(), valor.fecha.day(), 0, 0, 0};
        comprobar(worksheet_write_datetime(hoja, fila, columna, &dia, formato));
        return true;
    }
    case Valor::Clase::Texto:
        comprobar(escribirTexto(hoja, fila, columna, valor.texto, nullptr));
        return true;
    }
    return false;
}

void escribirTitulos(lxw_worksheet* hoja, const TablaExportar& tabla, const Formatos& formatos, Escrito& escrito)
{
    if (tabla.columnas.isEmpty())
        return;
    for (qsizetype c = 0; c < tabla.columnas.size(); ++c) {
        const QString& titulo = tabla.columnas.at(c).titulo;
        // An empty title still gets its cell: the border runs along the whole row.
        comprobar(titulo.isEmpty() ? worksheet_write_blank(hoja, 0, lxw_col_t(c), formatos.titulo)
                                   : escribirTexto(hoja, 0, lxw_col_t(c), titulo, formatos.titulo));
    }
    ++escrito.filas;
    escrito.celdas += tabla.columnas.size();
}

// The rows in order, as the constant-memory mode needs them.
void escribirFilas(lxw_worksheet* hoja, const TablaExportar& tabla, const QVector<lxw_format*>& formatos,
                   Escrito& escrito)
{
    for (qsizetype f = 0; f < tabla.filas.size(); ++f) {
        const QVector<QVariant>& fila = tabla.filas.at(f);
        const lxw_row_t numero = lxw_row_t(f + 1);
        qint64 celdas = 0;
        for (qsizetype c = 0; c < fila.size(); ++c) {
            const Valor valor = valorDe(fila.at(c), tabla.columnas.at(c).tipo);
            try {
                celdas += escribirCelda(hoja, numero, lxw_col_t(c), valor, formatos.at(c)) ? 1 : 0;
            } catch (const TolvaError& e) {
                throw TolvaError(QStringLiteral("%1 (%2)").arg(e.texto(), lugarCelda(f, tabla.columnas.at(c))));
            }
        }
        escrito.celdas += celdas;
        escrito.filas += celdas > 0 ? 1 : 0;
    }
}

lxw_worksheet* agregarHoja(lxw_workbook* libro, const QString& nombre)
{
    const QByteArray utf8 = nombre.toUtf8();
    if (nombre.trimmed().isEmpty())
        throw TolvaError(QStringLiteral("La hoja no tiene nombre"));
    comprobar(workbook_validate_sheet_name(libro, utf8.constData()));
    lxw_worksheet* hoja = workbook_add_worksheet(libro, utf8.constData());
    // In constant-memory mode the sheet opens its temporary file here.
    if (!hoja)
        comprobar(LXW_ERROR_CREATING_TMPFILE);
    return hoja;
}

Escrito escribirHoja(lxw_workbook* libro, const TablaExportar& tabla, const QVector<double>& anchos)
{
    lxw_worksheet* hoja = agregarHoja(libro, tabla.hoja);
    const Formatos formatos = crearFormatos(libro);
    QVector<lxw_format*> porColumna;
    porColumna.reserve(tabla.columnas.size());
    for (qsizetype c = 0; c < tabla.columnas.size(); ++c) {
        porColumna << formatoColumna(tabla.columnas.at(c), formatos);
        comprobar(worksheet_set_column(hoja, lxw_col_t(c), lxw_col_t(c), anchos.at(c), porColumna.constLast()));
    }
    Escrito escrito;
    escribirTitulos(hoja, tabla, formatos, escrito);
    escribirFilas(hoja, tabla, porColumna, escrito);
    return escrito;
}

// ---------------------------------------------------------------------------------------
// The written file read back. libxlsxwriter does not check the writes of its own temporary
// files, so a disk that fills up under it can give a well-formed package with rows missing
// and no error: the sheet must hold every row and cell that went in, and end.

class RecuentoHoja {
public:
    void agregar(const char* datos, qsizetype largo)
    {
        pendiente_.append(datos, largo);
        const char* inicio = pendiente_.constData();
        const qsizetype total = pendiente_.size();
        qsizetype i = 0;
        while (i < total) {
            const void* marca = std::memchr(inicio + i, '<', size_t(total - i));
            if (!marca) {
                i = total;
                break;
            }
            i = static_cast<const char*>(marca) - inicio;
            // A tag cut at the end of the piece waits for the next one.
            if (total - i < 5)
                break;
            if (std::memcmp(inicio + i, "<row ", 5) == 0)
                ++filas;
            else if (std::memcmp(inicio + i, "<c ", 3) == 0)
                ++celdas;
            ++i;
        }
        pendiente_.remove(0, i);
        fin_ = largo >= kLargoFin ? QByteArray(datos + largo - kLargoFin, kLargoFin)
                                  : (fin_ + QByteArray(datos, largo)).right(kLargoFin);
    }
    bool terminada() const { return fin_.trimmed().endsWith(kFinHoja); }

    qint64 filas = 0;
    qint64 celdas = 0;

private:
    static constexpr qsizetype kLargoFin = 64;
    QByteArray pendiente_;
    QByteArray fin_;
};

bool xmlCompleto(const QByteArray& xml)
{
    QXmlStreamReader lector(xml);
    while (!lector.atEnd())
        lector.readNext();
    return !lector.hasError();
}

struct CerrarZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct CerrarParte {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Reads one part whole (libzip checks its size and checksum); each piece goes to `recibir`.
template <typename Recibir>
bool leerParte(zip_t* paquete, zip_uint64_t indice, Recibir recibir)
{
    std::unique_ptr<zip_file_t, CerrarParte> parte(zip_fopen_index(paquete, indice, 0));
    if (!parte)
        return false;
    QByteArray trozo(1 << 16, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t leidos = zip_fread(parte.get(), trozo.data(), zip_uint64_t(trozo.size()));
        if (leidos < 0)
            return false;
        if (leidos == 0)
            return true;
        recibir(trozo.constData(), qsizetype(leidos));
    }
}

bool paqueteCompleto(const QString& archivo, const Escrito& escrito)
{
    int error = 0;
    std::unique_ptr<zip_t, CerrarZip> paquete(
        zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!paquete)
        return false;
    bool hayHoja = false;
    const zip_int64_t partes = zip_get_num_entries(paquete.get(), 0);
    for (zip_int64_t i = 0; i < partes; ++i) {
        const char* nombre = zip_get_name(paquete.get(), zip_uint64_t(i), 0);
        if (!nombre)
            return false;
        if (std::strcmp(nombre, kParteHoja) == 0) {
            RecuentoHoja recuento;
            if (!leerParte(paquete.get(), zip_uint64_t(i), [&](const char* d, qsizetype n) { recuento.agregar(d, n); }))
                return false;
            if (!recuento.terminada() || recuento.filas != escrito.filas || recuento.celdas != escrito.celdas)
                return false;
            hayHoja = true;
        } else {
            QByteArray contenido;
            if (!leerParte(paquete.get(), zip_uint64_t(i), [&](const char* d, qsizetype n) { contenido.append(d, n); }))
                return false;
            if (!xmlCompleto(contenido))
                return false;
        }
    }
    return hayHoja;
}

// Writes the workbook into `archivo` (an empty file of ours) and checks it whole.
void armarLibro(const QString& archivo, const TablaExportar& tabla, const QVector<double>& anchos)
{
    const QByteArray nombre = QFile::encodeName(archivo);
    // libxlsxwriter's own temporary files go on the same disk as the workbook, whose room is
    // the one that counts, and not into a /tmp that may be memory.
    QByteArray carpeta = QFile::encodeName(QFileInfo(archivo).absolutePath());
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = carpeta.data();
    Libro libro(workbook_new_opt(nombre.constData(), &opciones));
    if (!libro)
        comprobar(LXW_ERROR_MEMORY_MALLOC_FAILED);
    // A failed write of libxlsxwriter's own files leaves only errno behind, and closing may
    // clear it: the reason is taken after the rows and after the close.
    errno = 0;
    const Escrito escrito = escribirHoja(libro.get(), tabla, anchos);
    const int codigoFilas = errno;
    errno = 0;
    const lxw_error cierre = workbook_close(libro.release());
    const int codigoCierre = errno;
    if (cierre != LXW_NO_ERROR)
        throw TolvaError(Carpetas::motivoEscritura(codigoCierre ? codigoCierre : codigoFilas, motivoLibreria(cierre)));
    if (!paqueteCompleto(archivo, escrito))
        throw TolvaError(Carpetas::motivoEscritura(
            codigoFilas ? codigoFilas : codigoCierre,
            QStringLiteral("El libro quedó incompleto; puede faltar espacio en el disco")));
}

// ---------------------------------------------------------------------------------------
// The file on the disk

void ponerEnDisco(const QString& archivo)
{
    QFile escrito(archivo);
    errno = 0;
    if (!escrito.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !Carpetas::sincronizar(escrito))
        throw TolvaError(Carpetas::motivoEscritura(errno, escrito.errorString()));
}

void escribirEn(const QString& ruta, const TablaExportar& tabla)
{
    const QVector<double> anchos = medir(tabla);
    if (QFileInfo(ruta).isDir())
        throw TolvaError(Carpetas::motivoEscritura(EISDIR));
    Carpetas::escribirCompleto(ruta,
                               [&](const QString& nuevo) {
                                   armarLibro(nuevo, tabla, anchos);
                                   ponerEnDisco(nuevo);
                               },
                               QStringLiteral("No se pudo reemplazar el archivo; si está abierto en otro programa, "
                                              "ciérrelo y vuelva a intentarlo"));
}

} // namespace

Prompts::DialogoArchivo dialogo()
{
    Prompts::DialogoArchivo d;
    d.titulo = QStringLiteral("Exportación a Excel");
    d.filtro = QStringLiteral("Archivos de Excel (*.xlsx)");
    d.extension = QStringLiteral("xlsx");
    d.nombreInicial = QStringLiteral("reporte.xlsx");
    return d;
}

void escribir(const QString& ruta, const TablaExportar& tabla)
{
    try {
        escribirEn(ruta, tabla);
    } catch (const TolvaError& e) {
        throw TolvaError(errorEscribir(ruta, e.texto()));
    }
}

bool exportar(Prompts& prompts, const TablaExportar& tabla)
{
    const QString ruta = prompts.elegirArchivoGuardar(dialogo());
    if (ruta.isEmpty())
        return false;
    const QFileInfo info(ruta);
    if (info.exists() && !info.isDir()
        && !prompts.pregunta(kConfirme,
                             QStringLiteral("El archivo %1 ya existe, desea reemplazarlo?").arg(info.fileName()),
                             Prompts::Icono::Pregunta))
        return false;
    {
        // The closed dialog leaves the screen before the wait.
        if (hayInterfazGrafica())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        CursorEspera espera;
        escribir(ruta, tabla);
    }
    if (prompts.pregunta(kConfirme, QStringLiteral("Exportación finalizada, desea abrir el archivo ahora?"),
                         Prompts::Icono::Pregunta)
        && !prompts.abrirConEscritorio(ruta))
        prompts.mensaje(QStringLiteral("Atención"),
                        QStringLiteral("No se pudo abrir el archivo %1: no hay en este equipo un programa que abra "
                                       "planillas de cálculo.")
                            .arg(QDir::toNativeSeparators(ruta)),
                        Prompts::Icono::Advertencia);
    return true;
}

} // namespace ExportarExcel
