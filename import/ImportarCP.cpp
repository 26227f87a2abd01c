/*
 * Imports PDF files of waybill blanks into the database by running external poppler and
 * ImageMagick tools and reading barcodes from the pictures they write. ejecutar checks the holder
 * and the tools and asks for files and confirmation; importar then makes a private work folder
 * and, for each file, importarArchivo runs leerDatos, elegirTitular, leerPrimeraPagina and
 * confirmarDuplicado before leerCodigos reads the barcodes and guardar writes one batch in a
 * transaction. The work folder (trabajo_, propia_), the page in hand (pagina_) and the tool
 * counters are member state shared by these steps. A file that is refused or fails stops the whole
 * run, while files stored before it stay; limpieza and the destructor remove the work folder.
 */
#include "import/ImportarCP.h"

#include "data/ArchivoPropio.h"
#include "data/Carpetas.h"
#include "data/Comandos.h"
#include "data/Cuit.h"
#include "data/CursorEspera.h"
#include "data/MostrarError.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "import/rutinas.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <memory>

const QString kImportarSinTitular =
    QStringLiteral("Por favor, seleccione el titular de la carta de porte a importar");
const QString kImportarModificado = QStringLiteral("El PDF ha sido modificado. No se puede procesar");
const QString kImportarPaginas = QStringLiteral(
    "Hay un problema con el archivo seleccionado, no se han encontrado 4 páginas por Carta de Porte. No se puede "
    "procesar");
const QString kImportarSinTitularCUIT =
    QStringLiteral("No hay titulares registrados para ese CUIT. Importación cancelada.");
const QString kImportarOtroTitular = QStringLiteral(
    "La carta de porte seleccionada corresponde a un titular que no es el actual, ¿Continúa la importación?");
const QString kImportarViejoModelo =
    QStringLiteral("El PDF corresponde al viejo modelo de Cartas de Porte. No se puede procesar");
const QString kImportarDuplicado =
    QStringLiteral("La Carta de Porte fue importada con anterioridad. ¿Desea continuar?");
const QString kImportarDuplicadoOtroPrograma = QStringLiteral(
    "La Carta de Porte fue importada por otro programa mientras se importaba este archivo. No se guardó ningún "
    "dato de este archivo.");
const QString kImportarTitularEliminado = QStringLiteral(
    "El titular del archivo fue eliminado por otro programa mientras se importaba este archivo. No se guardó ningún "
    "dato de este archivo.");
const QString kImportarVariasConfirma =
    QStringLiteral("¿Confirma la importación de las cartas de porte seleccionadas?");
const QString kImportarVariasFinalizada = QStringLiteral("Importación de archivos finalizada.");

namespace {

const QString kAtencion = QStringLiteral("Atención");

// How many lines of the PDF text hold the holder's CUIT and the expiry.
constexpr int kLineasTitular = 26;

// Decodes as UTF-8 or the local 8-bit encoding, drops carriage returns and splits on line feeds;
// the empty piece after a final line feed is removed, so "a\nb\n" gives two lines. A file that
// cannot be opened throws with its native path.
QStringList leerLineas(const QString& archivo, bool utf8)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw TolvaError(QStringLiteral("No se pudo leer %1: %2").arg(QDir::toNativeSeparators(archivo), f.errorString()));
    const QByteArray bytes = f.readAll();
    QString texto = utf8 ? QString::fromUtf8(bytes) : QString::fromLocal8Bit(bytes);
    texto.remove(QLatin1Char('\r'));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

QString nombreHerramienta(const QString& programa)
{
    // baseName drops the folder and everything from the first dot, so a path ending in
    // "pdftotext.exe" gives "pdftotext" for error texts.
    return QFileInfo(programa).baseName();
}

// Whether the program at this path is ImageMagick's convert. Asked once per program run
// and path: a convert found good stays good, one found wrong is asked again next time.
bool esImageMagick(const QString& convert)
{
    // The set is static, so it is shared by every ImportarCP; the lock is not held while the
    // version command runs, so a concurrent check of the same path may run the command too.
    static QMutex cerrojo;
    static QSet<QString> buenos;
    {
        const QMutexLocker bloqueo(&cerrojo);
        if (buenos.contains(convert))
            return true;
    }
    const ResultadoComando version = GetDosOutput(convert, {QStringLiteral("-version")});
    // A program that cannot start, or whose -version output lacks "ImageMagick", is refused and
    // not remembered.
    if (!version.iniciado || !version.salida.contains(QStringLiteral("ImageMagick")))
        return false;
    const QMutexLocker bloqueo(&cerrojo);
    buenos.insert(convert);
    return true;
}

// A tool that ran and ended with an error (as opposed to one that could not be run).
class FalloHerramienta : public TolvaError {
public:
    using TolvaError::TolvaError;
};

QString textoInesperado(const std::exception& e)
{
    // what() is read in the local 8-bit encoding.
    return QStringLiteral("Error inesperado: %1").arg(QString::fromLocal8Bit(e.what()));
}

} // namespace

HerramientasImportar HerramientasImportar::buscar()
{
    // Each path is whatever Carpetas::buscarHerramienta returns; an empty or non-executable one is
    // caught later by verificarHerramientas.
    return {Carpetas::buscarHerramienta(QStringLiteral("pdfinfo")),
            Carpetas::buscarHerramienta(QStringLiteral("pdftotext")),
            Carpetas::buscarHerramienta(QStringLiteral("pdfimages")),
            Carpetas::buscarHerramienta(QStringLiteral("convert"))};
}

// Decides polarity from the left edge: the grey values of up to the first 3 columns over all rows
// are summed, and the picture is inverted only when their mean is below half of 255. With 3
// columns and 40 rows there are 120 pixels, so a sum under 15300 inverts. Returns whether it
// inverted; a null or zero-width picture is left as it is and gives false.
bool normalizarCodigo(QImage& imagen)
{
    if (imagen.isNull() || imagen.width() == 0)
        return false;
    const QImage gris = imagen.convertToFormat(QImage::Format_Grayscale8);
    const int columnas = std::min(3, gris.width());
    qint64 suma = 0;
    for (int y = 0; y < gris.height(); ++y) {
        const uchar* fila = gris.constScanLine(y);
        for (int x = 0; x < columnas; ++x)
            suma += fila[x];
    }
    const qint64 pixeles = qint64(columnas) * gris.height();
    // pixeles is zero for a picture without rows.
    if (pixeles == 0 || suma * 2 >= pixeles * 255)
        return false;
    // The caller's picture is inverted, not the grey copy used for the test.
    imagen.invertPixels();
    return true;
}

// Only the root of the work area is fixed here; the private folder inside it is made by
// prepararCarpetaTrabajo at each import.
ImportarCP::ImportarCP(Td& d, Prompts& prompts, VistaImportar& vista, const QString& carpetaDatos)
    : d_(d), prompts_(prompts), vista_(vista), carpetaDatos_(carpetaDatos),
      raizTrabajo_(Carpetas::carpetaTrabajo(carpetaDatos))
{
}

ImportarCP::~ImportarCP()
{
    // Removes a work folder left by an import that did not reach limpieza; no TolvaError may leave
    // the destructor.
    try {
        quitarCarpetaTrabajo();
    } catch (const TolvaError&) {
        // Reported by the clean-up already; what stays is removed by the next import.
    }
}

Prompts::DialogoArchivo ImportarCP::openCP()
{
    // Only describes the dialog; ejecutar hands it to elegirArchivosAbrir.
    Prompts::DialogoArchivo dialogo;
    dialogo.titulo = QStringLiteral("Seleccione el archivo de Cartas de Porte");
    dialogo.filtro = QStringLiteral("Archivos de Cartas de Porte (*.pdf)");
    dialogo.extension = QStringLiteral("pdf");
    dialogo.carpetaInicial = Carpetas::GetMyDocuments();
    return dialogo;
}

void ImportarCP::setHerramientas(const HerramientasImportar& herramientas)
{
    // Paths given here replace the search of verificarHerramientas and force a new check at the
    // next import.
    herramientas_ = herramientas;
    herramientasDadas_ = true;
    herramientasVerificadas_ = false;
}

void ImportarCP::avisar(const QString& texto, Prompts::Icono icono)
{
    CursorNormal normal;
    prompts_.mensaje(kAtencion, texto, icono);
}

bool ImportarCP::verificarTitular()
{
    // A view value of -1 stops the import before any tool check or file dialog.
    if (vista_.titularActual() != -1)
        return true;
    avisar(kImportarSinTitular, Prompts::Icono::Informacion);
    vista_.faltaTitular();
    return false;
}

bool ImportarCP::verificarHerramientas()
{
    // Once verified, the paths are not checked again until setHerramientas gives new ones.
    if (herramientasVerificadas_)
        return true;
    if (!herramientasDadas_)
        herramientas_ = HerramientasImportar::buscar();
    QStringList faltan;
    const std::pair<QString, QString> lista[] = {{QStringLiteral("pdfinfo"), herramientas_.pdfinfo},
                                                 {QStringLiteral("pdftotext"), herramientas_.pdftotext},
                                                 {QStringLiteral("pdfimages"), herramientas_.pdfimages},
                                                 {QStringLiteral("convert"), herramientas_.convert}};
    // A tool counts as missing when its path is empty or not executable; every missing name is
    // collected, so a single message lists them with singular or plural wording.
    for (const auto& [nombre, ruta] : lista)
        if (ruta.isEmpty() || !QFileInfo(ruta).isExecutable())
            faltan << nombre;
    if (!faltan.isEmpty()) {
        avisar(QStringLiteral("No se puede importar: %1 %2. Instale poppler-utils (pdfinfo, pdftotext, "
                              "pdfimages) e ImageMagick (convert), o copie los programas en la carpeta de Tolva.")
                   .arg(faltan.size() == 1 ? QStringLiteral("falta el programa") : QStringLiteral("faltan los programas"),
                        faltan.join(QStringLiteral(", "))),
               Prompts::Icono::Advertencia);
        return false;
    }
    // convert is identified only after all four paths exist.
    if (!esImageMagick(herramientas_.convert)) {
        avisar(QStringLiteral("No se puede importar: el programa convert encontrado (%1) no es el de ImageMagick. "
                              "Instale ImageMagick o copie su convert en la carpeta de Tolva.")
                   .arg(QDir::toNativeSeparators(herramientas_.convert)),
               Prompts::Icono::Advertencia);
        return false;
    }
    herramientasVerificadas_ = true;
    return true;
}

bool ImportarCP::ejecutar()
{
    if (!verificarTitular())
        return false;
    if (!verificarHerramientas())
        return false;
    const QStringList archivos = prompts_.elegirArchivosAbrir(openCP(), true);
    if (archivos.isEmpty())
        return false;
    // A single file is named in the question; several get the generic one.
    const QString pregunta = archivos.size() == 1
        ? QStringLiteral("¿Confirma la importación de la carta de porte ") + archivos.first() + QLatin1Char('?')
        : kImportarVariasConfirma;
    if (!prompts_.pregunta(QStringLiteral("Confirme"), pregunta, Prompts::Icono::Pregunta))
        return false;
    return importar(archivos);
}

bool ImportarCP::importar(const QStringList& archivos)
{
    // The counters belong to this call: nanosHerramientas_ and llamadasHerramientas_ sum the time
    // and the number of tool runs.
    archivosImportados_ = 0;
    nanosHerramientas_ = 0;
    llamadasHerramientas_ = 0;
    if (archivos.isEmpty() || !verificarHerramientas())
        return false;

    bool todos = false;
    QString error;
    {
        CursorEspera espera;
        try {
            prepararCarpetaTrabajo();
            todos = true;
            // The loop stops at the first file that is refused or declined; a throw leaves it
            // through the catch, and files already counted in archivosImportados_ remain stored.
            for (int i = 0; i < archivos.size() && todos; ++i) {
                if (importarArchivo(archivos.at(i), i, int(archivos.size()))) {
                    ++archivosImportados_;
                    // The file is stored: a failure from here on is not this file's.
                    vista_.refrescarArchivos();
                } else {
                    todos = false;
                }
            }
        } catch (const TolvaError& e) {
            todos = false;
            error = e.texto();
        } catch (const std::exception& e) {
            todos = false;
            error = textoInesperado(e);
        }
        // Clean-up runs on success and on failure; its error is shown only when the import itself
        // gave none, so the user sees the first cause.
        const QString errorLimpieza = limpieza();
        if (error.isEmpty())
            error = errorLimpieza;
    }
    // The error box comes after the CursorEspera scope has ended.
    if (!error.isEmpty())
        mostrarError(prompts_, error);
    if (!todos)
        return false;

    // The blanks table is refreshed only when it is already open.
    if (d_.tmyBlancos.abierta())
        d_.Refrescar(d_.tmyBlancos);
    avisar(archivos.size() == 1
               ? QStringLiteral("Importación del archivo ") + archivos.first() + QStringLiteral(" finalizada.")
               : kImportarVariasFinalizada,
           Prompts::Icono::Informacion);
    return true;
}

QString ImportarCP::limpieza()
{
    // Every part runs, whatever the others do; the first failure is reported once all
    // are done.
    QString error;
    const auto parte = [&error](const auto& accion) {
        try {
            accion();
        } catch (const TolvaError& e) {
            if (error.isEmpty())
                error = e.texto();
        } catch (const std::exception& e) {
            if (error.isEmpty())
                error = textoInesperado(e);
        }
    };
    // The view calls come first and the work folder is removed last.
    parte([this] { vista_.estado(QString()); });
    parte([this] { vista_.terminar(); });
    parte([this] { vista_.refrescarArchivos(); });
    parte([this] { quitarCarpetaTrabajo(); });
    return error;
}

// Creates the root, asks ArchivoPropio to remove leftovers with this import's prefix, makes the
// private folder, and proves it writable by writing and flushing one byte to a test file that is
// removed in either outcome. A failure throws before any PDF is read.
void ImportarCP::prepararCarpetaTrabajo()
{
    if (!QDir().mkpath(raizTrabajo_))
        throw TolvaError(
            QStringLiteral("No se pudo crear la carpeta de trabajo %1.").arg(QDir::toNativeSeparators(raizTrabajo_)));
    quitarRestos();
    crearCarpetaPropia();
    QFile prueba(trabajo_ + QStringLiteral("escritura.tmp"));
    if (!prueba.open(QIODevice::WriteOnly) || prueba.write("x", 1) != 1 || !prueba.flush()) {
        // The reason is kept before the test file is closed and removed.
        const QString razon = prueba.errorString();
        prueba.close();
        prueba.remove();
        throw TolvaError(QStringLiteral("No se puede escribir en la carpeta de trabajo %1: %2. No se importó ningún "
                                        "archivo.")
                             .arg(QDir::toNativeSeparators(trabajo_), razon));
    }
    prueba.close();
    prueba.remove();
}

// ArchivoPropio picks the path and the folder is made with owner-only permissions; trabajo_ is set
// only once the folder exists, and ends in a slash so file names are appended directly.
void ImportarCP::crearCarpetaPropia()
{
    try {
        propia_ = std::make_unique<ArchivoPropio>(raizTrabajo_, kPrefijoImportacion);
    } catch (const TolvaError&) {
        // The constructor's error is replaced by one naming the work root and saying nothing was
        // imported.
        throw TolvaError(QStringLiteral("No se puede escribir en la carpeta de trabajo %1. No se importó ningún "
                                        "archivo.")
                             .arg(QDir::toNativeSeparators(raizTrabajo_)));
    }
    const QString carpeta = propia_->ruta();
    if (!QDir().mkdir(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        // propia_ is dropped so that no half-made folder is kept as this import's own.
        propia_.reset();
        throw TolvaError(QStringLiteral("No se pudo crear la carpeta de trabajo %1.").arg(QDir::toNativeSeparators(carpeta)));
    }
    trabajo_ = carpeta + QLatin1Char('/');
}

void ImportarCP::quitarRestos()
{
    // What cannot be removed now is tried again by the next import or start.
    ArchivoPropio::quitarRestos(raizTrabajo_, kPrefijoImportacion);
}

void ImportarCP::vaciarCarpetaTrabajo()
{
    // Before each file, every plain file, hidden and system ones included, is removed so that no
    // tool output of the previous file is read; does nothing when no folder has been made.
    if (trabajo_.isEmpty())
        return;
    QDir carpeta(trabajo_);
    const QStringList archivos = carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& archivo : archivos)
        carpeta.remove(archivo);
}

void ImportarCP::quitarCarpetaTrabajo()
{
    if (trabajo_.isEmpty())
        return;
    const QString carpeta = trabajo_;
    // trabajo_ is cleared before the removal, so a failed removal throws once and a later call,
    // such as the one from the destructor, does nothing.
    trabajo_.clear();
    const bool quitada = propia_->quitar();
    propia_.reset();
    if (!quitada)
        throw TolvaError(QStringLiteral("No se pudo borrar la carpeta de trabajo %1.").arg(QDir::toNativeSeparators(carpeta)));
}

// Runs a tool and adds its time and count to the import's totals. A tool that cannot start, or
// that writes to standard error, throws TolvaError even with exit code 0; output text, when
// present, is logged with the command line by GuardaError. A non-zero exit code throws
// FalloHerramienta with at most 400 characters of output, such as "pdfinfo terminó con error
// (código 1)." when there is none, so callers can tell a tool that ran and failed from one that
// never started.
ResultadoComando ImportarCP::correr(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                                    const QString& archivoSalida)
{
    QElapsedTimer reloj;
    reloj.start();
    // The logged command line shows the redirection to the output file.
    QString linea = lineaDeComando(programa, argumentos);
    if (!archivoSalida.isEmpty())
        linea += QStringLiteral(" > ") + QDir::toNativeSeparators(archivoSalida);
    // With an output file, what the tool says on standard error is its console output.
    const ResultadoComando r = GetDosOutput(programa, argumentos, carpeta, archivoSalida);
    nanosHerramientas_ += reloj.nsecsElapsed();
    ++llamadasHerramientas_;
    const QString nombre = nombreHerramienta(programa);
    if (!r.iniciado)
        throw TolvaError(r.error);
    if (!r.errorSalida.isEmpty())
        throw TolvaError(r.errorSalida);
    if (!r.salida.isEmpty())
        d_.GuardaError(linea, r.salida);
    if (r.codigoSalida != 0) {
        QString detalle = r.salida.trimmed();
        if (detalle.size() > 400)
            detalle = detalle.left(400) + QStringLiteral("…");
        throw FalloHerramienta(QStringLiteral("%1 terminó con error (código %2)%3")
                             .arg(nombre)
                             .arg(r.codigoSalida)
                             .arg(detalle.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + detalle));
    }
    return r;
}

void ImportarCP::extraerPagina(const QString& archivo, int pagina)
{
    // pagina_ is set first so that a failure is reported with this page.
    pagina_ = pagina;
    // Pictures of an earlier page must never stand in for this page's.
    for (const char* nombre : {"-000.pbm", "-001.pbm", "000.png", "001.png"})
        QFile::remove(trabajo_ + QLatin1String(nombre));
    const QString n = QString::number(pagina);
    // With the folder path as root, pdfimages writes this one page's pictures as "-000.pbm" and
    // "-001.pbm" inside it, the names convertirCodigo looks for.
    correr(herramientas_.pdfimages,
           {QStringLiteral("-f"), n, QStringLiteral("-l"), n, archivo, QDir::toNativeSeparators(trabajo_)},
           Carpetas::carpetaPrograma());
}

namespace {

QString imagenCodigo(int numero)
{
    // Picture 0 of a page holds the waybill number barcode and picture 1 the CEE barcode; any
    // non-zero number maps to 001.
    return numero == 0 ? QStringLiteral("000") : QStringLiteral("001");
}

QString nombreCodigo(int numero)
{
    return numero == 0 ? QStringLiteral("del número de Carta de Porte") : QStringLiteral("del C.E.E.");
}

} // namespace

// Negates and crops the pdfimages picture into "000.png" or "001.png", without the dash, which
// leerCodigo reads; each code has its own crop. A missing pbm throws before convert runs.
void ImportarCP::convertirCodigo(int numero)
{
    const QString imagen = imagenCodigo(numero);
    const QString pbm = trabajo_ + QLatin1Char('-') + imagen + QStringLiteral(".pbm");
    if (!QFileInfo::exists(pbm))
        throw TolvaError(
            QStringLiteral("la página no tiene la imagen del código de barras %1.").arg(nombreCodigo(numero)));
    correr(herramientas_.convert,
           {QStringLiteral("-negate"), QStringLiteral("-crop"),
            numero == 0 ? QStringLiteral("335x40+0+9") : QStringLiteral("380x40+0+9"),
            QDir::toNativeSeparators(pbm), QDir::toNativeSeparators(trabajo_ + imagen + QStringLiteral(".png"))},
           Carpetas::carpetaPrograma());
}

// Loads convert's PNG, hands its bytes back through png, and returns only the first text that
// LeerCodigosDeBarra decodes. png keeps convert's bytes unless normalizarCodigo inverted the
// picture, in which case it holds the inverted picture re-encoded.
QString ImportarCP::leerCodigo(int numero, QByteArray& png)
{
    const QString que = nombreCodigo(numero);
    const QString salida = trabajo_ + imagenCodigo(numero) + QStringLiteral(".png");
    QFile archivo(salida);
    if (!archivo.open(QIODevice::ReadOnly))
        throw TolvaError(QStringLiteral("convert no escribió la imagen del código de barras %1.").arg(que));
    png = archivo.readAll();
    QImage dibujo;
    if (!dibujo.loadFromData(png, "PNG"))
        throw TolvaError(QStringLiteral("la imagen del código de barras %1 no se puede leer.").arg(que));
    // convert writes a gamma into the PNG; for black and white bars it changes nothing,
    // but every conversion of a picture that has one first builds a colour transfer table.
    dibujo.setColorSpace(QColorSpace());
    if (normalizarCodigo(dibujo)) {
        // Stored as the waybill will print it: dark bars on a light ground.
        png.clear();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!dibujo.save(&buffer, "PNG"))
            throw TolvaError(QStringLiteral("no se pudo guardar la imagen del código de barras %1.").arg(que));
    }
    QStringList textos;
    LeerCodigosDeBarra(textos, dibujo, false, 1, true);
    if (textos.isEmpty())
        throw TolvaError(QStringLiteral("no se pudo leer el código de barras %1.").arg(que));
    return textos.first();
}

// A blank as read from its first page, before anything is written.
struct ImportarCP::BlancoLeido {
    // The PDF page the blank starts on (1, 5, 9, …), used to name the page of a row that fails to
    // be written.
    int pagina = 0;
    QString numero;
    QString cee;
    // The PNG bytes stored with the row, as leerCodigo leaves them.
    QByteArray pngCP;
    QByteArray pngCEE;
};

// What one file yields.
struct ImportarCP::ArchivoLeido {
    QString archivo;    // the full path, as chosen
    int paginas = 0;
    QString cuit;       // as stored in Titulares: 99-99999999-9
    QString vencimiento;
    // Set by elegirTitular, which only ever picks one of the holders with this CUIT.
    qint64 titular = 0;
    QList<BlancoLeido> blancos;
    bool duplicadoAceptado = false;   // the user said Yes to the duplicate question
};

// Returns false when the file is refused with a message or the user declines, and importar then
// stops; any TolvaError is thrown again with the file name, the page if one was in hand, and the
// note that nothing of this file was saved.
bool ImportarCP::importarArchivo(const QString& archivo, int indice, int total)
{
    pagina_ = 0;
    const QString base = QStringLiteral("Importando ") + archivo;
    vista_.estado(base);
    vista_.estado(base + QStringLiteral(" - Extrayendo datos..."));
    vista_.progreso(0, 0, indice + 1, total);
    vaciarCarpetaTrabajo();

    try {
        if (!QFileInfo(archivo).isFile())
            throw TolvaError(QStringLiteral("el archivo no existe."));
        ArchivoLeido a;
        a.archivo = archivo;
        // Questions and refusals come in this order: the file, the holder, the model,
        // the duplicate; only then are the other pages cut out.
        if (!leerDatos(a) || !elegirTitular(a) || !leerPrimeraPagina(a) || !confirmarDuplicado(a))
            return false;
        leerCodigos(a, indice, total);
        return guardar(a);
    } catch (const TolvaError& e) {
        QString texto = QStringLiteral("No se pudo importar el archivo %1").arg(archivo);
        // pagina_ is non-zero only while a page is cut out, read or written.
        if (pagina_ > 0)
            texto += QStringLiteral(", página %1").arg(pagina_);
        texto += QStringLiteral(": ") + e.texto()
            + QStringLiteral("\nNo se guardó ningún dato de este archivo y la importación se detuvo.");
        if (archivosImportados_ > 0)
            texto += QStringLiteral(" Los archivos importados antes quedan guardados.");
        throw TolvaError(texto);
    }
}

bool ImportarCP::leerDatos(ArchivoLeido& a)
{
    // pdfinfo's checks come first, so pdftotext runs only on an accepted PDF.
    if (!leerInformacion(a))
        return false;
    leerTexto(a);
    return true;
}

bool ImportarCP::leerInformacion(ArchivoLeido& a)
{
    // pdfinfo's output goes to datos.txt and is read in the local encoding. The first line must
    // match the producer pattern exactly, or the file is taken as modified. Only the first line
    // starting with "Pages" is looked at; if it does not match, paginas stays -1 and an error is
    // thrown. A count of 0 or one that is not a multiple of 4, such as 10, is refused with a
    // message; 8 gives two blanks.
    const QString datos = trabajo_ + QStringLiteral("datos.txt");
    try {
        correr(herramientas_.pdfinfo, {a.archivo}, carpetaDatos_, datos);
    } catch (const FalloHerramienta& e) {
        throw TolvaError(QStringLiteral("no es un PDF que se pueda leer (dañado, incompleto o protegido con "
                                        "contraseña). %1").arg(e.texto()));
    }
    const QStringList info = leerLineas(datos, false);
    static const QRegularExpression productor(QStringLiteral("^Producer: +FPDF 1\\.53$"));
    if (info.isEmpty() || !productor.match(info.first()).hasMatch()) {
        avisar(kImportarModificado, Prompts::Icono::Advertencia);
        return false;
    }
    int paginas = -1;
    for (const QString& linea : info) {
        if (!linea.startsWith(QStringLiteral("Pages")))
            continue;
        static const QRegularExpression cantidad(QStringLiteral("^Pages: *([0-9]+) *$"));
        const QRegularExpressionMatch m = cantidad.match(linea);
        if (m.hasMatch())
            paginas = m.captured(1).toInt();
        break;
    }
    if (paginas < 0)
        throw TolvaError(QStringLiteral("pdfinfo no informó la cantidad de páginas."));
    if (paginas == 0 || paginas % 4 != 0) {
        avisar(kImportarPaginas, Prompts::Icono::Advertencia);
        return false;
    }
    a.paginas = paginas;
    return true;
}

void ImportarCP::leerTexto(ArchivoLeido& a)
{
    // Holder CUIT and expiry from the first lines of the text; the last qualifying line wins.
    const QString todo = trabajo_ + QStringLiteral("alltext.txt");
    // Through standard output, so that a text file that cannot be written in full is seen.
    correr(herramientas_.pdftotext, {a.archivo, QStringLiteral("-")}, carpetaDatos_, todo);
    const QStringList texto = leerLineas(todo, true);
    static const QRegularExpression onceDigitos(QStringLiteral("(?<![0-9])[0-9]{11}(?![0-9])"));
    // Only the first kLineasTitular lines are scanned. A line gives the CUIT when it holds a run
    // of exactly 11 digits and Cuit::esCUIT accepts it, and its first 11 characters are formatted;
    // a line with "Vencimiento:" gives the 10 characters from position 36. Where nothing matches,
    // the field stays empty.
    for (int i = 0; i < std::min<qsizetype>(kLineasTitular, texto.size()); ++i) {
        const QString& linea = texto.at(i);
        if (onceDigitos.match(linea).hasMatch() && Cuit::esCUIT(linea))
            a.cuit = Cuit::formatear(linea.left(11));
        if (linea.contains(QStringLiteral("Vencimiento:")))
            a.vencimiento = linea.mid(36, 10);
    }
}

bool ImportarCP::elegirTitular(ArchivoLeido& a)
{
    // Holders with the file's CUIT are listed by id. The one whose name equals the view's holder
    // filter is chosen, or else the first, with the lowest id; when the filter differs from that
    // name, the user must agree and the view switches to it. An empty CUIT or no holder stops with
    // a message, and a missing expiry throws.
    d_.AbrirConsulta(d_.qmyAUX,
                     QStringLiteral("SELECT TitularID, TitularNombre FROM Titulares WHERE TitularCUIT = ?"
                                    " ORDER BY TitularID"),
                     {a.cuit});
    if (a.cuit.isEmpty() || d_.qmyAUX.filas() == 0) {
        avisar(kImportarSinTitularCUIT, Prompts::Icono::Advertencia);
        return false;
    }
    if (a.vencimiento.trimmed().isEmpty())
        throw TolvaError(QStringLiteral("no se encontró la fecha de vencimiento en el texto del PDF."));
    QList<qint64> idsCUIT;
    int elegido = 0;
    const QString filtro = vista_.filtroTitular();
    for (int f = 0; f < d_.qmyAUX.filas(); ++f) {
        idsCUIT << d_.qmyAUX.valor(f, 0).toLongLong();
        // Of two holders with the filter's name, the later row wins.
        if (d_.qmyAUX.valor(f, 1).toString() == filtro)
            elegido = f;
    }
    const qint64 titularPDF = idsCUIT.at(elegido);
    const QString nombrePDF = d_.qmyAUX.valor(elegido, 1).toString();
    if (filtro != nombrePDF) {
        bool seguir;
        {
            CursorNormal normal;
            seguir = prompts_.pregunta(QStringLiteral("Aviso"), kImportarOtroTitular, Prompts::Icono::Advertencia);
        }
        if (!seguir)
            return false;
        vista_.seleccionarTitular(nombrePDF);
    }
    a.titular = vista_.titularActual();
    // A holder filter that names another holder of the same name (or none) never
    // gives the batch to a holder without this CUIT.
    if (!idsCUIT.contains(a.titular))
        a.titular = titularPDF;
    return true;
}

// Only the CEE picture of page 1 is converted now; its number picture stays on disk for
// leerCodigos, so nothing may empty the folder between the two. A CEE of exactly 4 characters
// marks the old model.
bool ImportarCP::leerPrimeraPagina(ArchivoLeido& a)
{
    // This file's own first CEE decides the model and the duplicate test.
    extraerPagina(a.archivo, 1);
    convertirCodigo(1);
    BlancoLeido primero;
    primero.pagina = 1;
    primero.cee = leerCodigo(1, primero.pngCEE);
    pagina_ = 0;
    if (primero.cee.size() == 4) {
        avisar(kImportarViejoModelo, Prompts::Icono::Advertencia);
        return false;
    }
    a.blancos = {primero};
    return true;
}

bool ImportarCP::yaImportado(const QString& cee)
{
    // A stored row with the same CEE counts under any batch or holder.
    return d_.valorUnico(QStringLiteral("SELECT COUNT(*) FROM CPxArchivo WHERE CPxArchivoCEE = ?"), {cee}).toInt() > 0;
}

bool ImportarCP::confirmarDuplicado(ArchivoLeido& a)
{
    if (!yaImportado(a.blancos.first().cee))
        return true;
    CursorNormal normal;
    // Declining makes importarArchivo return false, which ends the whole run.
    a.duplicadoAceptado = prompts_.pregunta(kAtencion, kImportarDuplicado, Prompts::Icono::Pregunta);
    return a.duplicadoAceptado;
}

void ImportarCP::leerCodigos(ArchivoLeido& a, int indice, int total)
{
    const QString base = QStringLiteral("Importando ") + a.archivo;
    // Only the first page of each group of four is read: 12 pages give 3 blanks, from pages 1, 5
    // and 9. Progress shows blank k+1 of blancos within file indice+1 of total.
    const int blancos = a.paginas / 4;
    for (int k = 0; k < blancos; ++k) {
        const int n = 4 * k + 1;
        vista_.estado(base + QStringLiteral(" - Extrayendo códigos de barra CP ") + QString::number(n)
                      + QStringLiteral("..."));
        vista_.progreso(k + 1, blancos, indice + 1, total);
        if (k == 0) {
            // Page 1 is cut out and its CEE read already; its number picture waits.
            pagina_ = n;
            convertirCodigo(0);
            a.blancos[0].numero = leerCodigo(0, a.blancos[0].pngCP);
            continue;
        }
        // Both pictures are cut out first, then read: the number, then the CEE.
        extraerPagina(a.archivo, n);
        convertirCodigo(0);
        convertirCodigo(1);
        BlancoLeido b;
        b.pagina = n;
        b.numero = leerCodigo(0, b.pngCP);
        b.cee = leerCodigo(1, b.pngCEE);
        a.blancos << b;
    }
    pagina_ = 0;
}

bool ImportarCP::guardar(const ArchivoLeido& a)
{
    // The holder row is touched by an UPDATE that changes nothing; zero affected rows means it was
    // deleted. The duplicate test is repeated unless the user already accepted it, and a missing
    // holder or a duplicate leaves the transaction unconfirmed and reports the matching message.
    QString aviso = kImportarDuplicadoOtroPrograma;
    {
        Transaccion transaccion(d_);
        // The holder is taken first: its delete (from another program) either ended before,
        // and the batch is not stored, or waits for this import and takes the batch with it.
        if (d_.ejecutar(QStringLiteral("UPDATE Titulares SET TitularNombre = TitularNombre WHERE TitularID = ?"),
                        {a.titular})
            == 0) {
            aviso = kImportarTitularEliminado;
        } else if (a.duplicadoAceptado || !yaImportado(a.blancos.first().cee)) {
            // Asked again under the write lock: another import of the same file may have
            // stored it while this one ran its tools.
            const qint64 lote = d_.Insertar(QStringLiteral("ArchivosCP"),
                                            {{QStringLiteral("ArchivoCPNombre"), QFileInfo(a.archivo).fileName()},
                                             {QStringLiteral("ArchivoCPFecha"), QDate::currentDate()},
                                             {QStringLiteral("ArchivoCPTitularID"), a.titular}});
            for (const BlancoLeido& b : a.blancos) {
                // A row that cannot be written is reported with its page.
                pagina_ = b.pagina;
                d_.Insertar(QStringLiteral("CPxArchivo"), {{QStringLiteral("CPxArchivoArchivoCPID"), lote},
                                                           {QStringLiteral("CPxArchivoVENC"), a.vencimiento},
                                                           {QStringLiteral("CPxArchivoCEE"), b.cee},
                                                           {QStringLiteral("CPxArchivoCP"), b.numero},
                                                           {QStringLiteral("CPxArchivoImgCP"), b.pngCP},
                                                           {QStringLiteral("CPxArchivoImgCEE"), b.pngCEE},
                                                           {QStringLiteral("CPxArchivoEstado"), -1},
                                                           {QStringLiteral("CPxArchivoProcesada"), false}});
            }
            pagina_ = 0;
            // Confirmed only after every row is written; a throw from Insertar leaves the scope
            // unconfirmed.
            transaccion.confirmar();
            return true;
        }
    }
    // The transaction is given up before the message, which may wait for the user.
    avisar(aviso, Prompts::Icono::Advertencia);
    return false;
}
