/*
 * Tests the VerCP operations that list the blanks of one imported batch and change a blank's
 * status, calling its static functions directly on an EntornoPrueba database without a window.
 * Each test builds its own holders, batches and blanks. Results are read back either through
 * qmyVerCP, which VerCP::abrir fills, or straight from CPxArchivo through leer. A PromptsGuion
 * answers the confirmation question from its respuestas list and records every message, so tests
 * check both what the user was told and what reached the database. Data-driven tests cover status
 * entries, observation trimming and limits, refusals, and blanks changed after the list was read.
 */
#include "browse/VerCP.h"
#include "data/TolvaError.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"

#include <QTest>

// Registers VerCP::Cambio as a metatype so it can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(VerCP::Cambio)

namespace {

const QString kAtencion = QStringLiteral("Atención");
// Quotes, apostrophes, a semicolon, non-ASCII letters and SQL words, all of which must be stored
// and shown exactly as written.
const QString kNombreRaro = QStringLiteral("O'Brien \"Agro\"; Ñandú — l'été; DROP TABLE CPxArchivo");

// Status and observation as read back from one CPxArchivo row.
struct Blanco {
    // -1 is the stored code for no status: Borrar estado writes it, and blanks created without a
    // status are expected to hold it.
    int estado = -1;
    QString observaciones;
};

Blanco leer(Td& d, qint64 blanco)
{
    // Reads through qmyAux2, which leaves qmyVerCP, the query behind the list, untouched.
    d.AbrirConsulta(d.qmyAux2,
                    QStringLiteral("SELECT CPxArchivoEstado, CPxArchivoObservaciones FROM CPxArchivo WHERE CPxArchivoID = ?"),
                    {blanco});
    // A missing row, or more than one, gives -99 and <no existe>, so a deleted blank shows up
    // clearly in a failed comparison.
    if (d.qmyAux2.filas() != 1)
        return {-99, QStringLiteral("<no existe>")};
    const QVariant obs = d.qmyAux2.valor(0, 1);
    // A NULL observation reads as <nulo>, which keeps it apart from an empty string.
    return {d.qmyAux2.valor(0, 0).toInt(), obs.isNull() ? QStringLiteral("<nulo>") : obs.toString()};
}

void ponerObservacion(Td& d, qint64 blanco, const QString& texto)
{
    d.ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoObservaciones = ? WHERE CPxArchivoID = ?"), {texto, blanco});
}

// The list as the grid shows it: one line per row, cells separated by " | ".
QStringList lista(Td& d)
{
    // Wraps the already opened qmyVerCP with the grid's own column list, so each text is the
    // formatted one the window would show.
    const ModeloGrilla modelo(&d.qmyVerCP, VerCP::columnas());
    QStringList filas;
    for (int fila = 0; fila < modelo.rowCount(); ++fila) {
        QStringList celdas;
        for (int col = 0; col < modelo.columnCount(); ++col)
            celdas << modelo.texto(fila, col);
        // Cells are joined with " | ", so an empty cell appears as two separators around a space.
        filas << celdas.join(QStringLiteral(" | "));
    }
    return filas;
}

} // namespace

class TstVerCP : public QObject {
    Q_OBJECT
private slots:
    // "Emitida" follows the stored waybill, not the processed flag; "Estado" names codes 0 to
    // 2 and leaves every other code empty; rows in the order of import, only the batch's own.
    void lista_columnasEmitidaYEstado()
    {
        EntornoPrueba e;
        const qint64 t = e.agregarTitular(QStringLiteral("AGRO"));
        const qint64 a = e.agregarArchivo(t, QStringLiteral("a.pdf"));
        const qint64 otro = e.agregarArchivo(t, QStringLiteral("otro.pdf"));
        // b1 is flagged processed but has no stored waybill, and it has its own date and, below, a
        // CEE code. The other blanks show 31/12/2012.
        const qint64 b1 = e.agregarBlanco(a, QStringLiteral("553000000019"), true, -1, QStringLiteral("31/12/2026"));
        const qint64 b2 = e.agregarBlanco(a, QStringLiteral("553000000011"), false, 0);
        const qint64 b3 = e.agregarBlanco(a, QStringLiteral("553000000015"), true, 1);
        // A blank of another batch must stay out of the list for a.
        e.agregarBlanco(otro, QStringLiteral("553000000099"));
        const qint64 b4 = e.agregarBlanco(a, QStringLiteral("553000000012"), false, 2);
        // Code 7 lies outside 0 to 2, so its Estado cell stays empty.
        const qint64 b5 = e.agregarBlanco(a, QStringLiteral("553000000010"), false, 7);
        e.agregarCarta(b2, t, QStringLiteral("553000000011"));   // stored, flag not set
        e.agregarCarta(b3, t, QStringLiteral("553000000015"));   // stored, flag set
        e.agregarCarta(b3, t, QStringLiteral("553000000015"));   // a second waybill: still one row
        e.d().ejecutar(QStringLiteral("UPDATE CPxArchivo SET CPxArchivoCEE = ? WHERE CPxArchivoID = ?"),
                       {QStringLiteral("70123456789012"), b1});
        ponerObservacion(e.d(), b4, kNombreRaro);
        Q_UNUSED(b5);

        VerCP::abrir(e.d(), a);
        // Rows keep insertion order, not number order. Emitida is Si only where a waybill is
        // stored (b2 and b3), and b1 shows No despite its processed flag.
        QCOMPARE(lista(e.d()),
                 (QStringList{"553000000019 | 70123456789012 | 31/12/2026 |  | No | ",
                              "553000000011 |  | 31/12/2012 |  | Si | Anulada",
                              "553000000015 |  | 31/12/2012 |  | Si | Vencida",
                              "553000000012 |  | 31/12/2012 | " + kNombreRaro + " | No | Extraviada",
                              "553000000010 |  | 31/12/2012 |  | No | "}));
        // Besides the shown columns, the query carries the blank's key and its raw status code.
        QCOMPARE(e.d().qmyVerCP.valor(0, QStringLiteral("CPxArchivoID")).toLongLong(), b1);
        QCOMPARE(e.d().qmyVerCP.valor(3, QStringLiteral("CPxArchivoEstado")).toInt(), 2);

        const ModeloGrilla modelo(&e.d().qmyVerCP, VerCP::columnas());
        // The Emitida column is centred; the number is left-aligned.
        QCOMPARE(modelo.alineacion(0, 4), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(modelo.alineacion(0, 0), Qt::AlignLeft | Qt::AlignVCenter);
    }

    void lista_archivoSinBlancos()
    {
        EntornoPrueba e;
        const qint64 t = e.agregarTitular(QStringLiteral("AGRO"));
        const qint64 vacio = e.agregarArchivo(t, QStringLiteral("vacio.pdf"));
        e.agregarBlanco(e.agregarArchivo(t, QStringLiteral("lleno.pdf")), QStringLiteral("1"));
        // A batch with no blanks still gives an open query with zero rows, while the other batch's
        // blank stays out.
        VerCP::abrir(e.d(), vacio);
        QVERIFY(e.d().qmyVerCP.abierta());
        QCOMPARE(e.d().qmyVerCP.filas(), 0);
    }

    void hayArchivos_listaVaciaAvisa()
    {
        EntornoPrueba e;
        PromptsGuion prompts;
        e.d().AbrirConsulta(e.d().qmyArchivosCP, QStringLiteral("SELECT ArchivoCPID FROM ArchivosCP"));
        // With no batch in qmyArchivosCP, hayArchivos returns false after one information message.
        QVERIFY(!VerCP::hayArchivos(e.d().qmyArchivosCP, prompts));
        QCOMPARE(prompts.registros.size(), 1);
        QCOMPARE(prompts.registros.at(0).titulo, kAtencion);
        QCOMPARE(prompts.registros.at(0).icono, Prompts::Icono::Informacion);
        QCOMPARE(prompts.registros.at(0).texto,
                 QStringLiteral("No hay archivo de cartas de porte para el Titular y opción Ver archivos seleccionados."));

        e.agregarArchivo(e.agregarTitular(QStringLiteral("AGRO")), QStringLiteral("a.pdf"));
        // The query must be refreshed before hayArchivos sees the new batch. With rows it returns
        // true and adds no message.
        e.d().Refrescar(e.d().qmyArchivosCP);
        QVERIFY(VerCP::hayArchivos(e.d().qmyArchivosCP, prompts));
        QCOMPARE(prompts.registros.size(), 1);
    }

    void cambiarEstado_data()
    {
        QTest::addColumn<int>("estadoAntes");
        QTest::addColumn<QString>("obsAntes");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("textoEstado");
        const QString previa = QStringLiteral("previa");
        // Entries 0 to 2 store their own code, and entry 3 stores -1. Observations are trimmed
        // before saving: "  rota al imprimir \t" becomes "rota al imprimir".
        QTest::newRow("Anulada, recortada") << -1 << previa << 0 << "  rota al imprimir \t" << 0 << "rota al imprimir" << "Anulada";
        QTest::newRow("Vencida") << -1 << previa << 1 << "vencida" << 1 << "vencida" << "Vencida";
        QTest::newRow("Extraviada") << 0 << previa << 2 << "perdida" << 2 << "perdida" << "Extraviada";
        QTest::newRow("Borrar estado, edit vacío") << 0 << previa << 3 << "" << -1 << "" << "";
        // Blanks alone trim to an empty observation, stored as an empty string and not NULL, since
        // leer would report NULL as <nulo>.
        QTest::newRow("Borrar estado, solo blancos") << 2 << previa << 3 << "   " << -1 << "" << "";
        QTest::newRow("Borrar estado con texto") << 1 << previa << 3 << " revisada " << -1 << "revisada" << "";
        QTest::newRow("comillas, apóstrofos, acentos y ;") << -1 << previa << 0 << kNombreRaro << 0 << kNombreRaro << "Anulada";
        // 199 copies of a non-ASCII letter plus x make exactly 200 characters once the outer
        // blanks are trimmed. The surrounding blanks do not count toward the limit.
        QTest::newRow("200 caracteres entre blancos")
            << -1 << previa << 1 << "  " + QString(199, QChar(0x00F1)) + "x  " << 1 << QString(199, QChar(0x00F1)) + "x"
            << "Vencida";
    }
    // One UPDATE of the blank writes the code of the entry and the trimmed observation, after
    // the question with the entry in brackets; the batch's other blank keeps its values.
    void cambiarEstado()
    {
        QFETCH(int, estadoAntes);
        QFETCH(QString, obsAntes);
        QFETCH(int, entrada);
        QFETCH(QString, escrita);
        QFETCH(int, estado);
        QFETCH(QString, guardada);
        QFETCH(QString, textoEstado);
        EntornoPrueba e;
        const qint64 a = e.agregarArchivo(e.agregarTitular(QStringLiteral("AGRO")), QStringLiteral("a.pdf"));
        const qint64 blanco = e.agregarBlanco(a, QStringLiteral("553000000001"), false, estadoAntes);
        const qint64 vecino = e.agregarBlanco(a, QStringLiteral("553000000002"), false, 1);
        ponerObservacion(e.d(), blanco, obsAntes);
        ponerObservacion(e.d(), vecino, QStringLiteral("del vecino"));

        PromptsGuion prompts;
        // The single scripted answer confirms the question.
        prompts.respuestas = {true};
        // The fourth argument, false, says the list showed the blank as not emitted, which matches
        // the database here.
        QCOMPARE(VerCP::cambiarEstado(e.d(), prompts, blanco, false, entrada, escrita), VerCP::Cambio::Hecho);
        QCOMPARE(prompts.registros.size(), 1);
        QVERIFY(prompts.registros.at(0).pregunta);
        QCOMPARE(prompts.registros.at(0).titulo, kAtencion);
        QCOMPARE(prompts.registros.at(0).icono, Prompts::Icono::Pregunta);
        // The question names the chosen entry's text from entradasEstado in brackets.
        QCOMPARE(prompts.registros.at(0).texto,
                 QStringLiteral("¿Confirma el cambio de estado para la carta de porte seleccionada? [%1]")
                     .arg(VerCP::entradasEstado().at(entrada)));
        const Blanco despues = leer(e.d(), blanco);
        QCOMPARE(despues.estado, estado);
        QCOMPARE(despues.observaciones, guardada);
        // The neighbour in the same batch keeps status 1 and its observation, so the write touched
        // only the chosen key.
        QCOMPARE(leer(e.d(), vecino).estado, 1);
        QCOMPARE(leer(e.d(), vecino).observaciones, QStringLiteral("del vecino"));

        // Reopening the list checks that the new status and observation also show through
        // qmyVerCP.
        VerCP::abrir(e.d(), a);
        QCOMPARE(e.d().qmyVerCP.valor(0, QStringLiteral("Estado")).toString(), textoEstado);
        QCOMPARE(e.d().qmyVerCP.valor(0, QStringLiteral("Observaciones")).toString(), guardada);
    }

    void cambiarEstado_rechazos_data()
    {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<VerCP::Cambio>("cambio");
        QTest::addColumn<QString>("mensaje");   // empty: only the question
        // Entry -1 means no status was chosen: a message is shown instead of the question.
        QTest::newRow("sin estado") << -1 << "nueva" << true << VerCP::Cambio::SinEstado << "Por favor seleccione el estado";
        // Answering No gives NoConfirmado after only the question.
        QTest::newRow("No") << 0 << "nueva" << false << VerCP::Cambio::NoConfirmado << QString();
        QTest::newRow("No a Borrar estado") << 3 << "" << false << VerCP::Cambio::NoConfirmado << QString();
        // 201 characters, one over the limit, are refused with a message and no question, as is
        // the line break below.
        QTest::newRow("201 caracteres") << 0 << QString(201, QLatin1Char('a')) << true << VerCP::Cambio::Rechazado
                                        << "La observación no puede tener más de 200 caracteres.";
        QTest::newRow("salto de línea") << 1 << "uno\ndos" << true << VerCP::Cambio::Rechazado
                                        << "La observación no puede tener tabulaciones, saltos de línea ni otros "
                                           "caracteres de control.";
    }
    // Nothing is written: the blank keeps its status and its observation.
    void cambiarEstado_rechazos()
    {
        QFETCH(int, entrada);
        QFETCH(QString, escrita);
        QFETCH(bool, respuesta);
        QFETCH(VerCP::Cambio, cambio);
        QFETCH(QString, mensaje);
        EntornoPrueba e;
        const qint64 a = e.agregarArchivo(e.agregarTitular(QStringLiteral("AGRO")), QStringLiteral("a.pdf"));
        const qint64 blanco = e.agregarBlanco(a, QStringLiteral("553000000001"), false, 2);
        ponerObservacion(e.d(), blanco, QStringLiteral("antes"));

        PromptsGuion prompts;
        prompts.respuestas = {respuesta};
        QCOMPARE(VerCP::cambiarEstado(e.d(), prompts, blanco, false, entrada, escrita), cambio);
        // Exactly one prompt either way: the question when the user declines, otherwise the
        // refusal message.
        QCOMPARE(prompts.registros.size(), 1);
        if (mensaje.isEmpty()) {
            QVERIFY(prompts.registros.at(0).pregunta);
        } else {
            QVERIFY(!prompts.registros.at(0).pregunta);
            QCOMPARE(prompts.registros.at(0).titulo, kAtencion);
            QCOMPARE(prompts.registros.at(0).icono, Prompts::Icono::Informacion);
            QCOMPARE(prompts.registros.at(0).texto, mensaje);
        }
        // Status 2 and the observation antes remain, so nothing was written in any case.
        QCOMPARE(leer(e.d(), blanco).estado, 2);
        QCOMPARE(leer(e.d(), blanco).observaciones, QStringLiteral("antes"));
    }

    void cambiarEstado_cambiadoMientrasTanto_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<VerCP::Cambio>("resultado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("archivo eliminado") << "DELETE FROM CPxArchivo WHERE CPxArchivoID = ?" << VerCP::Cambio::Inexistente
                                           << "La carta de porte seleccionada ya no existe: se eliminó su archivo. No se "
                                              "cambió ningún estado.";
        QTest::newRow("emitida") << "UPDATE CPxArchivo SET CPxArchivoProcesada = TRUE WHERE CPxArchivoID = ?"
                                 << VerCP::Cambio::EmitidaMientrasTanto
                                 << "Mientras tanto se emitió una carta de porte sobre la carta de porte seleccionada. No "
                                    "se cambió ningún estado: vuelva a verla y cambie su estado si todavía corresponde.";
    }
    // The blank was deleted or emitted (by another program) after the list was read: the user
    // is told, and nothing is written.
    void cambiarEstado_cambiadoMientrasTanto()
    {
        QFETCH(QString, cambio);
        QFETCH(VerCP::Cambio, resultado);
        QFETCH(QString, mensaje);
        EntornoPrueba e;
        const qint64 a = e.agregarArchivo(e.agregarTitular(QStringLiteral("AGRO")), QStringLiteral("a.pdf"));
        const qint64 blanco = e.agregarBlanco(a, QStringLiteral("553000000001"));
        const qint64 otro = e.agregarBlanco(a, QStringLiteral("553000000002"));
        // The blank is deleted or flagged processed before cambiarEstado runs, while the caller
        // still passes false for emitted.
        e.d().ejecutar(cambio, {blanco});
        // The snapshot taken here must equal the one after the call, so nothing at all may be
        // written.
        const QStringList antes = volcado(e.d());

        PromptsGuion prompts;
        prompts.respuestas = {true};
        QCOMPARE(VerCP::cambiarEstado(e.d(), prompts, blanco, false, 0, QStringLiteral("x")), resultado);
        // Two prompts: first the confirmation, answered yes, then the warning. The blank is
        // checked only after the question.
        QCOMPARE(prompts.registros.size(), 2);
        QCOMPARE(prompts.registros.at(1).titulo, kAtencion);
        QCOMPARE(prompts.registros.at(1).icono, Prompts::Icono::Advertencia);
        QCOMPARE(prompts.registros.at(1).texto, mensaje);
        QCOMPARE(volcado(e.d()), antes);
        // The batch's other blank keeps status -1.
        QCOMPARE(leer(e.d(), otro).estado, -1);
    }

    // A blank the user saw emitted takes a status too: its waybill is annulled.
    void cambiarEstado_emitida()
    {
        EntornoPrueba e;
        const qint64 a = e.agregarArchivo(e.agregarTitular(QStringLiteral("AGRO")), QStringLiteral("a.pdf"));
        // The blank is created flagged processed.
        const qint64 blanco = e.agregarBlanco(a, QStringLiteral("553000000001"), true);
        PromptsGuion prompts;
        prompts.respuestas = {true};
        // Passing true matches the processed flag, so the change goes through and the status
        // becomes 0.
        QCOMPARE(VerCP::cambiarEstado(e.d(), prompts, blanco, true, 0, QStringLiteral("x")), VerCP::Cambio::Hecho);
        QCOMPARE(leer(e.d(), blanco).estado, 0);
    }

    // A failing statement is not the window's to catch: it reaches the error display, and
    // the blank keeps its values.
    void cambiarEstado_errorDeBaseNoCambiaNada()
    {
        EntornoPrueba e;
        const qint64 a = e.agregarArchivo(e.agregarTitular(QStringLiteral("AGRO")), QStringLiteral("a.pdf"));
        const qint64 blanco = e.agregarBlanco(a, QStringLiteral("553000000001"), false, 1);
        // Makes each UPDATE on CPxArchivo fail with the given text.
        e.impedir(QStringLiteral("UPDATE"), QStringLiteral("CPxArchivo"), QStringLiteral("blanco protegido"));
        PromptsGuion prompts;
        prompts.respuestas = {true};
        // The TolvaError must leave cambiarEstado; reaching QFAIL means no error left it.
        try {
            VerCP::cambiarEstado(e.d(), prompts, blanco, false, 0, QStringLiteral("x"));
            QFAIL("no falló");
        } catch (const TolvaError& error) {
            // The database's message is carried in the error text.
            QVERIFY2(error.texto().contains(QStringLiteral("blanco protegido")), qPrintable(error.texto()));
        }
        QCOMPARE(leer(e.d(), blanco).estado, 1);
        // The observation was never set, so it stays NULL.
        QCOMPARE(leer(e.d(), blanco).observaciones, QStringLiteral("<nulo>"));
    }

    // The orders find a blank by its number; a number imported twice names both batches.
    void ubicaciones_nombranLosArchivos()
    {
        EntornoPrueba e;
        const qint64 t = e.agregarTitular(QStringLiteral("AGRO"));
        // Both batches have the same quoted file name and date, so only their keys tell them apart
        // in the text.
        const qint64 a1 = e.agregarArchivo(t, QStringLiteral("lote \"1\".pdf"), QDate(2026, 2, 3));
        const qint64 a2 = e.agregarArchivo(t, QStringLiteral("lote \"1\".pdf"), QDate(2026, 2, 3));
        const qint64 b1 = e.agregarBlanco(a1, QStringLiteral("553000000001"));
        const qint64 b2 = e.agregarBlanco(a2, QStringLiteral("553000000001"));
        e.agregarBlanco(a2, QStringLiteral("553000000002"));
        // Looks blanks up by full number and finds two, in batch order.
        const QVector<VerCP::Ubicacion> lista = VerCP::ubicaciones(e.d(), QStringLiteral("553000000001"));
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista.at(0).blancoID, b1);
        QCOMPARE(lista.at(1).blancoID, b2);
        QCOMPARE(lista.at(1).archivoID, a2);
        // Each batch is named by its file name in quotes, its date as dd/MM/yyyy and its key, and
        // the names are joined by a comma and a space. Inner quotes are left as they are.
        QCOMPARE(VerCP::nombrarArchivos(lista), QStringLiteral("\"lote \"1\".pdf\" del 03/02/2026 (clave %1), "
                                                               "\"lote \"1\".pdf\" del 03/02/2026 (clave %2)")
                                                    .arg(a1)
                                                    .arg(a2));
        // A number one digit short finds nothing: the lookup matches whole numbers, not prefixes.
        QVERIFY(VerCP::ubicaciones(e.d(), QStringLiteral("55300000000")).isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs with a core application only, as these tests open no window.
QTEST_GUILESS_MAIN(TstVerCP)
#include "tst_vercp.moc"
