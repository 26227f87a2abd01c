/*
 * Fills the connected database with a synthetic set of holders, batch files, blanks with PNG
 * barcode pictures and waybills, all inside one transaction that is confirmed at the end. Holders
 * come first, then sixteen pictures of each kind that the blanks reuse in turn. Blanks are spread
 * evenly over the batches, the last batch taking what is left. The first `cartas` blanks in
 * numbering order are marked processed and each gets a waybill row. A fixed seed of 42 makes every
 * run make the same random choices.
 */
#include "generar/BaseSintetica.h"

#include "data/datamodule.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace {


} // namespace

QByteArray imagenBarras(int ancho, quint32 semilla)
{
    // The picture is always 40 pixels high and starts white; black bars of 1 to 3 pixels with gaps
    // of 2 to 4 pixels are drawn from x = 10 until 10 pixels before the right edge.
    QImage imagen(ancho, 40, QImage::Format_Grayscale8);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    QRandomGenerator azar(semilla);
    for (int x = 10; x < ancho - 10;) {
        const int barra = 1 + int(azar.bounded(3));
        pintor.fillRect(x, 0, barra, 40, Qt::black);
        x += barra + 1 + int(azar.bounded(3));
    }
    // The painter is ended before saving so that every bar is in the image when it is encoded as
    // PNG.
    pintor.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return bytes;
}

QString generarBaseSintetica(Td& d, const TamanoBase& tamano)
{
    Transaccion transaccion(d);
    QVector<qint64> titulares;
    for (int i = 0; i < tamano.titulares; ++i) {
        titulares << d.Insertar(QStringLiteral("Titulares"),
                                {{QStringLiteral("TitularNombre"), QStringLiteral("TITULAR %1 S.A.").arg(i + 1, 3, 10, QLatin1Char('0'))},
                                 {QStringLiteral("TitularCUIT"), QStringLiteral("30-71234567-1")}});
    }
    // A handful of distinct pictures, as real batches repeat similar bars.
    QVector<QByteArray> imagenesCP;
    QVector<QByteArray> imagenesCEE;
    // The seeds 1000–1015 and 2000–2015 keep the two kinds of picture different from each other,
    // and the same from one run to the next.
    for (int i = 0; i < 16; ++i) {
        imagenesCP << imagenBarras(335, 1000 + i);
        imagenesCEE << imagenBarras(380, 2000 + i);
    }

    // Blanks per batch, never below 1, even when there are no batches: 100000 blanks over 2000
    // batches give 50 each.
    const int porArchivo = std::max(1, tamano.blancos / std::max(1, tamano.archivos));
    int cartasRestantes = tamano.cartas;
    int blancosRestantes = tamano.blancos;
    qint64 numero = 553000000000;
    QRandomGenerator azar(42);
    for (int a = 0; a < tamano.archivos; ++a) {
        // Holders are assigned to batches in turn, so batch a belongs to holder a modulo the
        // holder count.
        const qint64 titular = titulares.at(a % titulares.size());
        // Two batches share each day from 1 January 2020: batches 0 and 1 fall on the 1st, batch 2
        // on the 2nd.
        const QDate fecha = QDate(2020, 1, 1).addDays(a / 2);
        const qint64 archivo = d.Insertar(QStringLiteral("ArchivosCP"),
                                          {{QStringLiteral("ArchivoCPNombre"), QStringLiteral("lote_%1.pdf").arg(a + 1)},
                                           {QStringLiteral("ArchivoCPFecha"), fecha},
                                           {QStringLiteral("ArchivoCPTitularID"), titular}});
        // The last batch takes every blank still left, so a remainder is not lost: 105 blanks over
        // 2 batches give 52, then 53.
        const int cantidad = a == tamano.archivos - 1 ? blancosRestantes : std::min(porArchivo, blancosRestantes);
        blancosRestantes -= cantidad;
        for (int b = 0; b < cantidad; ++b) {
            // Older batches are used up first, as in an office.
            const bool emitir = cartasRestantes > 0;
            // About 3 blanks in 100 get a state of 0, 1 or 2; the rest get -1.
            const int estado = azar.bounded(100) < 3 ? int(azar.bounded(3)) : -1;
            const qint64 blanco = d.Insertar(
                QStringLiteral("CPxArchivo"),
                {{QStringLiteral("CPxArchivoArchivoCPID"), archivo},
                 {QStringLiteral("CPxArchivoProcesada"), emitir},
                 {QStringLiteral("CPxArchivoEstado"), estado},
                 {QStringLiteral("CPxArchivoCP"), QString::number(numero)},
                 {QStringLiteral("CPxArchivoCEE"), QString::number(71234567890000 + numero % 1000000)},
                 {QStringLiteral("CPxArchivoVENC"), fecha.addYears(1).toString(QStringLiteral("dd/MM/yyyy"))},
                 {QStringLiteral("CPxArchivoImgCP"), imagenesCP.at(b % imagenesCP.size())},
                 {QStringLiteral("CPxArchivoImgCEE"), imagenesCEE.at(b % imagenesCEE.size())}});
            if (emitir) {
                --cartasRestantes;
                d.Insertar(QStringLiteral("CP"), {{QStringLiteral("CPArchivoID"), blanco},
                                                  {QStringLiteral("CPNumero"), QString::number(numero)},
                                                  {QStringLiteral("CPTitularID"), titular},
                                                  {QStringLiteral("CPFechaCarga"), fecha},
                                                  {QStringLiteral("CPBruto"), 45000},
                                                  {QStringLiteral("CPTara"), 15000},
                                                  {QStringLiteral("CPNeto"), 30000}});
            }
            // Blank numbers run on from one batch to the next, so each blank has a distinct
            // number.
            ++numero;
        }
    }
    transaccion.confirmar();
    // The last figure counts the waybills actually written, which is fewer than requested when
    // there are fewer blanks than waybills.
    return QStringLiteral("%1 titulares, %2 archivos, %3 blancos, %4 cartas de porte")
        .arg(tamano.titulares)
        .arg(tamano.archivos)
        .arg(tamano.blancos)
        .arg(tamano.cartas - cartasRestantes);
}
