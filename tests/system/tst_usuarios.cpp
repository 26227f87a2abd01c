/*
 * Qt Test suite for the user administration window `TFUsuarios`. `init` seeds three `Usuarios`
 * rows straight into the data module, one of them with an empty login, and then opens the window
 * on them. Helpers fill and read the five edits, read the whole table in `UsuarioID` order through
 * the auxiliary query, select grid rows by login, and test for the empty state. Each test drives
 * the Alta, Baja and Modificación slots with answers queued in `PromptsGuion`. It then compares,
 * in that order, the messages recorded, the table rows, the grid query `qmyUSUARIOS`, and what the
 * edits and buttons show.
 */
#include "data/UGrilla.h"
#include "data/datamodule.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"
#include "support/UCapturaEncabezado.h"
#include "system/UUsuarios.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

namespace {

// One `Usuarios` row as read by `filas()`, in the column order of its SELECT.
struct Fila {
    QString nombre, apellido, usuario, clave;
};

} // namespace

class TstUsuarios : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> e;
    std::unique_ptr<PromptsGuion> prompts;
    std::unique_ptr<TFUsuarios> ventana;

    // Writes straight to the table through the data module, bypassing the window and its checks,
    // and returns `Insertar`'s result unchanged.
    qint64 agregar(const QString& nombre, const QString& apellido, const QString& usuario, const QString& clave)
    {
        return e->d().Insertar(QStringLiteral("Usuarios"), {{QStringLiteral("UsuarioNombre"), nombre},
                                                            {QStringLiteral("UsuarioApellido"), apellido},
                                                            {QStringLiteral("UsuarioLogin"), usuario},
                                                            {QStringLiteral("UsuarioClave"), clave}});
    }

    // Rows ordered by `UsuarioID`, so they come in insertion order: Juan, Ana, the row with no
    // login, then any row the window adds. This is why `alta` takes the new row from `last()`. It
    // includes the row the grid hides.
    QVector<Fila> filas()
    {
        QVector<Fila> lista;
        Td& d = e->d();
        // Uses `qmyAUX` so the grid's own query `qmyUSUARIOS` is left as the window loaded it.
        d.AbrirConsulta(d.qmyAUX, QStringLiteral("SELECT UsuarioNombre, UsuarioApellido, UsuarioLogin, UsuarioClave"
                                                 " FROM Usuarios ORDER BY UsuarioID"));
        for (int i = 0; i < d.qmyAUX.filas(); ++i)
            lista.push_back({d.qmyAUX.valor(i, 0).toString(), d.qmyAUX.valor(i, 1).toString(),
                             d.qmyAUX.valor(i, 2).toString(), d.qmyAUX.valor(i, 3).toString()});
        return lista;
    }

    // Fills the edits in the same order as the test-data string lists, so `entrada[0]` to
    // `entrada[4]` map straight across.
    void escribirEdits(const QString& nombre, const QString& apellido, const QString& usuario, const QString& clave1,
                       const QString& clave2)
    {
        ventana->edtNOMBRE->setText(nombre);
        ventana->edtAPELLIDO->setText(apellido);
        ventana->edtUSUARIO->setText(usuario);
        ventana->edtPASS1->setText(clave1);
        ventana->edtPASS2->setText(clave2);
    }

    // Same order as `escribirEdits`, so `edits()` compares directly against an input list.
    QStringList edits() const
    {
        return {ventana->edtNOMBRE->text(), ventana->edtAPELLIDO->text(), ventana->edtUSUARIO->text(),
                ventana->edtPASS1->text(), ventana->edtPASS2->text()};
    }

    // Selects the grid row that shows the given user name.
    void seleccionar(const QString& usuario)
    {
        // After moving the grid, checks that the current row of the grid query holds that login,
        // so a failed selection is reported here rather than as a wrong later result.
        ventana->grilla()->seleccionarPorValor(QStringLiteral("Usuario"), usuario);
        QCOMPARE(e->d().qmyUSUARIOS.valor(ventana->grilla()->filaActual(), QStringLiteral("Usuario")).toString(),
                 usuario);
    }

    // Empty state: five empty strings (`QStringList(5)`), Alta enabled, and Baja and Modificación
    // disabled.
    bool estadoVacio() const
    {
        return edits() == QStringList(5) && ventana->botALTA->isEnabled() && !ventana->botBAJA->isEnabled()
            && !ventana->botMODIF->isEnabled();
    }

private slots:
    void init()
    {
        e = std::make_unique<EntornoPrueba>();
        prompts = std::make_unique<PromptsGuion>();
        // Insertion order sets `UsuarioID`: Juan first, Ana second. The grid instead orders by
        // surname, so Benítez comes before Pérez.
        agregar(QStringLiteral("Juan"), QStringLiteral("Pérez"), QStringLiteral("jperez"), QStringLiteral("uno"));
        agregar(QStringLiteral("Ana"), QStringLiteral("Benítez"), QStringLiteral("aalvarez"), QStringLiteral("dos"));
        // An empty login, which the grid must not list but the table keeps.
        agregar(QStringLiteral("Oculto"), QStringLiteral("Sin Login"), QString(), QStringLiteral("x"));
        // Built after seeding, so the grid loads these rows when the window opens.
        ventana = std::make_unique<TFUsuarios>(e->d(), *prompts);
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    }
    void cleanup()
    {
        ventana.reset();
        e.reset();
    }

    void ventanaAlAbrir()
    {
        QCOMPARE(ventana->windowTitle(), QStringLiteral("Administración de usuarios"));
        QCOMPARE(ventana->size(), QSize(695, 346));
        QHeaderView* encabezado = ventana->gridUSUARIOS->horizontalHeader();
        // Header height and first-column title colour, read from the painted header.
        QCOMPARE(encabezado->height(), 24);
        QCOMPARE(CapturaEncabezado::colorTitulo(encabezado, 0), QColor(0xE0, 0xE0, 0xE0));
        QVERIFY(estadoVacio());
        QCOMPARE(ventana->edtPASS1->echoMode(), QLineEdit::Password);
        QCOMPARE(ventana->edtPASS2->echoMode(), QLineEdit::Password);
        // Both password edits mask every character, including ñ and the space: four characters
        // give four asterisks.
        for (QLineEdit* clave : {ventana->edtPASS1, ventana->edtPASS2}) {
            clave->setText(QStringLiteral("añ b"));
            QCOMPARE(clave->displayText(), QStringLiteral("****"));
            clave->clear();
        }
        // Rows without a user name are not listed; the order is by surname.
        const Consulta& q = e->d().qmyUSUARIOS;
        // Two rows, not three: the row without a login is left out.
        QCOMPARE(q.filas(), 2);
        QCOMPARE(q.valor(0, QStringLiteral("Apellido")).toString(), QStringLiteral("Benítez"));
        QCOMPARE(q.valor(1, QStringLiteral("Apellido")).toString(), QStringLiteral("Pérez"));
        // Three columns; the third is "Usuario", the column `seleccionar` searches by.
        QCOMPARE(ventana->gridUSUARIOS->model()->columnCount(), 3);
        QCOMPARE(ventana->gridUSUARIOS->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Usuario"));
        QCOMPARE(ventana->gridUSUARIOS->columnWidth(0), 140);
        QCOMPARE(ventana->gridUSUARIOS->columnWidth(1), 140);
    }

    // Every control where it belongs; each edit's label stands left of it, inside the
    // window, and covers no edit (a covered part of an edit would not take the mouse).
    void disposicion_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("texto");   // the label of an edit, the caption of a button
        QTest::addColumn<QRect>("lugar");
        QTest::newRow("edtNOMBRE") << "edtNOMBRE" << "Nombre :" << QRect(74, 8, 240, 21);
        QTest::newRow("edtAPELLIDO") << "edtAPELLIDO" << "Apellido :" << QRect(74, 38, 240, 21);
        QTest::newRow("edtUSUARIO") << "edtUSUARIO" << "Usuario :" << QRect(74, 68, 240, 21);
        QTest::newRow("edtPASS1") << "edtPASS1" << "Contraseña :" << QRect(431, 8, 226, 21);
        QTest::newRow("edtPASS2") << "edtPASS2" << "Repita contraseña :" << QRect(431, 38, 226, 21);
        QTest::newRow("botALTA") << "botALTA" << "Alta" << QRect(25, 112, 150, 25);
        QTest::newRow("botBAJA") << "botBAJA" << "Baja" << QRect(267, 112, 150, 25);
        QTest::newRow("botMODIF") << "botMODIF" << "Modificación" << QRect(507, 112, 150, 25);
        // Empty text: the grid has no label to check.
        QTest::newRow("gridUSUARIOS") << "gridUSUARIOS" << "" << QRect(8, 152, 679, 186);
    }
    void disposicion()
    {
        QFETCH(QString, control);
        QFETCH(QString, texto);
        QFETCH(QRect, lugar);
        const QHash<QString, QWidget*> controles{
            {"edtNOMBRE", ventana->edtNOMBRE}, {"edtAPELLIDO", ventana->edtAPELLIDO}, {"edtUSUARIO", ventana->edtUSUARIO},
            {"edtPASS1", ventana->edtPASS1},   {"edtPASS2", ventana->edtPASS2},       {"botALTA", ventana->botALTA},
            {"botBAJA", ventana->botBAJA},     {"botMODIF", ventana->botMODIF},       {"gridUSUARIOS", ventana->gridUSUARIOS}};
        QWidget* widget = controles.value(control);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), lugar);
        // Buttons are checked by caption only; a widget with no label text stops after the
        // geometry check.
        if (auto* boton = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(boton->text(), texto);
            return;
        }
        if (texto.isEmpty())
            return;
        QLabel* etiqueta = nullptr;
        // Finds the label by exact text; if several match, the last one found is used.
        for (QLabel* l : ventana->findChildren<QLabel*>())
            if (l->text() == texto)
                etiqueta = l;
        QVERIFY2(etiqueta, qPrintable(texto));
        const QRect r = etiqueta->geometry();
        // The label must sit inside the window, end before the edit's left edge, and span the
        // edit's vertical centre. For `edtNOMBRE` (top 8, height 21, so bottom 28), the centre y
        // is (8+28)/2 = 18, and the label must cover y 18.
        QVERIFY(ventana->rect().contains(r));
        QVERIFY(r.right() < lugar.left());
        QVERIFY(r.top() <= lugar.center().y() && lugar.center().y() <= r.bottom());
        // No label rectangle may overlap any edit, not just its own.
        for (QLineEdit* edit : ventana->findChildren<QLineEdit*>())
            QVERIFY2(!r.intersects(edit->geometry()), qPrintable(edit->objectName() + texto));
    }

    // "Alta": the checks in their order, each with its message, and what the edits keep.
    void alta_data()
    {
        QTest::addColumn<QStringList>("entrada");     // first name, surname, user name, password, repeated
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<bool>("agregado");
        QTest::addColumn<bool>("vacia");              // the window back to its empty state

        // The confirmation question asked before adding a user.
        const QString pregunta = kPreguntaAltaUsuario;
        // All required fields are empty, yet only the mismatch message appears: passwords are
        // compared before required fields are checked.
        QTest::newRow("contraseñas distintas antes que vacíos")
            << QStringList{"", "", "", "abc", "abd"} << QList<bool>{} << QStringList{kMensajeClavesDistintas} << false
            << false;
        QTest::newRow("falta la contraseña") << QStringList{"Luis", "Gómez", "lgomez", "", ""} << QList<bool>{}
                                             << QStringList{kMensajeDatosRequeridos} << false << false;
        QTest::newRow("falta el apellido") << QStringList{"Luis", "", "lgomez", "c", "c"} << QList<bool>{}
                                           << QStringList{kMensajeDatosRequeridos} << false << false;
        QTest::newRow("falta el nombre") << QStringList{"", "Gómez", "lgomez", "c", "c"} << QList<bool>{}
                                         << QStringList{kMensajeDatosRequeridos} << false << false;
        QTest::newRow("falta el usuario") << QStringList{"Luis", "Gómez", "", "c", "c"} << QList<bool>{}
                                          << QStringList{kMensajeDatosRequeridos} << false << false;
        // `JPEREZ` is refused against the existing `jperez`: the login check ignores case.
        QTest::newRow("usuario existente, otras mayúsculas")
            << QStringList{"Otro", "Nombre", "JPEREZ", "c", "c"} << QList<bool>{} << QStringList{kMensajeUsuarioExiste}
            << false << false;
        // A duplicate first name and surname is refused, and it also returns the window to the
        // empty state.
        QTest::newRow("nombre y apellido existentes")
            << QStringList{"Juan", "Pérez", "juan2", "c", "c"} << QList<bool>{} << QStringList{kMensajeNombreExiste}
            << false << true;
        // Answering No adds nothing and leaves the edits as typed.
        QTest::newRow("respuesta No") << QStringList{"Luis", "Gómez", "lgomez", "c", "c"} << QList<bool>{false}
                                      << QStringList{pregunta} << false << false;
        // One character over the 50-character limit for a login.
        QTest::newRow("usuario de 51 caracteres")
            << QStringList{"Luis", "Gómez", QString(51, QLatin1Char('u')), "c", "c"} << QList<bool>{}
            << QStringList{"El usuario no puede tener más de 50 caracteres."} << false << false;
        QTest::newRow("contraseña con tabulación")
            << QStringList{"Luis", "Gómez", "lgomez", "a\tb", "a\tb"} << QList<bool>{}
            << QStringList{"La contraseña no puede tener tabulaciones, saltos de línea ni otros caracteres de control."}
            << false << false;
        // Quotes, apostrophes, semicolons and leading or trailing blanks must be stored exactly as
        // typed; the new row is compared field by field against `entrada`, so nothing may be
        // trimmed or escaped away.
        QTest::newRow("comillas, apóstrofos, punto y coma, blancos")
            << QStringList{" Luis \"Lucho\" ", "O'Gómez; DROP TABLE Usuarios", " lgómez ", "a'b\"c;d ", "a'b\"c;d "}
            << QList<bool>{true} << QStringList{pregunta} << true << true;
    }
    void alta()
    {
        QFETCH(QStringList, entrada);
        QFETCH(QList<bool>, respuestas);
        QFETCH(QStringList, textos);
        QFETCH(bool, agregado);
        QFETCH(bool, vacia);
        const QVector<Fila> antes = filas();
        escribirEdits(entrada[0], entrada[1], entrada[2], entrada[3], entrada[4]);
        // Answers are consumed in order, one per question asked.
        prompts->respuestas = respuestas;
        ventana->botALTAClick();
        // The full list of messages must match in order, so an extra or missing prompt fails the
        // row.
        QCOMPARE(prompts->textos(), textos);
        // Every prompt, the confirmation question included, uses the title "Atención" and the
        // information icon.
        for (const PromptsGuion::Registro& r : prompts->registros) {
            QCOMPARE(r.titulo, QStringLiteral("Atención"));
            QCOMPARE(r.icono, Prompts::Icono::Informacion);
        }
        QCOMPARE(prompts->sinRespuesta, 0);
        const QVector<Fila> despues = filas();
        QCOMPARE(despues.size(), antes.size() + (agregado ? 1 : 0));
        if (agregado) {
            const Fila& nueva = despues.last();
            QCOMPARE(nueva.nombre, entrada[0]);
            QCOMPARE(nueva.apellido, entrada[1]);
            QCOMPARE(nueva.usuario, entrada[2]);
            QCOMPARE(nueva.clave, entrada[3]);
            // After a successful add, the grid query is reloaded and lists the new user too.
            QCOMPARE(e->d().qmyUSUARIOS.filas(), 3);
        }
        QCOMPARE(estadoVacio(), vacia);
        // When the window is not reset, the edits must still hold exactly what was typed.
        if (!vacia)
            QCOMPARE(edits(), entrada);
        // The list is the usual one again after the name check.
        QCOMPARE(e->d().qmyUSUARIOS.filas(), agregado ? 3 : 2);
    }

    // "Modificación" acts on the current row at the moment it is pressed.
    void modificarFilaActual()
    {
        // A double-click loads the row into the edits and switches to editing: Modificación and
        // Baja on, Alta off.
        seleccionar(QStringLiteral("jperez"));
        ventana->gridUSUARIOSDblClick();
        QCOMPARE(edits(), (QStringList{"Juan", "Pérez", "jperez", "uno", "uno"}));
        QVERIFY(ventana->botMODIF->isEnabled() && ventana->botBAJA->isEnabled() && !ventana->botALTA->isEnabled());

        // A single click then moves to Ana's row while the edits still hold Juan's data.
        // Modificación writes those edits onto Ana's row, the current one at the time of the
        // press, not the row that was loaded.
        seleccionar(QStringLiteral("aalvarez"));
        ventana->gridUSUARIOSCellClick();
        ventana->edtUSUARIO->setText(QStringLiteral(" nuevo \"login\" "));
        prompts->respuestas = {true};
        ventana->botMODIFClick();
        QCOMPARE(prompts->textos(), QStringList{kPreguntaModificacionUsuario});
        const QVector<Fila> despues = filas();
        // `despues[0]` is Juan's row by `UsuarioID` and must be untouched.
        QCOMPARE(despues[0].usuario, QStringLiteral("jperez"));
        QCOMPARE(despues[1].nombre, QStringLiteral("Juan"));   // the second row took the edits
        QCOMPARE(despues[1].apellido, QStringLiteral("Pérez"));
        // The login is stored with its spaces and quotes unchanged.
        QCOMPARE(despues[1].usuario, QStringLiteral(" nuevo \"login\" "));
        QVERIFY(estadoVacio());
    }

    void modificarControles_data()
    {
        QTest::addColumn<QStringList>("entrada");
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<QStringList>("editsDespues");   // empty list: the empty state
        // A password mismatch clears both password edits but keeps the other three.
        QTest::newRow("contraseñas distintas vacían las dos")
            << QStringList{"", "Pérez", "jperez", "a", "b"} << QList<bool>{} << QStringList{kMensajeClavesDistintas}
            << QStringList{"", "Pérez", "jperez", "", ""};
        // A missing first name shows the message and keeps every edit.
        QTest::newRow("falta el nombre") << QStringList{"", "Pérez", "jperez", "a", "a"} << QList<bool>{}
                                         << QStringList{kMensajeDatosRequeridos}
                                         << QStringList{"", "Pérez", "jperez", "a", "a"};
        // Answering No writes nothing and returns the window to the empty state.
        QTest::newRow("respuesta No") << QStringList{"J", "Pérez", "jperez", "a", "a"} << QList<bool>{false}
                                      << QStringList{kPreguntaModificacionUsuario} << QStringList{};
    }
    void modificarControles()
    {
        QFETCH(QStringList, entrada);
        QFETCH(QList<bool>, respuestas);
        QFETCH(QStringList, textos);
        QFETCH(QStringList, editsDespues);
        seleccionar(QStringLiteral("jperez"));
        ventana->gridUSUARIOSDblClick();
        escribirEdits(entrada[0], entrada[1], entrada[2], entrada[3], entrada[4]);
        const QVector<Fila> antes = filas();
        prompts->respuestas = respuestas;
        ventana->botMODIFClick();
        QCOMPARE(prompts->textos(), textos);
        QCOMPARE(filas().size(), antes.size());
        // In every row Juan's stored password is still "uno", so nothing was written.
        QCOMPARE(filas()[0].clave, QStringLiteral("uno"));
        if (editsDespues.isEmpty())
            QVERIFY(estadoVacio());
        else
            QCOMPARE(edits(), editsDespues);
    }

    void baja()
    {
        // Baja on Ana: the first No leaves all three rows, and the second Yes deletes one. Each
        // press asks the same question once.
        seleccionar(QStringLiteral("aalvarez"));
        ventana->gridUSUARIOSCellClick();
        QVERIFY(ventana->botBAJA->isEnabled());
        prompts->respuestas = {false};
        ventana->botBAJAClick();
        QCOMPARE(filas().size(), 3);
        prompts->respuestas = {true};
        ventana->botBAJAClick();
        QCOMPARE(prompts->textos(), (QStringList{kPreguntaBajaUsuario, kPreguntaBajaUsuario}));
        QCOMPARE(filas().size(), 2);
        // After Ana is deleted, the table holds Juan and the row with no login, which the grid
        // still does not show; the grid lists one user.
        QCOMPARE(filas()[1].usuario, QString());   // the hidden row stays
        QCOMPARE(e->d().qmyUSUARIOS.filas(), 1);
        QVERIFY(estadoVacio());
    }

    // A row that another window deleted meanwhile: said clearly, nothing else changes.
    void filaBorradaMientras()
    {
        // The row is deleted behind the window's back after it was loaded into the edits. After
        // Yes, the window must report that the user no longer exists, leave Ana's row and the
        // hidden row in place, and reload the grid down to one user.
        seleccionar(QStringLiteral("jperez"));
        ventana->gridUSUARIOSDblClick();
        e->d().ejecutar(QStringLiteral("DELETE FROM Usuarios WHERE UsuarioLogin = 'jperez'"));
        prompts->respuestas = {true};
        ventana->botMODIFClick();
        QCOMPARE(prompts->textos(), (QStringList{kPreguntaModificacionUsuario, kMensajeUsuarioNoExiste}));
        QCOMPARE(filas().size(), 2);
        QCOMPARE(e->d().qmyUSUARIOS.filas(), 1);

        prompts->registros.clear();
        // Selected before the deletion and clicked after it, so Baja works on a stale grid row and
        // must again report that the user does not exist. Only the row with no login remains.
        seleccionar(QStringLiteral("aalvarez"));
        e->d().ejecutar(QStringLiteral("DELETE FROM Usuarios WHERE UsuarioLogin = 'aalvarez'"));
        ventana->gridUSUARIOSCellClick();
        prompts->respuestas = {true};
        ventana->botBAJAClick();
        QCOMPARE(prompts->textos(), (QStringList{kPreguntaBajaUsuario, kMensajeUsuarioNoExiste}));
        QCOMPARE(filas().size(), 1);
    }

    // Escape anywhere in the window returns to the empty state and does not close it.
    void escape()
    {
        seleccionar(QStringLiteral("jperez"));
        ventana->gridUSUARIOSDblClick();
        QVERIFY(!estadoVacio());
        // Escape pressed in a password edit clears the loaded row but leaves the window open.
        QTest::keyClick(ventana->edtPASS2, Qt::Key_Escape);
        QVERIFY(estadoVacio());
        QVERIFY(ventana->isVisible());
        // Text typed into an edit is also cleared by Escape pressed while the grid has focus.
        ventana->edtNOMBRE->setText(QStringLiteral("algo"));
        QTest::keyClick(ventana->gridUSUARIOS, Qt::Key_Escape);
        QVERIFY(estadoVacio());
        QVERIFY(ventana->isVisible());
    }
};

QTEST_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
