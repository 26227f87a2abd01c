/*
 * Tests the master-data table windows that come from the 14 entries of descriptoresTablas(). For
 * each entry it checks the window class, title, size, visible headers and column widths, then
 * adds, modifies and deletes one row through the real dialogs. Further tests cover the opening
 * routines, the header look, empty grids, a row deleted underneath the window, warnings on
 * deleting a used locality, editing a party's address, and the "Sin CUIT" box. Modal dialogs are
 * filled by alAbrirse, which has to be armed before the click that opens the dialog, because the
 * handler blocks in exec() until the dialog closes. PromptsGuion supplies scripted Yes/No answers
 * and records every message for later comparison.
 */
#include "AlAbrirse.h"
#include "app/UMain.h"
#include "data/UCargaCombo.h"
#include "data/datamodule.h"
#include "editor/UAgregaDireccion.h"
#include "editor/UAgregaItem.h"
#include "editor/UAgregaLocallidad.h"
#include "masterdata/UAdministrarTablas.h"
#include "masterdata/TablasMaestras.h"
#include "masterdata/UEditarAdicionales.h"
#include "masterdata/UTabla.h"
#include "masterdata/UTablaCUITAdicionales.h"
#include "masterdata/UTablaLugares.h"
#include "support/EntornoPrueba.h"
#include "support/PromptsGuion.h"
#include "support/UCapturaEncabezado.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Clase = DescriptorTabla::Clase;
// Registering the enum as a metatype lets it serve as a QTest data column, as `descriptores_data`
// uses it.
Q_DECLARE_METATYPE(Clase)

namespace {

// The leading and trailing spaces, double quotes, semicolon, apostrophe and non-ASCII letters must
// all reach the database unchanged. A new row is stored trimmed.
const QString kNombreAlta = QStringLiteral("  AGRO \"Ñandú\"; O'Brien y Cía  ");
// Modifying keeps the text exactly as typed, including its outer spaces, so the stored name must
// equal this string untrimmed.
const QString kNombreCambio = QStringLiteral(" Nuevo \"nombre\"; l'été ");
// The delete confirmation text, compared character for character.
const QString kPreguntaEliminar = QStringLiteral(
    "¿Confirma la eliminación del registro seleccionado? Esta operación no se puede deshacer");
// The edit-address dialog asks this question each time it is accepted.
const QString kConfirmaDatos = QStringLiteral("¿Confirma los datos ingresados?");

// Looks the province up by exact name. A name that is not found gives 0, because an invalid
// QVariant converts to 0.
qint64 provincia(Td& d, const QString& nombre)
{
    return d.valorUnico(QStringLiteral("SELECT ProvinciaID FROM Provincias WHERE ProvinciaNombre = ?"), {nombre})
        .toLongLong();
}

// Returns the new locality's id so tests can check foreign keys against it.
qint64 nuevaLocalidad(Td& d, const QString& nombre, const QString& prov)
{
    return Localidades::agregar(d, nombre, provincia(d, prov));
}

// The table, column and key names go into the SQL text, while the id is bound as a parameter. When
// no row matches, the test expects an invalid QVariant, which is how a deletion is confirmed.
QVariant columna(Td& d, const QString& tabla, const QString& col, const QString& clave, const QVariant& id)
{
    return d.valorUnico(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(col, tabla, clave), {id});
}

// Name of the key column in the grid's model, used to reselect a row by value. Choferes and
// Localidades use their own id column names, and every other table uses the alias "ID".
QString claveGrilla(Clase clase)
{
    switch (clase) {
    case Clase::Choferes:
        return QStringLiteral("ChoferID");
    case Clase::Localidades:
        return QStringLiteral("LocalidadID");
    default:
        return QStringLiteral("ID");
    }
}

} // namespace

class TstTablas : public QObject {
    Q_OBJECT
private slots:
    // One row per descriptor position, 0 to 13. `encabezados` and `anchos` list only the visible
    // columns. Row 11 shares the four place headers but has three widths, because the test drops
    // the establishment header for LugaresDestino.
    void descriptores_data()
    {
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<Clase>("clase");
        QTest::addColumn<QStringList>("encabezados");
        QTest::addColumn<QList<int>>("anchos");
        QTest::addColumn<QSize>("tamano");
        const QStringList cuit{"Nombre", "CUIT"};
        const QStringList adicionales{"Nombre", "CUIT", "Domicilio", "Localidad"};
        const QStringList nombre{"Nombre"};
        const QStringList lugares{"Dirección", "Localidad", "Provincia", "Establecimiento"};
        QTest::newRow("0") << 0 << "Intermediarios" << "Intermediarios" << Clase::CUIT << cuit
                           << QList<int>{255, 105} << QSize(540, 361);
        QTest::newRow("1") << 1 << "Remitentes comerciales" << "RemitentesComerciales" << Clase::CUIT << cuit
                           << QList<int>{255, 105} << QSize(540, 361);
        QTest::newRow("2") << 2 << "Corredores" << "Corredores" << Clase::CUIT << cuit
                           << QList<int>{255, 105} << QSize(540, 361);
        QTest::newRow("3") << 3 << "Representantes/Entregadores" << "Representantes" << Clase::CUIT << cuit
                           << QList<int>{255, 105} << QSize(540, 361);
        QTest::newRow("4") << 4 << "Destinatarios" << "Destinatarios" << Clase::CUITAdicionales << adicionales
                           << QList<int>{255, 105, 213, 145} << QSize(777, 352);
        QTest::newRow("5") << 5 << "Destinos" << "Destinos" << Clase::CUIT << cuit
                           << QList<int>{255, 105} << QSize(540, 361);
        QTest::newRow("6") << 6 << "Transportistas" << "Transportistas" << Clase::CUITAdicionales << adicionales
                           << QList<int>{255, 105, 213, 145} << QSize(777, 352);
        QTest::newRow("7") << 7 << "Choferes" << "Choferes" << Clase::Choferes
                           << QStringList{"Nombre", "CUIT/CUIL", "Camión", "Acoplado"} << QList<int>{255, 105, 64, 64}
                           << QSize(540, 361);
        QTest::newRow("8") << 8 << "Granos/especies" << "Granos" << Clase::Granos << nombre
                           << QList<int>{255} << QSize(540, 361);
        QTest::newRow("9") << 9 << "Tipos de grano" << "Tipos" << Clase::Granos << nombre
                           << QList<int>{255} << QSize(540, 361);
        QTest::newRow("10") << 10 << "Procedencias de los granos" << "Procedencias" << Clase::Lugares << lugares
                            << QList<int>{300, 140, 120, 170} << QSize(778, 361);
        QTest::newRow("11") << 11 << "Destinos de los granos" << "LugaresDestino" << Clase::Lugares << lugares
                            << QList<int>{466, 140, 120} << QSize(778, 361);
        QTest::newRow("12") << 12 << "Pagador del Flete" << "Pagadores" << Clase::Granos << nombre
                            << QList<int>{255} << QSize(540, 361);
        QTest::newRow("13") << 13 << "Localidades" << "Localidades" << Clase::Localidades
                            << QStringList{"Localidad", "Provincia"} << QList<int>{276, 208} << QSize(548, 361);
    }

    // Each table window opens on its table, adds, modifies and deletes one row; the
    // database holds exactly what the dialogs were given (trimmed on add, as typed on modify).
    void descriptores()
    {
        QFETCH(int, posicion);
        QFETCH(QString, titulo);
        QFETCH(QString, tabla);
        QFETCH(Clase, clase);
        QFETCH(QStringList, encabezados);
        QFETCH(QList<int>, anchos);
        QFETCH(QSize, tamano);

        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        e.agregarTitular(QStringLiteral("TITULAR"));
        QVERIFY(principal.FormShow());
        Td& d = e.d();
        const qint64 neuquen = nuevaLocalidad(d, QStringLiteral("Ñorquín"), QStringLiteral("NEUQUEN"));
        const qint64 rosario = nuevaLocalidad(d, QStringLiteral("Rosario"), QStringLiteral("SANTA FE"));

        const DescriptorTabla& t = descriptoresTablas().at(posicion);
        QCOMPARE(t.titulo, titulo);
        QCOMPARE(t.sTabla, tabla);
        QCOMPARE(t.clase, clase);

        std::unique_ptr<TFTabla> ventana = crearVentanaTabla(posicion, principal, nullptr);
        QVERIFY(ventana);
        // Indexed by `int(clase)`, so this array must follow the declaration order of
        // DescriptorTabla::Clase.
        const char* clases[] = {"TFTablaCUIT", "TFTablaCUITAdicionales", "TFTablaChoferes", "TFTablaGranos",
                                "TFTablaLugares", "TFTablaLocalidades"};
        QCOMPARE(ventana->metaObject()->className(), clases[int(clase)]);
        QCOMPARE(ventana->windowTitle(), titulo);
        QCOMPARE(ventana->butModificar->text(), QStringLiteral("Modificar"));
        QCOMPARE(ventana->butAgregar->text(), QStringLiteral("Agregar"));
        QCOMPARE(ventana->butEliminar->text(), QStringLiteral("Eliminar"));
        QCOMPARE(ventana->size(), tamano);
        QStringList vistos;
        QList<int> anchosVistos;
        // Skips hidden columns, such as key columns, so both lists describe only what the user
        // sees.
        for (int i = 0; i < ventana->grilla()->modelo()->columnCount(); ++i)
            if (!ventana->SMDBGrid1->isColumnHidden(i)) {
                vistos << ventana->grilla()->modelo()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                anchosVistos << ventana->SMDBGrid1->columnWidth(i);
            }
        // LugaresDestino hides the establishment column.
        if (tabla == QStringLiteral("LugaresDestino"))
            encabezados.removeLast();
        QCOMPARE(vistos, encabezados);
        QCOMPARE(anchosVistos, anchos);
        // The database count and the loaded query must agree before anything changes, because
        // later steps compare against this starting count.
        const int previas = e.contar(tabla);
        QCOMPARE(d.qmyTabla.filas(), previas);

        // Add.
        QString tituloDialogo;
        // Each alAbrirse call replaces this flag. It turns true only if the dialog actually showed
        // and the action ran.
        std::shared_ptr<bool> visto;
        switch (clase) {
        case Clase::CUIT:
        case Clase::CUITAdicionales:
        case Clase::Choferes:
        case Clase::Granos:
            visto = alAbrirse<TFAgregaItem>([&](TFAgregaItem* dlg) {
                tituloDialogo = dlg->windowTitle();
                dlg->edtNombre->setText(kNombreAlta);
                if (clase == Clase::Granos) {
                    QVERIFY(dlg->edtCUIT->isHidden() && dlg->chkSinCUIT->isHidden());
                } else {
                    QVERIFY(!dlg->edtCUIT->isHidden());
                    dlg->edtCUIT->setText(QStringLiteral("20-12345678-6"));
                }
                QCOMPARE(dlg->edtCamion->isHidden(), clase != Clase::Choferes);
                if (clase == Clase::Choferes) {
                    // Typed key by key so the field's own key handling applies: "ab 12cd9" is
                    // stored as "AB 12C", in upper case and without its last two characters.
                    QTest::keyClicks(dlg->edtCamion, QStringLiteral("ab 12cd9"));
                    // Set directly, yet stored as "XY1", so the upper-casing happens on save
                    // rather than only on typing.
                    dlg->edtAcoplado->setText(QStringLiteral("xy1"));
                }
                dlg->butAceptarClick();
            });
            break;
        case Clase::Lugares:
            visto = alAbrirse<TFAgregaDireccion>([&](TFAgregaDireccion* dlg) {
                tituloDialogo = dlg->windowTitle();
                // Only the Procedencias dialog shows the establishment field. For LugaresDestino
                // the field is filled while hidden and never checked.
                QCOMPARE(dlg->edtEstablecimiento->isHidden(), tabla != QStringLiteral("Procedencias"));
                dlg->edtDireccion->setText(kNombreAlta);
                Localidades::seleccionar(dlg->cmbLocalidad, QStringLiteral("Ñorquín"));
                // Selecting a locality by itself does not fill the province. The close-up handler
                // is called so that the province field shows NEUQUEN.
                dlg->cmbLocalidadCloseUp();
                QCOMPARE(dlg->edtProvincia->text(), QStringLiteral("NEUQUEN"));
                dlg->edtEstablecimiento->setText(QStringLiteral(" La \"Tranquera\" "));
                dlg->butAceptarClick();
            });
            break;
        case Clase::Localidades:
            visto = alAbrirse<TFAgregaLocalidad>([&](TFAgregaLocalidad* dlg) {
                tituloDialogo = dlg->windowTitle();
                dlg->edtNombre->setText(kNombreAlta);
                Localidades::seleccionar(dlg->cmbProvincia, QStringLiteral("CORDOBA"));
                dlg->butAceptarClick();
            });
            break;
        }
        ventana->butAgregarClick();
        // If this check fails, the dialog never appeared and the add step did nothing.
        QVERIFY(*visto);
        // A validation or error message during the add would show up here. The joined texts are
        // printed to make the failure readable.
        QVERIFY2(prompts.registros.isEmpty(), qPrintable(prompts.textos().join('|')));
        QCOMPARE(e.contar(tabla), previas + 1);
        QCOMPARE(d.qmyTabla.filas(), previas + 1);
        QCOMPARE(ventana->grilla()->modelo()->rowCount(), previas + 1);
        // After the reload the grid's current row is the first one.
        QCOMPARE(ventana->grilla()->filaActual(), 0);
        // A title click sorts; the next reload brings the query's order back.
        QVERIFY(ventana->grilla()->OrdenarGrilla(0));
        QVERIFY(ventana->SMDBGrid1->horizontalHeader()->isSortIndicatorShown());
        // Assumes the new row has the highest id in its table.
        const qint64 id = d.valorUnico(QStringLiteral("SELECT MAX(%1) FROM %2").arg(t.sID, tabla)).toLongLong();
        const auto valor = [&](const QString& col) { return columna(d, tabla, col, t.sID, id); };
        QCOMPARE(valor(t.sNombre).toString(), kNombreAlta.trimmed());
        switch (clase) {
        case Clase::CUIT:
        case Clase::CUITAdicionales:
            QCOMPARE(tituloDialogo, QStringLiteral("Agregar ") + titulo);
            QCOMPARE(valor(t.sCUIT).toString(), QStringLiteral("20-12345678-6"));
            break;
        case Clase::Choferes:
            QCOMPARE(tituloDialogo, QStringLiteral("Agregar chofer"));
            QCOMPARE(valor(QStringLiteral("ChoferCUIT")).toString(), QStringLiteral("20-12345678-6"));
            // Shows the result of typing "ab 12cd9" in the truck field.
            QCOMPARE(valor(QStringLiteral("ChoferCamion")).toString(), QStringLiteral("AB 12C"));
            QCOMPARE(valor(QStringLiteral("ChoferAcoplado")).toString(), QStringLiteral("XY1"));
            break;
        case Clase::Granos:
            QCOMPARE(tituloDialogo, QStringLiteral("Agregar ") + titulo);
            break;
        case Clase::Lugares:
            QCOMPARE(tituloDialogo, QStringLiteral("Datos del lugar"));
            QCOMPARE(valor(t.sLocalidad).toLongLong(), neuquen);
            if (tabla == QStringLiteral("Procedencias"))
                QCOMPARE(valor(QStringLiteral("ProcedenciaEstablecimiento")).toString(), QStringLiteral("La \"Tranquera\""));
            break;
        case Clase::Localidades:
            QCOMPARE(tituloDialogo, QStringLiteral("Datos de la localidad"));
            QCOMPARE(valor(QStringLiteral("LocalidadProvinciaID")).toLongLong(), provincia(d, QStringLiteral("CORDOBA")));
            break;
        }

        // Modify the new row.
        ventana->grilla()->seleccionarPorValor(claveGrilla(clase), id);
        switch (clase) {
        case Clase::CUIT:
        case Clase::CUITAdicionales:
        case Clase::Choferes:
        case Clase::Granos:
            visto = alAbrirse<TFAgregaItem>([&](TFAgregaItem* dlg) {
                tituloDialogo = dlg->windowTitle();
                QCOMPARE(dlg->edtNombre->text(), kNombreAlta.trimmed());
                if (clase != Clase::Granos) {
                    QCOMPARE(dlg->edtCUIT->text(), QStringLiteral("20-12345678-6"));
                    QVERIFY(!dlg->chkSinCUIT->isChecked());
                    // Ticking "Sin CUIT" must empty the CUIT field, which is then stored empty.
                    dlg->chkSinCUIT->setChecked(true);
                    QVERIFY(dlg->edtCUIT->text().isEmpty());
                }
                if (clase == Clase::Choferes) {
                    QCOMPARE(dlg->edtCamion->text(), QStringLiteral("AB 12C"));
                    QVERIFY(!dlg->edtCamion->isHidden());
                    // Stored as "Q1": trimmed and upper-cased.
                    dlg->edtCamion->setText(QStringLiteral(" q1 "));
                }
                dlg->edtNombre->setText(kNombreCambio);
                dlg->butAceptarClick();
            });
            break;
        case Clase::Lugares:
            visto = alAbrirse<TFAgregaDireccion>([&](TFAgregaDireccion* dlg) {
                QCOMPARE(dlg->edtDireccion->text(), kNombreAlta.trimmed());
                QCOMPARE(dlg->cmbLocalidad->currentText(), QStringLiteral("Ñorquín"));
                QCOMPARE(dlg->edtProvincia->text(), QStringLiteral("NEUQUEN"));
                if (tabla == QStringLiteral("Procedencias"))
                    QCOMPARE(dlg->edtEstablecimiento->text(), QStringLiteral("La \"Tranquera\""));
                dlg->edtDireccion->setText(kNombreCambio);
                Localidades::seleccionar(dlg->cmbLocalidad, QStringLiteral("Rosario"));
                // Again needed so that the province follows the newly chosen locality, Rosario.
                dlg->cmbLocalidadCloseUp();
                dlg->edtEstablecimiento->setText(QStringLiteral(" Otro "));
                dlg->butAceptarClick();
            });
            break;
        case Clase::Localidades:
            visto = alAbrirse<TFAgregaLocalidad>([&](TFAgregaLocalidad* dlg) {
                QCOMPARE(dlg->edtNombre->text(), kNombreAlta.trimmed());
                QCOMPARE(dlg->cmbProvincia->currentText(), QStringLiteral("CORDOBA"));
                // The province id label shows CORDOBA's numeric id as text.
                QCOMPARE(dlg->lblProvinciaID->text(), QString::number(provincia(d, QStringLiteral("CORDOBA"))));
                dlg->edtNombre->setText(kNombreCambio);
                Localidades::seleccionar(dlg->cmbProvincia, QStringLiteral("SANTA FE"));
                dlg->butAceptarClick();
            });
            break;
        }
        // The row count must not change: modifying updates the row in place.
        ventana->butModificarClick();
        QVERIFY(*visto);
        QVERIFY2(prompts.registros.isEmpty(), qPrintable(prompts.textos().join('|')));
        QCOMPARE(e.contar(tabla), previas + 1);
        // Stored exactly as typed, outer spaces included, unlike the add.
        QCOMPARE(valor(t.sNombre).toString(), kNombreCambio);
        // The reload after modifying has dropped the sort done earlier.
        QVERIFY(!ventana->SMDBGrid1->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(ventana->grilla()->filaActual(), 0);
        switch (clase) {
        case Clase::CUIT:
        case Clase::CUITAdicionales:
            QCOMPARE(tituloDialogo, QStringLiteral("Modificar ") + titulo);
            QCOMPARE(valor(t.sCUIT).toString(), QString());
            break;
        case Clase::Choferes:
            // The chofer window uses its own dialog titles for add and modify.
            QCOMPARE(tituloDialogo, QStringLiteral("Modifica Choferes"));
            QCOMPARE(valor(QStringLiteral("ChoferCUIT")).toString(), QString());
            QCOMPARE(valor(QStringLiteral("ChoferCamion")).toString(), QStringLiteral("Q1"));
            QCOMPARE(valor(QStringLiteral("ChoferAcoplado")).toString(), QStringLiteral("XY1"));
            break;
        case Clase::Granos:
            QCOMPARE(tituloDialogo, QStringLiteral("Modificar ") + titulo);
            break;
        case Clase::Lugares:
            QCOMPARE(valor(t.sLocalidad).toLongLong(), rosario);
            if (tabla == QStringLiteral("Procedencias"))
                QCOMPARE(valor(QStringLiteral("ProcedenciaEstablecimiento")).toString(), QStringLiteral("Otro"));
            break;
        case Clase::Localidades:
            QCOMPARE(valor(QStringLiteral("LocalidadProvinciaID")).toLongLong(), provincia(d, QStringLiteral("SANTA FE")));
            break;
        }

        // Delete it, after saying No once.
        ventana->grilla()->seleccionarPorValor(claveGrilla(clase), id);
        prompts.respuestas << false;
        ventana->butEliminarClick();
        QCOMPARE(e.contar(tabla), previas + 1);
        ventana->grilla()->seleccionarPorValor(claveGrilla(clase), id);
        prompts.respuestas << true;
        ventana->butEliminarClick();
        // Both questions are recorded, and the second is checked for title, icon and text.
        QCOMPARE(prompts.registros.size(), 2);
        QCOMPARE(prompts.registros.at(1).titulo, QStringLiteral("Atención"));
        QCOMPARE(prompts.registros.at(1).icono, Prompts::Icono::Advertencia);
        QCOMPARE(prompts.registros.at(1).texto, kPreguntaEliminar);
        QCOMPARE(e.contar(tabla), previas);
        // No row is left with the deleted id, so the lookup returns an invalid value.
        QVERIFY(!valor(t.sID).isValid());
        QCOMPARE(d.qmyTabla.filas(), previas);
    }

    // The opening routines take the descriptor fields in their order and the caption of
    // the list; the places routine hides the establishment of the destinations only.
    void rutinasDeApertura()
    {
        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        e.agregarTitular(QStringLiteral("TITULAR"));
        QVERIFY(principal.FormShow());
        const DescriptorTabla& destinos = descriptoresTablas().at(11);
        // Builds the same window that position 11 builds, but from explicit field names, to show
        // the routine copies them into the descriptor in order.
        AperturaTabla lugares(principal, nullptr, QStringLiteral("Destinos de los granos"), false);
        lugares.AdministrarDirecciones(QStringLiteral("LugaresDestino"), QStringLiteral("LugarDestinoNombre"),
                                       QStringLiteral("LugarDestinoLocalidadID"), QStringLiteral("LugarDestinoID"),
                                       destinos.sql);
        QVERIFY(qobject_cast<TFTablaLugares*>(lugares.ventana.get()));
        QCOMPARE(lugares.ventana->windowTitle(), QStringLiteral("Destinos de los granos"));
        QCOMPARE(lugares.ventana->descriptor.sLocalidad, QStringLiteral("LugarDestinoLocalidadID"));
        QCOMPARE(lugares.ventana->descriptor.sID, QStringLiteral("LugarDestinoID"));
        // Column 3, the establishment, is hidden for destinations. The first column then takes the
        // 466-pixel width.
        QVERIFY(lugares.ventana->SMDBGrid1->isColumnHidden(3));
        QCOMPARE(lugares.ventana->SMDBGrid1->columnWidth(0), 466);

        const DescriptorTabla& choferes = descriptoresTablas().at(7);
        AperturaTabla tabla(principal, nullptr, choferes.titulo, false);
        tabla.AdministrarTablasChoferes(QStringLiteral("Choferes"), QStringLiteral("ChoferNombre"),
                                        QStringLiteral("ChoferCUIT"), QStringLiteral("ChoferID"), choferes.sql);
        QCOMPARE(tabla.ventana->metaObject()->className(), "TFTablaChoferes");
        QCOMPARE(tabla.ventana->windowTitle(), QStringLiteral("Choferes"));
        QCOMPARE(tabla.ventana->descriptor.sNombre, QStringLiteral("ChoferNombre"));
        // The choferes routine loads the query that was passed in.
        QCOMPARE(e.d().qmyTabla.sql(), choferes.sql);
    }

    // Every table window's grid has light grey titles in one 24-pixel row.
    void grilla_titulosGrisClaro()
    {
        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        e.agregarTitular(QStringLiteral("TITULAR"));
        QVERIFY(principal.FormShow());
        // One position per window class: CUIT, CUITAdicionales, Choferes, Granos, Lugares and
        // Localidades.
        for (const int posicion : {0, 4, 7, 8, 10, 13}) {
            std::unique_ptr<TFTabla> ventana = crearVentanaTabla(posicion, principal, nullptr);
            ventana->show();
            // The header is read only after the window is shown and exposed.
            QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
            QHeaderView* encabezado = ventana->SMDBGrid1->horizontalHeader();
            QCOMPARE(encabezado->height(), 24);
            // Light grey, 0xE0 in each channel.
            QCOMPARE(CapturaEncabezado::colorTitulo(encabezado, 0), QColor(0xE0, 0xE0, 0xE0));
        }
    }

    // With an empty grid "Modificar" and "Eliminar" open nothing and ask nothing.
    void grillaVacia_noHaceNada()
    {
        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        e.agregarTitular(QStringLiteral("TITULAR"));
        QVERIFY(principal.FormShow());
        // A fresh environment leaves every master table empty, so each window opens on zero rows.
        for (int posicion = 0; posicion < descriptoresTablas().size(); ++posicion) {
            std::unique_ptr<TFTabla> ventana = crearVentanaTabla(posicion, principal, nullptr);
            QCOMPARE(e.d().qmyTabla.filas(), 0);
            // Five attempts, about 10 ms apart, are enough to catch any dialog. A dialog that did
            // show would be rejected and would set the flag.
            auto visto = alAbrirse<QDialog>([](QDialog* dlg) { dlg->reject(); }, 5);
            ventana->butModificarClick();
            // A Yes answer is queued so that a question, if asked, would go ahead. An empty record
            // proves no question was asked.
            prompts.respuestas << true;
            ventana->butEliminarClick();
            // Lets the event loop run past the dialog watcher's attempts before the flag is read.
            QTest::qWait(100);
            QVERIFY(!*visto);
            QVERIFY(prompts.registros.isEmpty());
        }
        // Positions outside 0 to 13 create no window.
        QVERIFY(!crearVentanaTabla(14, principal, nullptr));
        QVERIFY(!crearVentanaTabla(-1, principal, nullptr));
    }

    // A row that another window deleted meanwhile: modify and delete say so and reload.
    void filaBorradaPorOtraVentana_data()
    {
        QTest::addColumn<bool>("modificar");
        QTest::newRow("eliminar") << false;
        QTest::newRow("modificar") << true;
    }
    void filaBorradaPorOtraVentana()
    {
        QFETCH(bool, modificar);
        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        e.agregarTitular(QStringLiteral("TITULAR"));
        QVERIFY(principal.FormShow());
        // Trigo and Maíz take ids 1 and 2 in a fresh table, which is why GranoID 1 can be deleted
        // below.
        e.d().ejecutar(QStringLiteral("INSERT INTO Granos (GranoNombre) VALUES ('Trigo'), ('Maíz')"));
        std::unique_ptr<TFTabla> ventana = crearVentanaTabla(8, principal, nullptr);
        QCOMPARE(e.d().qmyTabla.filas(), 2);
        ventana->grilla()->seleccionarPorValor(QStringLiteral("ID"), 1);
        // The row is deleted after it was selected, so the window still shows a row that no longer
        // exists.
        e.d().ejecutar(QStringLiteral("DELETE FROM Granos WHERE GranoID = 1"));
        if (modificar) {
            auto visto = alAbrirse<TFAgregaItem>([](TFAgregaItem* dlg) {
                dlg->edtNombre->setText(QStringLiteral("Cebada"));
                dlg->butAceptarClick();
            });
            ventana->butModificarClick();
            QVERIFY(*visto);
        } else {
            prompts.respuestas << true;
            ventana->butEliminarClick();
        }
        // Both paths report the missing record and reload: only Maíz remains, in the table and in
        // the query.
        QCOMPARE(prompts.ultimoTexto(), TablasMaestras::kRegistroInexistente);
        QCOMPARE(e.contar(QStringLiteral("Granos")), 1);
        QCOMPARE(e.contar(QStringLiteral("Granos"), QStringLiteral("GranoNombre = 'Maíz'")), 1);
        QCOMPARE(e.d().qmyTabla.filas(), 1);
    }

    // The delete of a locality warns when an origin or a destination uses it.
    void eliminarLocalidad_data()
    {
        // Only use as an origin or as a destination triggers the "in use" warning. A transport
        // company's address locality does not.
        QTest::addColumn<QString>("usadaPor");
        QTest::addColumn<QString>("mensaje");
        const QString enUso = QStringLiteral(
            "La localidad está en uso, si la elimina se verá en blanco el dato donde fue usada, ¿Está seguro que"
            " quiere eliminar la localidad?");
        QTest::newRow("sin uso") << "" << kPreguntaEliminar;
        QTest::newRow("procedencia") << "Procedencias" << enUso;
        QTest::newRow("destino") << "LugaresDestino" << enUso;
        QTest::newRow("solo un transportista") << "Transportistas" << kPreguntaEliminar;
    }
    void eliminarLocalidad()
    {
        QFETCH(QString, usadaPor);
        QFETCH(QString, mensaje);
        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        e.agregarTitular(QStringLiteral("TITULAR"));
        QVERIFY(principal.FormShow());
        Td& d = e.d();
        // The name holds quotes, a semicolon and an apostrophe. The second locality proves the
        // delete removes just the selected one.
        const qint64 id = nuevaLocalidad(d, QStringLiteral("Villa \"Ñ\"; O'Higgins"), QStringLiteral("SALTA"));
        nuevaLocalidad(d, QStringLiteral("Otra"), QStringLiteral("SALTA"));
        if (usadaPor == QStringLiteral("Procedencias"))
            d.ejecutar(QStringLiteral("INSERT INTO Procedencias (ProcedenciaDireccion, ProcedenciaLocalidadID) VALUES ('Ruta 9', ?)"), {id});
        else if (usadaPor == QStringLiteral("LugaresDestino"))
            d.ejecutar(QStringLiteral("INSERT INTO LugaresDestino (LugarDestinoNombre, LugarDestinoLocalidadID) VALUES ('Puerto', ?)"), {id});
        else if (usadaPor == QStringLiteral("Transportistas"))
            d.ejecutar(QStringLiteral("INSERT INTO Transportistas (TransportistaNombre, TransportistaDomicilioLocalidadID) VALUES ('T', ?)"), {id});
        std::unique_ptr<TFTabla> ventana = crearVentanaTabla(13, principal, nullptr);
        ventana->grilla()->seleccionarPorValor(QStringLiteral("LocalidadID"), id);
        // No for the first click, Yes for the second. Both clicks must show the same warning.
        prompts.respuestas << false << true;
        ventana->butEliminarClick();
        QCOMPARE(e.contar(QStringLiteral("Localidades")), 2);
        ventana->grilla()->seleccionarPorValor(QStringLiteral("LocalidadID"), id);
        ventana->butEliminarClick();
        QCOMPARE(prompts.registros.size(), 2);
        for (const auto& r : prompts.registros) {
            QCOMPARE(r.texto, mensaje);
            QCOMPARE(r.titulo, QStringLiteral("Atención"));
            QCOMPARE(r.icono, Prompts::Icono::Advertencia);
        }
        QCOMPARE(e.contar(QStringLiteral("Localidades"), QStringLiteral("LocalidadID = ?"), {id}), 0);
        QCOMPARE(e.contar(QStringLiteral("Localidades")), 1);
        if (usadaPor == QStringLiteral("Procedencias")) {
            // The origin keeps its key and shows an empty locality and province.
            std::unique_ptr<TFTabla> lugares = crearVentanaTabla(10, principal, nullptr);
            // Opening position 10 reloads the shared query with Procedencias.
            QCOMPARE(d.qmyTabla.filas(), 1);
            QCOMPARE(d.qmyTabla.valor(0, QStringLiteral("Localidad")).toString(), QString());
            QCOMPARE(d.qmyTabla.valor(0, QStringLiteral("Provincia")).toString(), QString());
        }
    }

    // The address of a party: the address as typed, the locality by its name; the
    // empty entry keeps the stored locality; No shows the dialog again as it was left.
    void editarAdicionales()
    {
        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        e.agregarTitular(QStringLiteral("TITULAR"));
        QVERIFY(principal.FormShow());
        Td& d = e.d();
        const qint64 salta = nuevaLocalidad(d, QStringLiteral("Salta"), QStringLiteral("SALTA"));
        // The CUIT is empty, the address is "Calle 1" and the locality is Salta, so the edit
        // dialog opens with known values.
        d.ejecutar(QStringLiteral("INSERT INTO Transportistas (TransportistaNombre, TransportistaCUIT,"
                                  " TransportistaDomicilio, TransportistaDomicilioLocalidadID) VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("Fletes SRL"), QString(), QStringLiteral("Calle 1"), salta});
        std::unique_ptr<TFTabla> base = crearVentanaTabla(6, principal, nullptr);
        // Only the CUITAdicionales window has the edit-additional-data button.
        auto* ventana = qobject_cast<TFTablaCUITAdicionales*>(base.get());
        QVERIFY(ventana);
        QCOMPARE(ventana->butEditarAdicionales->text(), QStringLiteral("Editar datos adicionales"));
        const QString domicilio = QStringLiteral(" Av. \"San Martín\"; 1'2 ");

        // First: leave the list on a new locality added through "[Agregar...]", answer No,
        // check the dialog again, then choose the empty entry and answer Yes.
        int vueltas = 0;
        // Declared before it is assigned, so the lambda, which captures it by reference, can
        // re-arm the watcher for its own second showing.
        std::function<void(TFEditarAdicionales*)> enDialogo;
        enDialogo = [&](TFEditarAdicionales* dlg) {
            ++vueltas;
            if (vueltas == 1) {
                QCOMPARE(dlg->windowTitle(), QStringLiteral("Editar datos adicionales"));
                QCOMPARE(dlg->size(), QSize(427, 157));
                QCOMPARE(dlg->lblRazonSocial->text(), QStringLiteral("Fletes SRL"));
                QCOMPARE(dlg->edtDomicilioReal->text(), QStringLiteral("Calle 1"));
                QCOMPARE(dlg->cmbLocalidad->currentText(), QStringLiteral("Salta"));
                QCOMPARE(dlg->edtProvincia->text(), QStringLiteral("SALTA"));
                dlg->edtDomicilioReal->setText(domicilio);
                // Choosing the add entry opens the locality dialog from inside setCurrentIndex.
                // That dialog is filled and accepted before the call returns.
                auto nueva = alAbrirse<TFAgregaLocalidad>([](TFAgregaLocalidad* loc) {
                    QCOMPARE(loc->windowTitle(), QStringLiteral("Agregar Localidad"));
                    loc->edtNombre->setText(QStringLiteral("  Tartagal  "));
                    Localidades::seleccionar(loc->cmbProvincia, QStringLiteral("SALTA"));
                    loc->butAceptarClick();
                });
                dlg->cmbLocalidad->setCurrentIndex(dlg->cmbLocalidad->findText(kAgregar));
                QVERIFY(*nueva);
                // The typed name, "  Tartagal  ", is stored trimmed and becomes the selected
                // locality.
                QCOMPARE(dlg->cmbLocalidad->currentText(), QStringLiteral("Tartagal"));
                QCOMPARE(dlg->lblLocalidadID->text(), QStringLiteral("Tartagal"));
                QCOMPARE(dlg->edtProvincia->text(), QStringLiteral("SALTA"));
                // The watcher is armed before accepting, because the No answer reopens this dialog
                // while its handler is still running.
                alAbrirse<TFEditarAdicionales>(enDialogo);
                dlg->accept();
            } else {
                QCOMPARE(dlg->edtDomicilioReal->text(), domicilio);
                QCOMPARE(dlg->cmbLocalidad->currentText(), QStringLiteral("Tartagal"));
                // Index 0 is the empty entry. It clears the province, and on save it keeps the
                // locality that was stored.
                dlg->cmbLocalidad->setCurrentIndex(0);
                QCOMPARE(dlg->edtProvincia->text(), QString());
                dlg->accept();
            }
        };
        alAbrirse<TFEditarAdicionales>(enDialogo);
        // Answers No to the first confirmation and Yes to the second.
        prompts.respuestas << false << true;
        ventana->grilla()->seleccionarFila(0);
        ventana->butEditarAdicionalesClick();
        QCOMPARE(vueltas, 2);
        QCOMPARE(prompts.textos(), (QStringList{kConfirmaDatos, kConfirmaDatos}));
        // The locality added through the dialog exists once. Showing the dialog again did not add
        // it twice.
        QCOMPARE(e.contar(QStringLiteral("Localidades"), QStringLiteral("LocalidadNombre = 'Tartagal'")), 1);
        QCOMPARE(d.valorUnico(QStringLiteral("SELECT TransportistaDomicilio FROM Transportistas")).toString(), domicilio);
        // The empty entry was chosen last, so the stored locality is still Salta, not Tartagal.
        QCOMPARE(d.valorUnico(QStringLiteral("SELECT TransportistaDomicilioLocalidadID FROM Transportistas")).toLongLong(), salta);
        // The grid was reloaded and shows the new address as typed.
        QCOMPARE(d.qmyTabla.valor(0, QStringLiteral("Domicilio")).toString(), domicilio);
    }

    // "Sin CUIT": a party without CUIT opens ticked; unticking requires a valid CUIT.
    void modificarSinCUIT()
    {
        EntornoPrueba e;
        PromptsGuion prompts;
        TFMain principal(e.d(), prompts);
        e.agregarTitular(QStringLiteral("TITULAR"));
        QVERIFY(principal.FormShow());
        // A CUIT made only of spaces counts as no CUIT, so the dialog opens with the box ticked
        // and the field disabled.
        e.d().ejecutar(QStringLiteral("INSERT INTO Corredores (CorredorNombre, CorredorCUIT) VALUES ('Sin', '  ')"));
        std::unique_ptr<TFTabla> ventana = crearVentanaTabla(2, principal, nullptr);
        auto visto = alAbrirse<TFAgregaItem>([&](TFAgregaItem* dlg) {
            QVERIFY(dlg->chkSinCUIT->isChecked());
            QVERIFY(!dlg->edtCUIT->isEnabled());
            dlg->chkSinCUIT->setChecked(false);
            QVERIFY(dlg->edtCUIT->isEnabled());
            dlg->butAceptarClick();
            // The dialog stays open after each rejected CUIT, so it can be corrected and accepted
            // again.
            QVERIFY(dlg->isVisible());
            QCOMPARE(prompts.ultimoTexto(), QStringLiteral("El CUIT es incorrecto, debe tener 11 dígitos"));
            dlg->edtCUIT->setText(QStringLiteral("20-12345678-5"));
            dlg->butAceptarClick();
            QVERIFY(dlg->isVisible());
            QCOMPARE(prompts.ultimoTexto(), QStringLiteral("El dígito verificador es incorrecto"));
            // Under the usual CUIT weights 5,4,3,2,7,6,5,4,3,2 the digits 2012345678 sum to 148.
            // Since 148 mod 11 is 5, the check digit is 11 − 5 = 6, so a trailing 5 is refused and
            // 6 is accepted.
            dlg->edtCUIT->setText(QStringLiteral("20-12345678-6"));
            dlg->butAceptarClick();
        });
        ventana->butModificarClick();
        QVERIFY(*visto);
        // The CUIT is stored with its dashes, as typed.
        QCOMPARE(e.d().valorUnico(QStringLiteral("SELECT CorredorCUIT FROM Corredores")).toString(),
                 QStringLiteral("20-12345678-6"));
    }
};

// Creates the application object the windows need and runs every slot of TstTablas.
QTEST_MAIN(TstTablas)
#include "tst_tablas.moc"
