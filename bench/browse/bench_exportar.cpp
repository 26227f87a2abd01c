// The report's spreadsheet: ExportarExcel::escribir on a list of the usual size, timed against
// a bare program path that writes the same cells with libxlsxwriter alone (the same
// constant-memory mode, the date format only, no widths, no check of the written file) in the
// same run. Prints the seconds of each round (wall clock and processor), the best of each,
// their ratios and the process's resident memory before and at its peak during each write.
//
//   bench_exportar [--filas N] [--rondas N] [CARPETA]
//
// The workbooks go into CARPETA (a temporary folder by default) and are removed at the end.
#include "browse/ExportarExcel.h"
#include "data/TolvaError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <functional>

namespace {

using Columna = TablaExportar::Columna;
using Tipo = Columna::Tipo;

// The report's 37 columns with their kinds, in the grid's initial order.
QVector<Columna> columnasReporte()
{
    // The 37 headings are 1 date, 16 texts, 5 integers, 2 freight texts, 2 rates and 11 texts.
    // filaReporte must give its values in exactly this order, because both writers pair a row's
    // value with the column at the same index.
    const QStringList textos1 = {"Número CP", "CTG", "Titular", "Campaña", "Grano/Especie", "Tipo", "Contrato",
                                 "Establecimiento", "Procedencia", "Procedencia Localidad", "Procedencia Provincia",
                                 "Lugar de destino", "Lugar de destino Localidad", "Lugar de destino Provincia",
                                 "Carga pesada en destino", "Declaración de calidad"};
    const QStringList enteros = {"Kgs estimados", "Peso Bruto kg", "Peso Tara kg", "Peso Neto kg", "Km a recorrer"};
    const QStringList textos2 = {"Camión", "Acoplado", "Intermediario", "Remitente Comercial", "Corredor",
                                 "Representante/Entregador", "Destinatario", "Destino", "Transportista", "Chofer",
                                 "Pagador Flete"};
    // The third member is true only for the two rate columns; ExportarExcel::escribir sees it,
    // while escribirSolo ignores it.
    QVector<Columna> c;
    c.push_back({QStringLiteral("Fecha de carga"), Tipo::Fecha, false});
    for (const QString& t : textos1)
        c.push_back({t, Tipo::Texto, false});
    for (const QString& t : enteros)
        c.push_back({t, Tipo::Entero, false});
    c.push_back({QStringLiteral("Flete pagado"), Tipo::Texto, false});
    c.push_back({QStringLiteral("Flete a pagar"), Tipo::Texto, false});
    c.push_back({QStringLiteral("Tarifa"), Tipo::Real, true});
    c.push_back({QStringLiteral("Tarifa de Referencia"), Tipo::Real, true});
    for (const QString& t : textos2)
        c.push_back({t, Tipo::Texto, false});
    return c;
}

// Names from pools of the sizes the master tables have, as a report query returns them.
QString nombre(const char* base, int i, int cuantos)
{
    // The index wraps at cuantos, so only cuantos distinct strings repeat down the list. For
    // example, nombre("PUERTO", 45, 30) gives "PUERTO 15 S.A."; cuantos must not be zero.
    return QStringLiteral("%1 %2 S.A.").arg(QLatin1String(base)).arg(i % cuantos);
}

// Builds one row of 37 values, deterministic in i, so every round and both writers see the same
// cells.
QVector<QVariant> filaReporte(int i)
{
    QVector<QVariant> f;
    f.reserve(37);
    // Every 97th row (0, 97, 194, …) has no date, which leaves an empty cell. The others count
    // from 2011-01-01, wrapping every 900 days; for example, i = 100 gives 2011-04-11.
    f << (i % 97 == 0 ? QVariant() : QVariant(QDate(2011, 1, 1).addDays(i % 900)));
    // The CTG arithmetic is done in long long because i * 7919 passes the int range on long lists.
    // The campaign of i = 5 is "2011/2012".
    f << QStringLiteral("5530%1").arg(10000000 + i) << QString::number(20000000000LL + i * 7919LL)
      << nombre("AGROPECUARIA", i, 50) << QStringLiteral("%1/%2").arg(2010 + i % 4).arg(2011 + i % 4)
      << QStringLiteral("SOJA") << QStringLiteral("GRADO %1").arg(i % 3) << QStringLiteral("C-%1").arg(i % 1000)
      << QStringLiteral("ESTANCIA LA %1").arg(i % 200) << QStringLiteral("RUTA %1 KM %2").arg(i % 40).arg(i % 300)
      << QStringLiteral("LOCALIDAD %1").arg(i % 400) << QStringLiteral("BUENOS AIRES")
      << nombre("PUERTO", i, 30) << QStringLiteral("LOCALIDAD %1").arg(i % 90) << QStringLiteral("SANTA FE")
      << (i % 2 ? QStringLiteral("Sí") : QStringLiteral("No")) << (i % 5 ? QStringLiteral("Conforme") : QStringLiteral("Condicional"));
    // Gross runs 40000–48999 and tare 14000–15999, so the net weight is always between 24001 and
    // 34999.
    const int bruto = 40000 + i % 9000;
    const int tara = 14000 + i % 2000;
    // Estimated kilograms are 30000 on rows divisible by 3 and 0 elsewhere.
    f << QVariant(qlonglong(i % 3 ? 0 : 30000)) << QVariant(qlonglong(bruto)) << QVariant(qlonglong(tara))
      << QVariant(qlonglong(bruto - tara)) << QVariant(qlonglong(50 + i % 700));
    // "Flete a pagar" is an empty string, and both writers leave it blank. The rate is missing on
    // every 11th row; otherwise it is 350 plus a quarter of i % 400, so i = 13 gives 353.25. The
    // reference rate is constant.
    f << QStringLiteral("X") << QString() << (i % 11 ? QVariant(350.0 + (i % 400) / 4.0) : QVariant()) << QVariant(410.25);
    f << QStringLiteral("AB%1CD").arg(100 + i % 900) << QStringLiteral("AC%1DE").arg(100 + i % 900)
      << nombre("INTERMEDIARIO", i, 60) << nombre("REMITENTE", i, 60) << nombre("CORREDOR", i, 20)
      << nombre("ENTREGADOR", i, 20) << nombre("DESTINATARIO", i, 40) << nombre("DESTINO", i, 40)
      << nombre("TRANSPORTES", i, 300) << QStringLiteral("CHOFER %1").arg(i % 800) << nombre("PAGADOR", i, 30);
    return f;
}

// The whole list is built before any timing, so building it never counts in a round.
TablaExportar tablaReporte(int filas)
{
    TablaExportar t;
    t.columnas = columnasReporte();
    t.filas.reserve(filas);
    for (int i = 0; i < filas; ++i)
        t.filas << filaReporte(i);
    return t;
}

// The same cells with libxlsxwriter alone.
void escribirSolo(const QString& ruta, const TablaExportar& t)
{
    // The temporary files go next to the workbook. The folder's bytes stay in this local for the
    // whole function because opciones.tmpdir points into them.
    QByteArray carpeta = QFile::encodeName(QFileInfo(ruta).absolutePath());
    lxw_workbook_options opciones{};
    // In libxlsxwriter's constant-memory mode, rows must be written in ascending order. The loops
    // below go row by row and column by column, left to right.
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = carpeta.data();
    lxw_workbook* libro = workbook_new_opt(QFile::encodeName(ruta).constData(), &opciones);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Cartas de porte");
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    // Row 0 holds the headings, so data row f goes to sheet row f + 1.
    for (qsizetype c = 0; c < t.columnas.size(); ++c)
        worksheet_write_string(hoja, 0, lxw_col_t(c), t.columnas.at(c).titulo.toUtf8().constData(), nullptr);
    for (qsizetype f = 0; f < t.filas.size(); ++f) {
        const lxw_row_t fila = lxw_row_t(f + 1);
        for (qsizetype c = 0; c < t.columnas.size(); ++c) {
            const QVariant& v = t.filas.at(f).at(c);
            // Null values leave the cell unwritten rather than writing a blank.
            if (v.isNull())
                continue;
            switch (t.columnas.at(c).tipo) {
            case Tipo::Fecha: {
                const QDate d = v.toDate();
                // The time of day is zero, and the date format makes the number show as
                // dd/mm/yyyy.
                lxw_datetime dia{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(hoja, fila, lxw_col_t(c), &dia, fecha);
                break;
            }
            case Tipo::Entero:
            case Tipo::Real:
                // Integers and reals are both written as doubles; for example, qlonglong 30000
                // becomes 30000.0.
                worksheet_write_number(hoja, fila, lxw_col_t(c), v.toDouble(), nullptr);
                break;
            case Tipo::Texto: {
                const QByteArray texto = v.toString().toUtf8();
                // Empty texts are skipped so that they do not become empty string cells.
                if (!texto.isEmpty())
                    worksheet_write_string(hoja, fila, lxw_col_t(c), texto.constData(), nullptr);
                break;
            }
            }
        }
    }
    // The file is only written at close. A failure ends the whole process with status 1, so no
    // round is measured on a missing file.
    if (workbook_close(libro) != LXW_NO_ERROR) {
        QTextStream(stderr) << "libxlsxwriter no pudo escribir " << ruta << Qt::endl;
        std::exit(1);
    }
}

// The process's peak resident memory in KiB, and its reset to the current size (Linux).
qint64 picoMemoria()
{
    // The line reads like "VmHWM:   123456 kB". Dropping the six-character label, trimming and
    // taking the first space-separated token gives 123456. The function returns -1 when the file
    // or the line is absent.
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Same parsing as picoMemoria, on the VmRSS line (current resident size).
qint64 memoriaActual()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith("VmRSS:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// If the file cannot be opened, nothing happens, and the later peak then covers the process's
// whole life so far.
void reiniciarPico()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Seconds of processor time of this process (user and system): on a busy machine the wall
// clock also counts the other programs.
double segundosProcesador()
{
    // ru_utime and ru_stime are added up; 1 s and 250000 µs count as 1.25.
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(uso.ru_utime) + s(uso.ru_stime);
}

// Both times start at 1e300 and the peak at 0, so the first mejor against a default-built Medida
// always keeps the measured round.
struct Medida {
    double segundos = 1e300;
    double procesador = 1e300;
    qint64 antes = 0;     // resident KiB before the round
    qint64 pico = 0;      // the peak resident KiB during the round
    qint64 bytes = 0;
};

// The old file is removed first, so the size read at the end is this round's file. The peak is
// reset before the resident size is read, so antes and pico refer to the same round. The processor
// time is taken before the clock starts and after it is read, which keeps the timer out of neither
// figure.
Medida medir(const std::function<void()>& trabajo, const QString& ruta)
{
    QFile::remove(ruta);
    reiniciarPico();
    const qint64 antes = memoriaActual();
    QElapsedTimer reloj;
    const double procesador = segundosProcesador();
    reloj.start();
    trabajo();
    Medida m;
    // nsecsElapsed is converted to seconds; 2 500 000 000 ns gives 2.50 s.
    m.segundos = double(reloj.nsecsElapsed()) / 1e9;
    m.procesador = segundosProcesador() - procesador;
    m.antes = antes;
    m.pico = picoMemoria();
    m.bytes = QFileInfo(ruta).size();
    return m;
}

// Both times are printed with two decimals.
QString cifras(const Medida& m)
{
    return QStringLiteral("%1 s (%2 s de procesador)").arg(m.segundos, 0, 'f', 2).arg(m.procesador, 0, 'f', 2);
}

// Integer division truncates: 1500 KiB shows as 1 MiB, and the -1 of an unreadable status file
// shows as 0.
QString memoria(const Medida& m)
{
    return QStringLiteral("memoria residente %1 MiB antes, pico de las rondas %2 MiB").arg(m.antes / 1024).arg(m.pico / 1024);
}

// The record of the round with the shorter wall time is kept, including its antes and bytes.
// Processor time is the smaller of the two and the peak the larger, so the three figures can come
// from different rounds. On a tie, a is kept.
Medida mejor(const Medida& a, const Medida& b)
{
    Medida m = b.segundos < a.segundos ? b : a;
    m.procesador = std::min(a.procesador, b.procesador);
    m.pico = std::max(a.pico, b.pico);
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The defaults are 60000 rows and 3 rounds.
    int filas = 60000;
    int rondas = 3;
    QString carpeta;
    for (int i = 0; i < args.size(); ++i) {
        // A value that is not a number gives 0 rows, while rounds never drop below 1. Any other
        // argument, including a trailing flag with no value, is taken as the folder, and the last
        // one wins.
        if (args.at(i) == QLatin1String("--filas") && i + 1 < args.size())
            filas = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--rondas") && i + 1 < args.size())
            rondas = std::max(1, args.at(++i).toInt());
        else
            carpeta = args.at(i);
    }
    // The temporary folder is made in every case and deleted with its contents when main returns.
    QTemporaryDir temporal;
    if (carpeta.isEmpty())
        carpeta = temporal.path();
    QTextStream out(stdout);
    QElapsedTimer reloj;
    reloj.start();
    // Build time and resident size are shown apart from the rounds, so the list's own memory is
    // visible in every "antes".
    const TablaExportar tabla = tablaReporte(filas);
    out << "lista: " << filas << " filas x " << tabla.columnas.size() << " columnas, armada en "
        << QString::number(double(reloj.elapsed()) / 1000, 'f', 2) << " s, memoria residente "
        << memoriaActual() / 1024 << " MiB" << Qt::endl;

    const QString rutaTolva = QDir(carpeta).filePath(QStringLiteral("tolva.xlsx"));
    const QString rutaSola = QDir(carpeta).filePath(QStringLiteral("solo.xlsx"));
    Medida mejorTolva, mejorSola;
    for (int r = 1; r <= rondas; ++r) {
        // Each goes first in every other round: neither always finds the disk's cache warm.
        Medida t, s;
        // Even rounds run libxlsxwriter first and odd rounds run it second, so with three rounds
        // ExportarExcel goes first twice.
        if (r % 2 == 0)
            s = medir([&] { escribirSolo(rutaSola, tabla); }, rutaSola);
        // A TolvaError from ExportarExcel stops the bench with status 1, and escribirSolo exits on
        // its own failure, so only complete rounds are folded into the bests.
        try {
            t = medir([&] { ExportarExcel::escribir(rutaTolva, tabla); }, rutaTolva);
        } catch (const TolvaError& e) {
            QTextStream(stderr) << e.texto() << Qt::endl;
            return 1;
        }
        if (r % 2 == 1)
            s = medir([&] { escribirSolo(rutaSola, tabla); }, rutaSola);
        out << "ronda " << r << ": ExportarExcel::escribir " << cifras(t) << ", libxlsxwriter solo " << cifras(s) << Qt::endl;
        mejorTolva = mejor(mejorTolva, t);
        mejorSola = mejor(mejorSola, s);
    }
    out << "mejor de " << rondas << " rondas" << Qt::endl;
    out << "  ExportarExcel::escribir: " << cifras(mejorTolva) << ", " << mejorTolva.bytes / 1024 << " KiB, "
        << memoria(mejorTolva) << Qt::endl;
    out << "  libxlsxwriter solo:      " << cifras(mejorSola) << ", " << mejorSola.bytes / 1024 << " KiB, "
        << memoria(mejorSola) << Qt::endl;
    // The ratios use the best rounds; for example, 2.60 s against 2.00 s prints 1.30x.
    out << "razón: " << QString::number(mejorTolva.segundos / mejorSola.segundos, 'f', 2) << "x en reloj, "
        << QString::number(mejorTolva.procesador / mejorSola.procesador, 'f', 2) << "x en procesador (meta <= 1.30x)"
        << Qt::endl;
    // The workbooks are removed even when CARPETA is the user's own folder.
    QFile::remove(rutaTolva);
    QFile::remove(rutaSola);
    return 0;
}
