// Writes the four-page waybill (template repCP) with every field filled 100 times, as the
// emission does, and prints the milliseconds per file and the file's size, plain and
// optimised for printing. With file names as arguments it also writes samples there.
#include "editor/Formulario.h"
#include "editor/ImagenesFormulario.h"
#include "editor/PdfFormulario.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A barcode-like strip of the size the import cuts from the authority's PDF.
QImage barras(int ancho, int alto, int semilla)
{
    // The strip starts white and gets black vertical bars, with a 4-pixel margin left and right.
    QImage imagen(ancho, alto, QImage::Format_Grayscale8);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    // Bar widths and gaps come only from the loop counter and the seed, so a seed always gives the
    // same strip. With seed 1, the first bar is 1 + (7 + 1) % 3 = 3 pixels wide, and x moves on by
    // 3 + 1 + 5 % 3 = 6.
    for (int x = 4, i = semilla; x < ancho - 4; ++i) {
        const int grosor = 1 + (i * 7 + semilla) % 3;
        p.fillRect(x, 0, grosor, alto, Qt::black);
        x += grosor + 1 + (i * 5) % 3;
    }
    return imagen;
}

// Builds one page in which every variable of the waybill has a value, to measure the heaviest
// case.
DatosPagina datosCompletos()
{
    DatosPagina d;
    const char* const nombres[] = {"INTERMEDIARIO", "REMITENTE_COMERCIAL", "CORREDOR", "REPRESENTANTE_ENTREGADOR",
                                   "DESTINATARIO", "DESTINO", "TRANSPORTISTA", "CHOFER"};
    // Each of the eight parties gets a name and a CUIT key: "CHOFER" gives CHOFER = "EMPRESA DE
    // PRUEBA S.A. CHOFER" and CUIT_CHOFER.
    for (const char* n : nombres) {
        d.variables.insert(QString::fromLatin1(n), QStringLiteral("EMPRESA DE PRUEBA S.A. %1").arg(QLatin1String(n)));
        d.variables.insert(QStringLiteral("CUIT_") + QString::fromLatin1(n), QStringLiteral("30-71234567-1"));
    }
    d.variables.insert(QStringLiteral("CTG"), QStringLiteral("10134567890"));
    d.variables.insert(QStringLiteral("CARGA_DIA"), QStringLiteral("05"));
    d.variables.insert(QStringLiteral("CARGA_MES"), QStringLiteral("03"));
    d.variables.insert(QStringLiteral("CARGA_ANIO"), QStringLiteral("2012"));
    d.variables.insert(QStringLiteral("LEYENDA"), QStringLiteral("ONCCA-En disolución-Decreto nº192/2011"));
    d.variables.insert(QStringLiteral("VENC"), QStringLiteral("31/12/2012"));
    d.variables.insert(QStringLiteral("TITULAR"), QStringLiteral("AGROPECUARIA DE PRUEBA S.A."));
    d.variables.insert(QStringLiteral("CUIT_TITULAR"), QStringLiteral("30-71234567-1"));
    d.variables.insert(QStringLiteral("COSECHA"), QStringLiteral("11-12"));
    d.variables.insert(QStringLiteral("CONTRATO"), QStringLiteral("A-4471"));
    d.variables.insert(QStringLiteral("GRANO"), QStringLiteral("SOJA"));
    d.variables.insert(QStringLiteral("TIPO"), QStringLiteral("GRADO 2"));
    d.variables.insert(QStringLiteral("PESADA_DESTINO"), QStringLiteral("X"));
    d.variables.insert(QStringLiteral("CONFORME"), QStringLiteral("X"));
    // These two keys are present, but with a space and a null string, so the map still holds every
    // field.
    d.variables.insert(QStringLiteral("CONDICIONAL"), QStringLiteral(" "));
    d.variables.insert(QStringLiteral("KG_ESTIMADOS"), QStringLiteral("30000"));
    d.variables.insert(QStringLiteral("PESO_BRUTO"), QStringLiteral("45120"));
    d.variables.insert(QStringLiteral("PESO_TARA"), QStringLiteral("15100"));
    d.variables.insert(QStringLiteral("PESO_NETO"), QStringLiteral("30020"));
    // The long observation and address texts give those fields their longest content.
    d.variables.insert(QStringLiteral("OBSERVACIONES"), QStringLiteral("Carga sin novedades; el camión llega por la ruta 9, acceso norte de la planta, con turno de las 8 horas."));
    d.variables.insert(QStringLiteral("ESTABLECIMIENTO"), QStringLiteral("LA ESPERANZA"));
    d.variables.insert(QStringLiteral("PROCEDENCIA_DIRECCION"), QStringLiteral("Camino rural a Monte Buey, kilómetro 12, tranquera verde frente a la escuela"));
    d.variables.insert(QStringLiteral("PROCEDENCIA_LOCALIDAD"), QStringLiteral("MARCOS JUAREZ"));
    d.variables.insert(QStringLiteral("PROCEDENCIA_PROVINCIA"), QStringLiteral("CORDOBA"));
    d.variables.insert(QStringLiteral("LUGARDESTINO_DIRECCION"), QStringLiteral("Av. de Circunvalación 4500"));
    d.variables.insert(QStringLiteral("LUGARDESTINO_LOCALIDAD"), QStringLiteral("ROSARIO"));
    d.variables.insert(QStringLiteral("LUGARDESTINO_PROVINCIA"), QStringLiteral("SANTA FE"));
    d.variables.insert(QStringLiteral("PAGADOR_FLETE"), QStringLiteral("AGROPECUARIA DE PRUEBA S.A."));
    d.variables.insert(QStringLiteral("CAMION"), QStringLiteral("AB123CD"));
    d.variables.insert(QStringLiteral("ACOPLADO"), QStringLiteral("AC456EF"));
    d.variables.insert(QStringLiteral("KM"), QStringLiteral("310"));
    d.variables.insert(QStringLiteral("FLETE_PAGADO"), QStringLiteral("X"));
    d.variables.insert(QStringLiteral("FLETE_PAGAR"), QString());
    d.variables.insert(QStringLiteral("TARIFA"), QStringLiteral("95,50"));
    d.variables.insert(QStringLiteral("TARIFA_REFERENCIA"), QStringLiteral("98,00"));
    // The strips have the sizes the import crops, 335×40 for the CP and 380×40 for the CEE, each
    // with its own seed.
    d.logo = ImagenesFormulario::cargar(QStringLiteral("logo"));
    d.cp = barras(335, 40, 1);
    d.cee = barras(380, 40, 2);
    d.mostrarEstablecimiento = true;
    return d;
}

// One untimed write comes first, so one-time costs of a first output are left out of the average.
// The 100 timed writes then overwrite the same file.
void medir(const char* que, const Plantilla& plantilla, const DatosPagina& datos, const OpcionesPdf& opciones,
           const QString& archivo)
{
    constexpr int kVeces = 100;
    escribirPdf(archivo, plantilla, {datos}, {}, opciones);
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < kVeces; ++i)
        escribirPdf(archivo, plantilla, {datos}, {}, opciones);
    // The integer milliseconds are divided by 100: 1234 ms gives 12.3 ms per file. The size is
    // that of the last write.
    std::printf("%-32s %7.1f ms por archivo  %7.1f KB\n", que, double(reloj.elapsed()) / kVeces,
                double(QFileInfo(archivo).size()) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    // A GUI application object must exist before the painting and PDF output below.
    QGuiApplication app(argc, argv);
    // The temporary folder and the three measured files go away when main returns.
    QTemporaryDir carpeta;
    const Plantilla& repCP = Formulario::cartaDePorte().plantilla(QStringLiteral("repCP"));
    const DatosPagina datos = datosCompletos();
    // Default options give the plain file; {true, 300} and {true, 600} ask for the version
    // optimised for printing at those resolutions.
    medir("repCP, 4 páginas", repCP, datos, {}, carpeta.filePath(QStringLiteral("cp.pdf")));
    medir("repCP, optimizado 300 dpi", repCP, datos, {true, 300}, carpeta.filePath(QStringLiteral("cp300.pdf")));
    medir("repCP, optimizado 600 dpi", repCP, datos, {true, 600}, carpeta.filePath(QStringLiteral("cp600.pdf")));
    // Samples to look at: the standard layout, and the double-height one with a holder's name
    // that takes two lines.
    if (argc > 1)
        escribirPdf(QString::fromLocal8Bit(argv[1]), repCP, {datos});
    // The second sample uses template repCP2 and a holder name too long for one line.
    if (argc > 2) {
        DatosPagina doble = datos;
        doble.variables[QStringLiteral("TITULAR")] =
            QStringLiteral("COOPERATIVA AGRICOLA GANADERA Y DE CONSUMO DEL SUDESTE BONAERENSE LIMITADA");
        escribirPdf(QString::fromLocal8Bit(argv[2]), Formulario::cartaDePorte().plantilla(QStringLiteral("repCP2")), {doble});
    }
    return 0;
}
