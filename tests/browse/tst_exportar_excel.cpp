/*
 * Tests the spreadsheet export by writing tables through ExportarExcel and reading the workbooks
 * back with leerLibro into a LibroLeido. The cells, column formats and widths read back are then
 * compared with what the table asked for. initTestCase writes the shared report once into
 * reporte_, and the header, cell and order tests all check against that one reading. The prompt
 * tests run ExportarExcel::exportar against a scripted PromptsGuion and check what was asked,
 * written or opened, and that the folder holds nothing extra. The failure tests provoke write
 * errors and require a TolvaError whose text names the file and the reason.
 */
#include "browse/ExportarExcel.h"
#include "data/TolvaError.h"

#include "LibroLeido.h"
#include "support/LimiteArchivos.h"
#include "support/PromptsGuion.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include <functional>
#include <memory>
#include <zip.h>

namespace {

using Columna = TablaExportar::Columna;
using Tipo = Columna::Tipo;

// Builds one column description: by default a text column without the two-decimal format, so only
// the tariff columns pass true.
Columna columna(const QString& titulo, Tipo tipo = Tipo::Texto, bool dosDecimales = false)
{
    Columna c;
    c.titulo = titulo;
    c.tipo = tipo;
    c.dosDecimales = dosDecimales;
    return c;
}

const QString kRaro = QStringLiteral("Dijo \"hola\"; l'ñandú ÁÉ");
const QString kDosLineas = QStringLiteral("dos\nlíneas <b>&amp;</b>");

// A few waybills as the report lists them, in an order that is not the dates' order, with
// gaps, texts that look like numbers and values of another kind than their column.
TablaExportar tablaReporte()
{
    TablaExportar t;
    t.columnas = {columna(QStringLiteral("Fecha de carga"), Tipo::Fecha),
                  columna(QStringLiteral("Número CP")),
                  columna(QStringLiteral("Campaña")),
                  columna(QStringLiteral("Peso Neto kg"), Tipo::Entero),
                  columna(QStringLiteral("Tarifa"), Tipo::Real, true),
                  columna(QStringLiteral("Camión")),
                  columna(QStringLiteral("Titular")),
                  columna(QStringLiteral("Km a recorrer"), Tipo::Entero),
                  columna(QStringLiteral("Tarifa de Referencia"), Tipo::Real, true)};
    // A default QVariant is the null value; celdas expects its cells to be absent from the sheet.
    const QVariant nulo;
    // Row i of this list lands on sheet row i + 2, below the header: the first row fills row 2 and
    // the fifth (the 1899 date) fills row 6. The third row gives its date as ISO text and its
    // weight as text, and the fourth gives a date with a time and a plain int zero.
    t.filas = {
        {QDate(2012, 3, 15), QStringLiteral("553000012345"), QStringLiteral("2011/2012"), qlonglong(28000), 1234.5,
         QStringLiteral("AB123CD"), kRaro, 350, 0.0},
        {nulo, QStringLiteral("553000012346"), QStringLiteral("2012/2013"), nulo, nulo, QStringLiteral("123"),
         QStringLiteral("  con espacios  "), nulo, 1500.25},
        {QStringLiteral("2012-03-16"), QStringLiteral("000012"), QStringLiteral("2011/2012"), QStringLiteral("s/d"),
         -12.5, QString(), kDosLineas, qlonglong(1000000), nulo},
        {QDateTime(QDate(2013, 1, 2), QTime(10, 30)), nulo, nulo, 0, nulo, nulo, nulo, nulo, nulo},
        {QDate(1899, 12, 31), nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo},
    };
    return t;
}

// The day number a spreadsheet stores for a date after February 1900.
QString diaHoja(const QDate& dia)
{
    // Counts days from 30 December 1899, so 1 March 1900 gives 61 and 15 March 2012 gives 40983;
    // celdas compares this text with the stored value of each date cell.
    return QString::number(QDate(1899, 12, 30).daysTo(dia));
}

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    // A missing or unopenable file reads as an empty array, which flujo compares against when
    // there was never a file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribirArchivo(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Checks that every byte was written, so a short write fails the test instead of leaving a
    // truncated old file.
    QCOMPARE(f.write(bytes), bytes.size());
}

QString errorDe(const std::function<void()>& accion)
{
    try {
        // Only TolvaError is caught, and any other exception leaves the test. When nothing is
        // thrown the result is an empty string, which never equals an expected message.
        accion();
    } catch (const TolvaError& e) {
        return e.texto();
    }
    return {};
}

QStringList entradas(const QString& carpeta)
{
    // Hidden and system entries are listed too, so a leftover temporary or dot file from a failed
    // write still shows up when listings are compared.
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The size of the sheet's XML inside a written workbook.
qint64 tamanoHoja(const QString& archivo)
{
    int codigo = 0;
    // Opened read-only; a missing or non-zip file yields a null handle and the -1 below.
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &codigo);
    if (!z)
        return -1;
    zip_stat_t datos;
    // zip_stat reports the entry's uncompressed size, which the "a medias" case compares with the
    // limit.
    const bool ok = zip_stat(z, "xl/worksheets/sheet1.xml", 0, &datos) == 0;
    // zip_discard closes the archive without writing anything back.
    zip_discard(z);
    return ok ? qint64(datos.size) : -1;
}

// A list that compresses well: its sheet is far larger than its file.
TablaExportar tablaRepetida(int filas)
{
    TablaExportar t;
    t.columnas = {columna(QStringLiteral("Fecha de carga"), Tipo::Fecha), columna(QStringLiteral("Titular")),
                  columna(QStringLiteral("Peso Neto kg"), Tipo::Entero), columna(QStringLiteral("Tarifa"), Tipo::Real, true),
                  columna(QStringLiteral("Destino")), columna(QStringLiteral("Chofer"))};
    // Dates cycle over 300 days and weights over 50 values, and every row carries the same texts,
    // so the sheet XML repeats heavily and compresses far below its own size.
    for (int i = 0; i < filas; ++i)
        t.filas.push_back({QDate(2012, 1, 1).addDays(i % 300), QStringLiteral("AGROPECUARIA LOS ALAMOS S.A."), 28000 + i % 50,
                           12.5, QStringLiteral("PUERTO SAN MARTIN"), QStringLiteral("PEREZ JUAN")});
    return t;
}

// The same list with its columns in another order.
TablaExportar conColumnas(const TablaExportar& t, const QVector<int>& orden)
{
    TablaExportar r;
    // orden holds indices into the original columns, and each position of the result takes that
    // column's title, type and format. The loop below moves each row's values the same way, so {4,
    // ..., 0} puts Tarifa first and the date last.
    for (int c : orden)
        r.columnas << t.columnas.at(c);
    for (const auto& fila : t.filas) {
        QVector<QVariant> nueva;
        for (int c : orden)
            nueva << fila.at(c);
        r.filas << nueva;
    }
    return r;
}

} // namespace

class TestExportarExcel : public QObject {
    Q_OBJECT

    QTemporaryDir carpeta_;
    // The reading of tablaReporte that initTestCase writes once; encabezado, celdas, orden and
    // flujo use it as the reference.
    LibroLeido reporte_;

    // Writes the table into the test's temporary folder and reads it back. A read error is only
    // logged, so it shows up later as an empty or mismatched book in the caller's checks. A write
    // error propagates as a TolvaError.
    LibroLeido escribirYLeer(const TablaExportar& tabla, const QString& nombre)
    {
        const QString ruta = carpeta_.filePath(nombre);
        ExportarExcel::escribir(ruta, tabla);
        QString error;
        const LibroLeido libro = leerLibro(ruta, &error);
        if (!error.isEmpty())
            qWarning() << ruta << error;
        return libro;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(carpeta_.isValid());
        reporte_ = escribirYLeer(tablaReporte(), QStringLiteral("reporte.xlsx"));
        // An empty reading means the shared reference is unusable, and every later comparison
        // would run against nothing.
        QVERIFY(!reporte_.celdas.isEmpty());
    }

    void dialogoGuardar()
    {
        const Prompts::DialogoArchivo d = ExportarExcel::dialogo();
        QCOMPARE(d.titulo, QStringLiteral("Exportación a Excel"));
        QCOMPARE(d.filtro, QStringLiteral("Archivos de Excel (*.xlsx)"));
        QCOMPARE(d.extension, QStringLiteral("xlsx"));
        QCOMPARE(d.nombreInicial, QStringLiteral("reporte.xlsx"));
    }

    // The sheet's name, the titles in the given order, bold and framed, and the formats the
    // date and tariff columns give to what is typed into them later.
    void encabezado()
    {
        QCOMPARE(reporte_.hoja, QStringLiteral("Cartas de porte"));
        QStringList titulos;
        for (const Columna& c : tablaReporte().columnas)
            titulos << c.titulo;
        QCOMPARE(reporte_.fila(1), titulos);
        for (int c = 1; c <= titulos.size(); ++c) {
            // letraColumna turns the 1-based column index into its reference letters, so column 1
            // with row 1 gives "A1".
            const LibroLeido::Celda celda = reporte_.celdas.value(letraColumna(c) + QLatin1Char('1'));
            QCOMPARE(celda.tipo, QStringLiteral("texto"));
            QVERIFY2(celda.negrita && celda.bordes, qPrintable(celda.valor));
        }
        // A data cell must carry neither bold nor borders, so the header style does not spill into
        // the body.
        QVERIFY(!reporte_.celdas.value(QStringLiteral("B2")).negrita);
        QVERIFY(!reporte_.celdas.value(QStringLiteral("B2")).bordes);
        // formatosColumna is keyed by 1-based column. Column 1 is the date, 5 and 9 are the two
        // tariff columns marked dosDecimales, and 4, an integer column, keeps General.
        QCOMPARE(reporte_.formatosColumna.value(1), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(reporte_.formatosColumna.value(5), QStringLiteral("#,##0.00"));
        QCOMPARE(reporte_.formatosColumna.value(9), QStringLiteral("#,##0.00"));
        QCOMPARE(reporte_.formatosColumna.value(4), QStringLiteral("General"));
        // The header plus the five rows of tablaReporte.
        QCOMPARE(reporte_.ultimaFila(), 6);
    }

    void celdas_data()
    {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("formato");
        const QString fecha = QStringLiteral("dd/mm/yyyy");
        const QString general = QStringLiteral("General");
        const QString dos = QStringLiteral("#,##0.00");
        QTest::newRow("fecha") << "A2" << "numero" << diaHoja(QDate(2012, 3, 15)) << fecha;
        // An empty tipo means the cell must be absent; A3 comes from a null date.
        QTest::newRow("sin fecha") << "A3" << "" << "" << "";
        QTest::newRow("fecha en texto ISO") << "A4" << "numero" << diaHoja(QDate(2012, 3, 16)) << fecha;
        QTest::newRow("fecha y hora") << "A5" << "numero" << diaHoja(QDate(2013, 1, 2)) << fecha;
        // A date before 1900 has no day number, so it is expected as day/month/year text while the
        // column still carries the date format.
        QTest::newRow("fecha anterior a 1900") << "A6" << "texto" << "31/12/1899" << fecha;
        QTest::newRow("número de carta") << "B2" << "texto" << "553000012345" << general;
        QTest::newRow("ceros a la izquierda") << "B4" << "texto" << "000012" << general;
        QTest::newRow("campaña") << "C2" << "texto" << "2011/2012" << general;
        QTest::newRow("entero") << "D2" << "numero" << "28000" << general;
        QTest::newRow("entero nulo") << "D3" << "" << "" << "";
        QTest::newRow("texto en columna entera") << "D4" << "texto" << "s/d" << general;
        QTest::newRow("cero") << "D5" << "numero" << "0" << general;
        QTest::newRow("tarifa") << "E2" << "numero" << "1234.5" << dos;
        QTest::newRow("tarifa nula") << "E3" << "" << "" << "";
        QTest::newRow("tarifa negativa") << "E4" << "numero" << "-12.5" << dos;
        QTest::newRow("patente numérica") << "F3" << "texto" << "123" << general;
        // The empty QString of the third row is written as no cell, like a null.
        QTest::newRow("texto vacío") << "F4" << "" << "" << "";
        QTest::newRow("comillas, apóstrofo, acentos, punto y coma") << "G2" << "texto" << kRaro << general;
        QTest::newRow("espacios a los lados") << "G3" << "texto" << "  con espacios  " << general;
        QTest::newRow("dos líneas y marcas") << "G4" << "texto" << kDosLineas << general;
        QTest::newRow("millón") << "H4" << "numero" << "1000000" << general;
        QTest::newRow("tarifa cero") << "I2" << "numero" << "0" << dos;
        QTest::newRow("tarifa de referencia") << "I3" << "numero" << "1500.25" << dos;
    }
    void celdas()
    {
        QFETCH(QString, referencia);
        QFETCH(QString, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, formato);
        // An absent cell reads as a default Celda; the rows whose tipo, valor and formato are
        // empty expect that Celda's empty fields.
        QCOMPARE(reporte_.celdas.contains(referencia), !tipo.isEmpty());
        const LibroLeido::Celda celda = reporte_.celdas.value(referencia);
        QCOMPARE(celda.tipo, tipo);
        QCOMPARE(celda.valor, valor);
        QCOMPARE(celda.formato, formato);
    }

    // The sheet follows the order it is given: a moved column carries its values and formats,
    // rows stay in their order.
    void orden_data()
    {
        QTest::addColumn<QVector<int>>("columnas");
        QTest::addColumn<bool>("filasAlReves");
        // The first row moves Tarifa to the front and the date to the end; the second keeps the
        // columns and reverses the rows.
        QTest::newRow("columnas movidas") << QVector<int>{4, 1, 2, 3, 5, 6, 7, 8, 0} << false;
        QTest::newRow("filas al revés") << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << true;
    }
    void orden()
    {
        QFETCH(QVector<int>, columnas);
        QFETCH(bool, filasAlReves);
        TablaExportar tabla = conColumnas(tablaReporte(), columnas);
        if (filasAlReves)
            std::reverse(tabla.filas.begin(), tabla.filas.end());
        const LibroLeido libro = escribirYLeer(tabla, QStringLiteral("orden.xlsx"));
        const int filas = int(tabla.filas.size());
        QCOMPARE(libro.ultimaFila(), filas + 1);
        for (int c = 0; c < columnas.size(); ++c) {
            const QString nueva = letraColumna(c + 1);
            const QString original = letraColumna(columnas.at(c) + 1);
            // A column's format must follow the column to its new position.
            QCOMPARE(libro.formatosColumna.value(c + 1), reporte_.formatosColumna.value(columnas.at(c) + 1));
            for (int f = 0; f <= filas; ++f) {
                // The header stays at row 1. With reversed rows, sheet row f+1 holds original row
                // filas+1-f, so with five rows sheet row 2 is compared with reference row 6.
                const int filaOriginal = f == 0 || !filasAlReves ? f : filas + 1 - f;
                const LibroLeido::Celda a = libro.celdas.value(nueva + QString::number(f + 1));
                const LibroLeido::Celda b = reporte_.celdas.value(original + QString::number(filaOriginal + 1));
                QVERIFY2(a.tipo == b.tipo && a.valor == b.valor && a.formato == b.formato,
                         qPrintable(QStringLiteral("%1%2: %3 %4 %5").arg(nueva).arg(f + 1).arg(a.tipo, a.valor, a.formato)));
            }
        }
    }

    void listaVacia()
    {
        TablaExportar tabla = tablaReporte();
        tabla.filas.clear();
        const LibroLeido libro = escribirYLeer(tabla, QStringLiteral("vacia.xlsx"));
        // With no rows only the header is written, and it still holds every title.
        QCOMPARE(libro.ultimaFila(), 1);
        QCOMPARE(libro.fila(1).size(), tabla.columnas.size());
    }

    // Widths fit the longest value or the title, and a very long text is capped.
    void anchos_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("maximo");
        QTest::newRow("texto corto") << "Tipo" << int(Tipo::Texto) << QVariant(QStringLiteral("ab")) << 4.0 << 10.0;
        QTest::newRow("texto mediano") << "Tipo" << int(Tipo::Texto) << QVariant(QString(30, QLatin1Char('x'))) << 30.0 << 40.0;
        // The 500-character text must be capped: the width reaches at least 40 but stays at most
        // 100.
        QTest::newRow("texto larguísimo") << "Tipo" << int(Tipo::Texto) << QVariant(QString(500, QLatin1Char('x'))) << 40.0 << 100.0;
        QTest::newRow("línea más larga") << "Tipo" << int(Tipo::Texto)
                                         << QVariant(QStringLiteral("corta\n") + QString(30, QLatin1Char('y'))) << 30.0 << 40.0;
        QTest::newRow("título largo") << "Lugar de destino Localidad" << int(Tipo::Texto) << QVariant(QStringLiteral("x"))
                                      << 26.0 << 40.0;
        QTest::newRow("fecha") << "F" << int(Tipo::Fecha) << QVariant(QDate(2012, 3, 15)) << 10.0 << 16.0;
        QTest::newRow("tarifa") << "T" << int(Tipo::Real) << QVariant(1234567.5) << 12.0 << 20.0;
    }
    void anchos()
    {
        QFETCH(QString, titulo);
        QFETCH(int, tipo);
        QFETCH(QVariant, valor);
        QFETCH(double, minimo);
        QFETCH(double, maximo);
        TablaExportar tabla;
        // Only Real columns get the two-decimal format; the second column gives the row a second
        // value so the row matches the column count.
        tabla.columnas = {columna(titulo, Tipo(tipo), tipo == int(Tipo::Real)), columna(QStringLiteral("Otra"))};
        tabla.filas = {{valor, QStringLiteral("z")}};
        const LibroLeido libro = escribirYLeer(tabla, QStringLiteral("anchos.xlsx"));
        // anchos is keyed by 1-based column, so this is the width of the column under test.
        const double ancho = libro.anchos.value(1);
        QVERIFY2(ancho >= minimo && ancho <= maximo, qPrintable(QString::number(ancho)));
    }

    // The whole flow through the prompts: what is asked, what is written, what is opened.
    void flujo_data()
    {
        QTest::addColumn<QString>("elegido");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<QList<bool>>("aperturas");
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<bool>("escrito");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<bool>("abierto");
        const QString reemplazar = QStringLiteral("El archivo reporte.xlsx ya existe, desea reemplazarlo?");
        const QString finalizada = QStringLiteral("Exportación finalizada, desea abrir el archivo ahora?");
        // An empty elegido scripts a cancelled save dialog: nothing is asked, written or opened,
        // and the old file stays.
        QTest::newRow("cancelar") << "" << true << QList<bool>{} << QList<bool>{} << false << false << QStringList{} << false;
        QTest::newRow("no reemplazar") << "reporte.xlsx" << true << QList<bool>{false} << QList<bool>{} << false << false
                                       << QStringList{reemplazar} << false;
        QTest::newRow("reemplazar sin abrir") << "reporte.xlsx" << true << QList<bool>{true, false} << QList<bool>{} << true
                                              << true << QStringList{reemplazar, finalizada} << false;
        // With no file in place the replace question is skipped, so the single yes answers the
        // completion question and the one scripted opening succeeds.
        QTest::newRow("nuevo y abrir") << "reporte.xlsx" << false << QList<bool>{true} << QList<bool>{true} << true << true
                                       << QStringList{finalizada} << true;
        // The opening fails, so the warning follows the completion question; flujo fills its %1
        // with the native form of the path.
        QTest::newRow("sin programa para abrirlo")
            << "reporte.xlsx" << false << QList<bool>{true} << QList<bool>{false} << true << true
            << QStringList{finalizada, QStringLiteral("No se pudo abrir el archivo %1: no hay en este equipo un programa "
                                                      "que abra planillas de cálculo.")}
            << true;
    }
    void flujo()
    {
        QFETCH(QString, elegido);
        QFETCH(bool, existe);
        QFETCH(QList<bool>, respuestas);
        QFETCH(QList<bool>, aperturas);
        QFETCH(bool, resultado);
        QFETCH(bool, escrito);
        QFETCH(QStringList, textos);
        QFETCH(bool, abierto);
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("reporte.xlsx"));
        const QByteArray anterior("el libro anterior");
        if (existe)
            escribirArchivo(ruta, anterior);
        PromptsGuion p;
        // Each entry of archivosGuardar is a path the scripted save dialog returns; leaving the
        // list empty plays a cancel.
        if (!elegido.isEmpty())
            p.archivosGuardar << carpeta.filePath(elegido);
        p.respuestas = respuestas;
        p.aperturas = aperturas;

        // The return value says whether the workbook was written.
        QCOMPARE(ExportarExcel::exportar(p, tablaReporte()), resultado);

        // Every case shows the save dialog exactly once, with the title and initial name that
        // dialogo builds.
        QCOMPARE(p.dialogos.size(), 1);
        QCOMPARE(p.dialogos.at(0).titulo, ExportarExcel::dialogo().titulo);
        QCOMPARE(p.dialogos.at(0).nombreInicial, ExportarExcel::dialogo().nombreInicial);
        if (textos.size() > 1 && textos.last().startsWith(QLatin1String("No se pudo abrir")))
            textos.last() = textos.last().arg(QDir::toNativeSeparators(ruta));
        QCOMPARE(p.textos(), textos);
        for (const PromptsGuion::Registro& r : p.registros) {
            // Prompts are classed by their text. A question ends in '?' and must be asked as a
            // question titled "Confirme" with the question icon; every other prompt is a warning
            // titled "Atención".
            const bool pregunta = r.texto.endsWith(QLatin1Char('?'));
            QCOMPARE(r.pregunta, pregunta);
            QCOMPARE(r.titulo, pregunta ? QStringLiteral("Confirme") : QStringLiteral("Atención"));
            QCOMPARE(r.icono, pregunta ? Prompts::Icono::Pregunta : Prompts::Icono::Advertencia);
        }
        // sinRespuesta must stay zero in every case.
        QCOMPARE(p.sinRespuesta, 0);
        QCOMPARE(p.abiertos, abierto ? QStringList{ruta} : QStringList{});
        if (escrito) {
            QString error;
            // A written file must read back without error and with the same header as the
            // reference.
            QCOMPARE(leerLibro(ruta, &error).fila(1), reporte_.fila(1));
            QCOMPARE(error, QString());
        } else {
            // Without a write, the file keeps its old bytes, or stays missing when there was none.
            QCOMPARE(leer(ruta), existe ? anterior : QByteArray());
        }
        // The folder holds only the target file, and only when it existed or was written, so no
        // temporary file is left behind.
        QCOMPARE(entradas(carpeta.path()), existe || escrito ? QStringList{QStringLiteral("reporte.xlsx")} : QStringList{});
    }

    // A file that cannot be written: the reason names the file, the old file stays byte for
    // byte, nothing else is left in the folder and the completion question is not asked.
    void fallas_data()
    {
        QTest::addColumn<QString>("relativo");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        // The relative path runs through two folders that do not exist; the end of fallas checks
        // that they were not created.
        QTest::newRow("carpeta inexistente") << "no/existe/reporte.xlsx" << "" << "La carpeta no existe";
        QTest::newRow("disco lleno") << "salida/reporte.xlsx" << "lleno" << "El archivo supera el tamaño máximo permitido";
        // The library's own temporary files fill up while the compressed workbook would fit.
        QTest::newRow("disco lleno a medias") << "salida/reporte.xlsx" << "a medias"
                                              << "El archivo supera el tamaño máximo permitido";
        QTest::newRow("una carpeta con ese nombre") << "salida/reporte.xlsx" << "carpeta" << "Ya hay una carpeta con ese nombre";
        // Root ignores the owner's permission bits, so this case cannot fail there and is left
        // out.
        if (geteuid() != 0)
            QTest::newRow("carpeta sin permiso") << "salida/reporte.xlsx" << "permiso" << "No tiene permiso para escribir allí";
    }
    void fallas()
    {
        QFETCH(QString, relativo);
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        QTemporaryDir afuera;
        const QString salida = afuera.filePath(QStringLiteral("salida"));
        QVERIFY(QDir().mkpath(salida));
        const QString ruta = afuera.filePath(relativo);
        const QByteArray anterior("el libro anterior");
        // "carpeta" puts a folder where the file should go; the other named cases start from an
        // old file with known bytes.
        if (caso == QLatin1String("carpeta"))
            QVERIFY(QDir().mkpath(ruta));
        else if (!caso.isEmpty())
            escribirArchivo(ruta, anterior);
        TablaExportar tabla = tablaReporte();
        // The byte limit for the "a medias" case.
        constexpr rlim_t kLimiteAMedias = 400 * 1024;
        if (caso == QLatin1String("a medias")) {
            // A trial export of 4000 repeated rows first proves the case is meaningful: the
            // finished file is below the limit while its uncompressed sheet is above it. The trial
            // file lives outside salida and is removed, so it does not disturb the folder
            // comparison.
            tabla = tablaRepetida(4000);
            const QString prueba = afuera.filePath(QStringLiteral("prueba.xlsx"));
            ExportarExcel::escribir(prueba, tabla);
            QVERIFY(QFileInfo(prueba).size() < qint64(kLimiteAMedias));
            QVERIFY(tamanoHoja(prueba) > qint64(kLimiteAMedias));
            QVERIFY(QFile::remove(prueba));
        }
        // Taken before the permission change, while the listing can still be read.
        const QStringList antes = entradas(salida);
        if (caso == QLatin1String("permiso"))
            QFile::setPermissions(salida, QFile::ReadOwner | QFile::ExeOwner);
        PromptsGuion p;
        p.archivosGuardar << ruta;
        // Two yes answers cover the replace question and any later one, so an export that did not
        // fail would reach the completion question checked below.
        p.respuestas = {true, true};
        QString error;
        {
            // The limit object lives only in this block, so whatever it restricts applies to the
            // export alone; 4096 bytes is too small for the workbook.
            std::unique_ptr<LimiteArchivos> limite;
            if (caso == QLatin1String("lleno"))
                limite = std::make_unique<LimiteArchivos>(4096);
            else if (caso == QLatin1String("a medias"))
                limite = std::make_unique<LimiteArchivos>(kLimiteAMedias);
            error = errorDe([&] { ExportarExcel::exportar(p, tabla); });
        }
        // Restores write permission before the checks, so QTemporaryDir can remove the folder even
        // when a check fails.
        QFile::setPermissions(salida, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(error, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, motivo));
        QCOMPARE(entradas(salida), antes);
        // Only these cases had an old file at the path, and it must match the old bytes exactly.
        if (caso == QLatin1String("lleno") || caso == QLatin1String("a medias") || caso == QLatin1String("permiso"))
            QCOMPARE(leer(ruta), anterior);
        for (const QString& texto : p.textos())
            QVERIFY2(!texto.startsWith(QLatin1String("Exportación finalizada")), qPrintable(texto));
        // The export must not create the missing folders of the first case.
        QVERIFY(!QFileInfo::exists(afuera.filePath(QStringLiteral("no"))));
    }

    // Writing over an old file replaces it whole and keeps its permissions.
    void reemplaza()
    {
        QTemporaryDir afuera;
        // A name with quotes, an Ñ, a semicolon and an apostrophe checks that the path reaches the
        // file system unchanged.
        const QString ruta = afuera.filePath(QStringLiteral("reporte \"Ñ\"; 'x'.xlsx"));
        escribirArchivo(ruta, "viejo");
        const auto permisos = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(ruta, permisos));
        ExportarExcel::escribir(ruta, tablaReporte());
        // A zip archive starts with "PK", so the old text has been replaced by a workbook.
        QVERIFY(leer(ruta).startsWith("PK"));
        // QFile::permissions also reports the current user's bits; masking them out leaves the
        // owner and group bits to compare with what was set.
        QCOMPARE(QFile::permissions(ruta) & ~(QFile::ReadUser | QFile::WriteUser), permisos);
        // No temporary file or backup stays next to the replaced file.
        QCOMPARE(entradas(afuera.path()), QStringList{QFileInfo(ruta).fileName()});
    }

    // A list the workbook cannot hold as it is fails before anything is written.
    void rechazos_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("texto más largo que una celda") << 0 << "El texto de la fila 2, columna \"Titular\", tiene 40000 "
                                                              "caracteres y una celda admite 32767";
        QTest::newRow("fila incompleta") << 1 << "La fila 3 tiene 2 valores para 9 columnas";
        QTest::newRow("nombre de hoja inválido") << 2 << "El nombre de la hoja no puede llevar [ ] : * ? / \\";
    }
    void rechazos()
    {
        QFETCH(int, caso);
        QFETCH(QString, motivo);
        TablaExportar tabla = tablaReporte();
        // filas[0][6] is the Titular column of sheet row 2, made longer than the 32767 characters
        // a cell holds.
        if (caso == 0)
            tabla.filas[0][6] = QString(40000, QLatin1Char('a'));
        else if (caso == 1)
            tabla.filas[1] = {QVariant(), QVariant()};
        else
            tabla.hoja = QStringLiteral("Cartas/porte");
        QTemporaryDir afuera;
        const QString ruta = afuera.filePath(QStringLiteral("reporte.xlsx"));
        QCOMPARE(errorDe([&] { ExportarExcel::escribir(ruta, tabla); }),
                 QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, motivo));
        // The rejection comes before any file, temporary or final, is created.
        QCOMPARE(entradas(afuera.path()), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestExportarExcel)
#include "tst_exportar_excel.moc"
