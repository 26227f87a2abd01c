/*
 * Checks waybill emission both in-process through EmisionCP::emitir and through the tolva program
 * started as a child process. Before each slot, init builds a fresh environment, master data, an
 * empty temporary output folder and scripted prompts, and stores pictures on the free blank.
 * Results are judged by the PDFs (read with pdfinfo and pdftotext), the folder listing, the count
 * of CP rows and whether the blank is still unprocessed. The failure and refusal cases check that
 * nothing is left behind: no file, no row and the blank still available.
 */
#include "MaestrosPrueba.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "editor/EmisionCP.h"
#include "editor/JsonCP.h"
#include "editor/PersistenciaCP.h"
#include "support/EntornoPrueba.h"
#include "support/ImagenesPrueba.h"
#include "support/OrdenTolva.h"
#include "support/LimiteArchivos.h"
#include "support/PromptsGuion.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Reads the count from pdfinfo's "Pages:" line. It returns -1 when the tool does not finish within
// 30 s or prints no such line, so a page check fails instead of hanging.
int paginasPdf(const QString& ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {ruta});
    if (!p.waitForFinished(30000))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages: *(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString textoPdf(const QString& ruta)
{
    QProcess p;
    // The "-" target makes pdftotext write the text to standard output, which is read back as
    // UTF-8.
    p.start(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList entradas(const QString& carpeta)
{
    // Hidden and system entries are listed as well, so a leftover temporary file would show.
    // Sorting by name gives lists that compare in a fixed order.
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

using Salida = SalidaTolva;

Salida tolva(const QStringList& argumentos)
{
    return ejecutarTolva(argumentos);
}

} // namespace

class TstEmision : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> e;
    // The master data is built on *e, so it must be destroyed before e; init keeps that order.
    std::unique_ptr<MaestrosPrueba> m;
    // A fresh temporary folder per test; resetting it removes the previous one with its contents.
    std::unique_ptr<QTemporaryDir> salida;
    // Records every message an emission shows; tests read it back through registros and textos.
    PromptsGuion prompts;

    // Builds a request for the free blank with complete data, written to the named file in the
    // temporary folder. The Argentine Spanish locale means a comma decimal separator.
    EmisionCP::Pedido pedido(const QString& nombre, EmisionCP::Modo modo = EmisionCP::Modo::UnArchivo)
    {
        EmisionCP::Pedido p;
        p.datos = m->completa();
        p.blancoID = m->blancoLibre;
        p.titularID = m->titularID;
        p.modo = modo;
        p.ruta = salida->filePath(nombre);
        p.local = QLocale(QLocale::Spanish, QLocale::Argentina);
        return p;
    }
    int cartas() { return e->contar(QStringLiteral("CP")); }
    bool libre()
    {
        // True only while the blank's row exists with CPxArchivoProcesada FALSE, that is, while it
        // has not been emitted.
        return e->contar(QStringLiteral("CPxArchivo"), QStringLiteral("CPxArchivoID = ? AND CPxArchivoProcesada = FALSE"),
                         {m->blancoLibre}) == 1;
    }

private slots:
    void init()
    {
        // The previous data folder goes first: it gives APPDATA back as it found it.
        m.reset();
        // e is reset after m, because m was built from it.
        e.reset();
        e = std::make_unique<EntornoPrueba>();
        m = std::make_unique<MaestrosPrueba>(*e);
        salida = std::make_unique<QTemporaryDir>();
        prompts = PromptsGuion();
        // Both pictures must be valid PNGs for an emission to proceed; imagenesViejas overwrites
        // the first one.
        ponerImagenes(e->d(), m->blancoLibre, pngBarras(300, 60), pngBarras(340, 60));
    }

    // A new waybill in one file of four pages: the file, one row on the blank, the blank
    // emitted, nothing else left in the folder.
    void nueva()
    {
        const auto r = EmisionCP::emitir(e->d(), prompts, pedido(QStringLiteral("CP553000012345.pdf")));
        QVERIFY(r);
        QCOMPARE(r->archivos, QStringList{salida->filePath(QStringLiteral("CP553000012345.pdf"))});
        QCOMPARE(entradas(salida->path()), QStringList{QStringLiteral("CP553000012345.pdf")});
        // The four pages are one per copy, and the copy names are checked in the text below.
        QCOMPARE(paginasPdf(r->archivos.first()), 4);
        QCOMPARE(cartas(), 1);
        QCOMPARE(e->d().valorUnico(QStringLiteral("SELECT CPArchivoID FROM CP WHERE CPID = ?"), {r->cpid}).toLongLong(),
                 m->blancoLibre);
        QVERIFY(!libre());
        const QString texto = textoPdf(r->archivos.first());
        for (const char* copia : {"EMISOR", "TRANSPORTISTA", "DESTINATARIO", "INSTALACION DESTINO"})
            QVERIFY2(texto.contains(QLatin1String(copia)), copia);
        QVERIFY(texto.contains(NombresPrueba::kIntermediario.left(20)));
        // A successful emission shows no message at all.
        QVERIFY(prompts.registros.isEmpty());
    }

    // Separate files: the four copies' names from the chosen one, never the chosen one itself.
    void hojasSeparadas()
    {
        const auto r = EmisionCP::emitir(e->d(), prompts, pedido(QStringLiteral("Carta.pdf"), EmisionCP::Modo::HojasSeparadas));
        QVERIFY(r);
        // entradas sorts by name, so DESTINATARIO comes first. r->archivos starts with EMISOR, so
        // its order follows the copies, not the alphabet.
        const QStringList esperados{"Carta DESTINATARIO.pdf", "Carta EMISOR.pdf", "Carta INSTALACION DESTINO.pdf",
                                    "Carta TRANSPORTISTA.pdf"};
        QCOMPARE(entradas(salida->path()), esperados);
        QCOMPARE(r->archivos.first(), salida->filePath(QStringLiteral("Carta EMISOR.pdf")));
        for (const QString& archivo : r->archivos)
            QCOMPARE(paginasPdf(archivo), 1);
        // The fourth returned file is the INSTALACION DESTINO copy.
        QVERIFY(textoPdf(r->archivos.at(3)).contains(QStringLiteral("INSTALACION DESTINO")));
        // Four characters are dropped from the chosen name whether or not it ends in ".pdf":
        // "nombre" becomes "no", then " EMISOR.pdf" is added.
        QCOMPARE(EmisionCP::archivos(QStringLiteral("/c/nombre"), EmisionCP::Modo::HojasSeparadas).first(),
                 QStringLiteral("/c/no EMISOR.pdf"));
    }

    void fallas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("carpeta inexistente") << "carpeta";
        QTest::newRow("dato rechazado por la base") << "base";
        QTest::newRow("disco lleno") << "disco";
    }
    // (a) A failure anywhere, before or while storing, leaves no file (an existing one stays
    // byte for byte), no row and the blank available.
    void fallas()
    {
        QFETCH(QString, caso);
        EmisionCP::Pedido p = pedido(QStringLiteral("Carta.pdf"));
        const QByteArray anterior("una carta anterior");
        // The target already exists with known bytes, so the test can show a failed emission
        // leaves it untouched.
        QFile previo(p.ruta);
        QVERIFY(previo.open(QIODevice::WriteOnly));
        previo.write(anterior);
        previo.close();
        // "carpeta" points into a missing subfolder. "base" gives a 500-character CTG, which the
        // database check rejects over 50. "disco" caps file writes at 16 * 1024 = 16384 bytes.
        if (caso == QStringLiteral("carpeta"))
            p.ruta = salida->filePath(QStringLiteral("no-existe/Carta.pdf"));
        else if (caso == QStringLiteral("base"))
            p.datos.ctg = QString(500, QLatin1Char('1'));
        {
            // The limit lives only inside this block, so the checks after it run without the cap.
            std::optional<LimiteArchivos> limite;
            if (caso == QStringLiteral("disco"))
                limite.emplace(16 * 1024);
            try {
                EmisionCP::emitir(e->d(), prompts, p);
                // Reached only if emitir returns instead of throwing.
                QFAIL("la emisión no falló");
            } catch (const TolvaError& error) {
                // The database case has its own message; both file cases report a failed write.
                const QString esperado = caso == QStringLiteral("base") ? QStringLiteral("El CTG no puede tener más de 50 caracteres.")
                                                                        : QStringLiteral("No se pudo escribir el archivo ");
                QVERIFY2(error.texto().contains(esperado), qPrintable(error.texto()));
            }
        }
        // Only the file written beforehand remains, with no temporary or partial file next to it.
        QCOMPARE(entradas(salida->path()), QStringList{QStringLiteral("Carta.pdf")});
        QVERIFY(previo.open(QIODevice::ReadOnly));
        QCOMPARE(previo.readAll(), anterior);
        QCOMPARE(cartas(), 0);
        QVERIFY(libre());
    }

    // (b) The blank emitted meanwhile by another window or program: refused, nothing stored
    // or written.
    void blancoYaEmitido()
    {
        // Marking the blank processed directly stands in for another window or program emitting it
        // first.
        e->d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoProcesada = TRUE WHERE CPxArchivoID = ?"),
                        {m->blancoLibre});
        QVERIFY(!EmisionCP::emitir(e->d(), prompts, pedido(QStringLiteral("Carta.pdf"))));
        QCOMPARE(prompts.textos(), QStringList{EmisionCP::kYaNoDisponible.arg(QStringLiteral("553000012345"))});
        QCOMPARE(entradas(salida->path()), QStringList());
        QCOMPARE(cartas(), 0);
    }

    // A correction re-emits on the same blank and updates the same row; (c) a correction
    // whose row has vanished says so and writes nothing.
    void correccion()
    {
        // A first emission creates the row, and its cpid turns the next request into a correction.
        const auto nueva = EmisionCP::emitir(e->d(), prompts, pedido(QStringLiteral("Carta.pdf")));
        QVERIFY(nueva);
        EmisionCP::Pedido p = pedido(QStringLiteral("Corregida.pdf"));
        p.cpid = nueva->cpid;
        p.datos.observaciones = QStringLiteral("Corregida");
        const auto corregida = EmisionCP::emitir(e->d(), prompts, p);
        QVERIFY(corregida);
        QCOMPARE(corregida->cpid, nueva->cpid);
        QCOMPARE(cartas(), 1);
        QCOMPARE(e->d().valorUnico(QStringLiteral("SELECT CPObservaciones FROM CP")).toString(), QStringLiteral("Corregida"));

        // Deleting the row makes the correction's target vanish.
        e->d().ejecutar(QStringLiteral("DELETE FROM CP"));
        p.ruta = salida->filePath(QStringLiteral("Desaparecida.pdf"));
        QVERIFY(!EmisionCP::emitir(e->d(), prompts, p));
        QCOMPARE(prompts.registros.size(), 1);
        QCOMPARE(prompts.registros.at(0).texto, PersistenciaCP::kMensajeErrorModificar);
        QCOMPARE(prompts.registros.at(0).icono, Prompts::Icono::Error);
        // Only the two earlier files are present: Desaparecida.pdf was never written.
        QCOMPARE(entradas(salida->path()), (QStringList{"Carta.pdf", "Corregida.pdf"}));
        QCOMPARE(cartas(), 0);
    }

    void imagenesViejas_data()
    {
        QTest::addColumn<QByteArray>("cp");
        QTest::newRow("sin imagen") << QByteArray();
        // Bytes that are not a PNG image.
        QTest::newRow("no es PNG") << QByteArray("\xff\xd8\xff\xe0 JPEG");
    }
    // A blank whose stored pictures are missing or not PNG: the old-version message, nothing kept.
    void imagenesViejas()
    {
        QFETCH(QByteArray, cp);
        // Only the first picture is replaced; the second stays a valid PNG.
        ponerImagenes(e->d(), m->blancoLibre, cp, pngBarras(340, 60));
        QVERIFY(!EmisionCP::emitir(e->d(), prompts, pedido(QStringLiteral("Carta.pdf"))));
        QCOMPARE(prompts.textos(), QStringList{EmisionCP::kVersionAnterior});
        QCOMPARE(prompts.registros.at(0).icono, Prompts::Icono::Advertencia);
        QCOMPARE(entradas(salida->path()), QStringList());
        QVERIFY(libre());
    }
    // Two programs emitting on one blank at the same moment: one succeeds, the other is
    // refused, one row, one file.
    void dosProgramasUnBlanco()
    {
        // The data is written once and shared by both processes in every round.
        const QString datos = salida->filePath(QStringLiteral("datos.json"));
        QFile f(datos);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(JsonCP::escribir(m->completa()));
        f.close();
        // The race is run three times to give an overlap more chances to happen.
        for (int ronda = 0; ronda < 3; ++ronda) {
            // Each round starts with no CP row and the blank unprocessed.
            e->d().ejecutar(QStringLiteral("DELETE FROM CP"));
            e->d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoProcesada = FALSE WHERE CPxArchivoID = ?"),
                            {m->blancoLibre});
            QProcess procesos[2];
            // Both processes are started before either is waited on, so their emissions overlap.
            for (int i = 0; i < 2; ++i)
                procesos[i].start(qEnvironmentVariable("TOLVA_BUILD") + QStringLiteral("/app/tolva"),
                                  {"emitir", "--cp", "553000012345", "--datos", datos, "--si", "--salida",
                                   salida->filePath(QStringLiteral("carta%1-%2.pdf").arg(ronda).arg(i))});
            QList<int> codigos;
            QStringList errores;
            for (QProcess& p : procesos) {
                QVERIFY(p.waitForFinished(120000));
                codigos << p.exitCode();
                errores << QString::fromUtf8(p.readAllStandardError());
            }
            // Sorting keeps the check independent of which process won.
            std::sort(codigos.begin(), codigos.end());
            QCOMPARE(codigos, (QList<int>{0, 1}));
            // The refused process names the blank's number on standard error.
            QVERIFY2(errores.join(QString()).contains(QStringLiteral("553000012345")), qPrintable(errores.join('\n')));
            QCOMPARE(cartas(), 1);
            // Only one of the round's two output files exists.
            QCOMPARE(QDir(salida->path()).entryList({QStringLiteral("carta%1-*").arg(ronda)}).size(), 1);
        }
        // Nothing but the data and one waybill a round: no file drawn under its own name is left.
        const QStringList quedan = entradas(salida->path());
        // Three waybills, one per round, plus datos.json.
        QCOMPARE(quedan.size(), 4);
        QCOMPARE(quedan.filter(QRegularExpression(QStringLiteral("^(carta\\d-\\d\\.pdf|datos\\.json)$"))), quedan);
    }

    void ordenEmitirRechazos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("mensaje");
        // Valid JSON holding only a CTG; the rows below that use it fail for reasons other than
        // the data.
        const QByteArray bueno = "{\"ctg\": \"12345678\"}";
        QTest::newRow("número desconocido") << QStringList{"--cp", "999"} << bueno
                                            << "No hay ninguna Carta de Porte importada con el número 999.";
        QTest::newRow("ya emitida") << QStringList{"--cp", "553000012346"} << bueno
                                    << "La Carta de Porte 553000012346 no está disponible: ya fue emitida o tiene un estado asignado.";
        QTest::newRow("corrección desconocida") << QStringList{"--corregir", "77"} << bueno
                                                << "No hay ninguna Carta de Porte emitida con la clave 77.";
        // Without --aunque-falten, incomplete data is refused.
        QTest::newRow("faltan datos") << QStringList{"--cp", "553000012345"} << bueno
                                      << "No se emitió la Carta de Porte (use --aunque-falten para emitirla igual).";
        QTest::newRow("JSON mal formado") << QStringList{"--cp", "553000012345", "--aunque-falten"}
                                          << QByteArray("{\"ctg\": ") << "JSON";
        QTest::newRow("nombre desconocido") << QStringList{"--cp", "553000012345", "--aunque-falten"}
                                            << QByteArray("{\"grano\": \"Nada\"}") << "Nada";
        // Carta.pdf exists and --si is not passed, so the order refuses to replace it.
        QTest::newRow("salida existente") << QStringList{"--cp", "553000012345", "--aunque-falten"} << bueno
                                          << "ya existe; use --si para reemplazarlo.";
    }
    // The order's refusals name what is wrong; nothing is stored or written.
    void ordenEmitirRechazos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QByteArray, json);
        QFETCH(QString, mensaje);
        const QString datos = salida->filePath(QStringLiteral("datos.json"));
        QFile f(datos);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(json);
        f.close();
        const QString pdf = salida->filePath(QStringLiteral("Carta.pdf"));
        QFile existente(pdf);
        QVERIFY(existente.open(QIODevice::WriteOnly));
        existente.write("anterior");
        existente.close();
        const Salida s = tolva(QStringList{"emitir"} + argumentos + QStringList{"--datos", datos, "--salida", pdf});
        QVERIFY2(s.codigo == 1, qPrintable(s.err));
        QVERIFY2(s.err.contains(mensaje), qPrintable(s.err));
        QCOMPARE(cartas(), 0);
        QVERIFY(libre());
        // The folder still holds only the two files the test wrote itself.
        QCOMPARE(entradas(salida->path()), (QStringList{"Carta.pdf", "datos.json"}));
    }

    // The order's success: status 0, the key and the files; mostrar-cp gives the same data back.
    void ordenEmitirYMostrar()
    {
        const QString datos = salida->filePath(QStringLiteral("datos.json"));
        QFile f(datos);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const DatosCP completa = m->completa();
        f.write(JsonCP::escribir(completa));
        f.close();
        const Salida s = tolva({"emitir", "--cp", "553000012345", "--datos", datos, "--hojas-separadas", "--salida",
                                salida->filePath(QStringLiteral("Carta.pdf"))});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        // The first line is the new key; then come the four separate sheets' paths, five lines in
        // all.
        const QStringList lineas = s.out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lineas.size(), 5);
        const QString cpid = e->d().valorUnico(QStringLiteral("SELECT CPID FROM CP")).toString();
        QCOMPARE(lineas.at(0), cpid);
        QCOMPARE(lineas.at(1), salida->filePath(QStringLiteral("Carta EMISOR.pdf")));
        const Salida mostrada = tolva({"mostrar-cp", cpid});
        QVERIFY2(mostrada.codigo == 0, qPrintable(mostrada.err));
        // The number, holder and holder's CUIT are overwritten with the original's, so the
        // comparison below ignores them.
        DatosCP leida = JsonCP::leer(e->d(), mostrada.out.toUtf8());
        leida.numero = completa.numero;
        leida.titular = completa.titular;
        leida.cuitTitular = completa.cuitTitular;
        // The tariffs come back as numbers in the order's own notation.
        const QLocale argentina(QLocale::Spanish, QLocale::Argentina);
        for (auto [vuelta, dada] : {std::pair{&leida.tarifa, completa.tarifa}, {&leida.tarifaReferencia, completa.tarifaReferencia}}) {
            // The tariff as mostrar-cp prints it, read in the C locale, must equal the original
            // read in Argentine notation; the original text is then put back so describir compares
            // the rest.
            QCOMPARE(PersistenciaCP::leerTarifa(*vuelta, QLocale::c(), {}), PersistenciaCP::leerTarifa(dada, argentina, {}));
            *vuelta = dada;
        }
        QCOMPARE(describir(leida), describir(completa));
    }
    // The preview draws the four copies and stores nothing.
    void vistaPrevia()
    {
        // The preview takes the data, the blank and the holder, and returns pages instead of
        // files.
        const auto paginas = EmisionCP::vistaPrevia(e->d(), prompts, m->completa(), m->blancoLibre, m->titularID);
        QVERIFY(paginas);
        QCOMPARE(paginas->cantidad(), 4);
        // The fourth page is drawn at its own size on a white sheet.
        QImage hoja(paginas->tamanio(3).toSize(), QImage::Format_RGB32);
        hoja.fill(Qt::white);
        QPainter pintor(&hoja);
        paginas->dibujar(pintor, 3);
        pintor.end();
        QVERIFY(hoja.pixelColor(38, 300) != QColor(Qt::white));   // the frame of section 1
        QCOMPARE(cartas(), 0);
        QVERIFY(libre());
        // A double-height holder design in one file uses the single template repCP2; separate
        // sheets with a long name end with the installation's template.
        QCOMPARE(EmisionCP::plantillas(DisenoTitular::DobleAltura, EmisionCP::Modo::UnArchivo), QStringList{"repCP2"});
        QCOMPARE(EmisionCP::plantillas(DisenoTitular::NombreLargo, EmisionCP::Modo::HojasSeparadas).last(),
                 QStringLiteral("repCPInstalacionDestino"));
    }

    // The declaration's order: the file with the blank's number and the holder; nothing stored.
    void ordenDDJJ()
    {
        const QString datos = salida->filePath(QStringLiteral("datos.json"));
        QFile f(datos);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(JsonCP::escribir(m->completa()));
        f.close();
        const QString pdf = salida->filePath(QStringLiteral("ddjj.pdf"));
        // 553000012346 is the blank already emitted, so the declaration is still produced for a
        // blank that emitir refuses.
        const Salida s = tolva({"ddjj", "--cp", "553000012346", "--datos", datos, "--salida", pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(s.out.trimmed(), pdf);
        const QString texto = textoPdf(pdf);
        QVERIFY(texto.contains(QStringLiteral("Declaración Jurada")));
        QVERIFY(texto.contains(QStringLiteral("553000012346")));
        QVERIFY(texto.contains(NombresPrueba::kTitular.left(15)));
        QCOMPARE(cartas(), 0);
        // The same order run again without --si is refused, because the file now exists.
        const Salida otra = tolva({"ddjj", "--cp", "553000012346", "--datos", datos, "--salida", pdf});
        QCOMPARE(otra.codigo, 1);
        QVERIFY(otra.err.contains(QStringLiteral("ya existe; use --si")));
        // An unknown number is refused even with --si.
        const Salida desconocido = tolva({"ddjj", "--cp", "1", "--datos", datos, "--si", "--salida", pdf});
        QCOMPARE(desconocido.codigo, 1);
        QVERIFY(desconocido.err.contains(QStringLiteral("No hay ninguna Carta de Porte importada con el número 1.")));
    }
    // A number imported twice and available in both batches: the order cannot tell which
    // paper blank is meant and names the batches.
    void ordenNumeroRepetido()
    {
        // A second batch holding the same number, also still available.
        const qint64 otro = e->agregarArchivo(m->titularID, QStringLiteral("otra vez.pdf"));
        e->agregarBlanco(otro, QStringLiteral("553000012345"));
        const QString datos = salida->filePath(QStringLiteral("datos.json"));
        QFile f(datos);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Empty data with --aunque-falten, so the refusal can only come from the repeated number.
        f.write("{}");
        f.close();
        const Salida s = tolva({"emitir", "--cp", "553000012345", "--aunque-falten", "--datos", datos, "--salida",
                                salida->filePath(QStringLiteral("Carta.pdf"))});
        QCOMPARE(s.codigo, 1);
        // Each batch is named with its holder after "de".
        QVERIFY2(s.err.contains(QStringLiteral("está disponible en más de un archivo importado (lote.pdf de ")), qPrintable(s.err));
        QVERIFY(s.err.contains(QStringLiteral("otra vez.pdf de ")));
        QCOMPARE(cartas(), 0);
    }
};

QTEST_MAIN(TstEmision)
#include "tst_emision.moc"
