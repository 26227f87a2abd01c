/*
 * Holds the user-account rules behind the users window. alta and modificar first run verificar,
 * which stops at the first failed check with a message and its Resultado. They then ask for
 * confirmation, write through qmyAUX and refresh qmyUSUARIOS. baja only asks and deletes. Every
 * message and question uses the "Atención" title and the information icon. The users query is
 * always rebuilt by sqlUsuarios from a WHERE line, which lets alta reopen it with a name filter
 * for a moment and then restore the list.
 */
#include "system/Usuarios.h"

#include "data/Prompts.h"
#include "data/Textos.h"
#include "data/datamodule.h"

const QString kMensajeClavesDistintas = QStringLiteral("Las contraseñas no coinciden. Por favor, intente de nuevo");
const QString kMensajeDatosRequeridos = QStringLiteral("Por favor, complete todos los datos requeridos");
const QString kMensajeUsuarioExiste = QStringLiteral("El usuario ya existe.");
const QString kMensajeNombreExiste = QStringLiteral("Ya exite un usuario con ese nombre y apellido.");
const QString kMensajeUsuarioNoExiste = QStringLiteral("El usuario seleccionado ya no existe.");
const QString kPreguntaAltaUsuario = QStringLiteral("¿Confirma el alta del registro?");
const QString kPreguntaModificacionUsuario = QStringLiteral("¿Confirma la modificación del registro?");
const QString kPreguntaBajaUsuario = QStringLiteral("¿Confirma la baja del registro?");

namespace {

const QString kAtencion = QStringLiteral("Atención");

// The users query has four lines; the third one selects the rows and is the one that
// "Alta" replaces for a moment.
const QString kCondicionLista = QStringLiteral("WHERE UsuarioLogin <> ''");
const QString kCondicionNombre = QStringLiteral("WHERE UsuarioApellido = ? AND UsuarioNombre = ?");

QString sqlUsuarios(const QString& condicion)
{
    // The aliases Nombre, Apellido, Usuario and Clave are the names the window's grid and its
    // valor lookups use.
    return QStringLiteral("SELECT UsuarioID, UsuarioNombre AS Nombre, UsuarioApellido AS Apellido,"
                          " UsuarioLogin AS Usuario, UsuarioClave AS Clave\n"
                          "FROM Usuarios\n")
        + condicion + QStringLiteral("\nORDER BY UsuarioApellido");
}

void mensaje(Prompts& prompts, const QString& texto)
{
    prompts.mensaje(kAtencion, texto, Prompts::Icono::Informacion);
}

bool pregunta(Prompts& prompts, const QString& texto)
{
    return prompts.pregunta(kAtencion, texto, Prompts::Icono::Informacion);
}

// The checks that "Alta" and "Modificación" share, in their order.
Usuarios::Resultado verificar(Prompts& prompts, const DatosUsuario& datos)
{
    // Checked first, so mismatched passwords are reported even when other values are empty; two
    // empty passwords pass here and fail below as Incompletos.
    if (datos.clave != datos.claveRepetida) {
        mensaje(prompts, kMensajeClavesDistintas);
        return Usuarios::Resultado::ClavesDistintas;
    }
    // claveRepetida is not listed, because at this point it equals clave.
    for (const QString* valor : {&datos.clave, &datos.apellido, &datos.nombre, &datos.usuario}) {
        if (valor->isEmpty()) {
            mensaje(prompts, kMensajeDatosRequeridos);
            return Usuarios::Resultado::Incompletos;
        }
    }
    struct Campo {
        // A reference into datos, which lives for the whole call, so the strings are not copied.
        const QString& valor;
        QString columna;
        QString rotulo;
    };
    const Campo campos[] = {{datos.nombre, QStringLiteral("UsuarioNombre"), QStringLiteral("El nombre")},
                            {datos.apellido, QStringLiteral("UsuarioApellido"), QStringLiteral("El apellido")},
                            {datos.usuario, QStringLiteral("UsuarioLogin"), QStringLiteral("El usuario")},
                            {datos.clave, QStringLiteral("UsuarioClave"), QStringLiteral("La contraseña")}};
    // The loop stops at the first value Textos::verificar rejects, in the order nombre, apellido,
    // usuario, clave.
    for (const Campo& campo : campos) {
        if (!Textos::verificar(campo.valor, QStringLiteral("Usuarios"), campo.columna, campo.rotulo, prompts))
            return Usuarios::Resultado::TextoInvalido;
    }
    return Usuarios::Resultado::Hecho;
}

} // namespace

namespace Usuarios {

void abrir(Td& d)
{
    d.AbrirConsulta(d.qmyUSUARIOS, sqlUsuarios(kCondicionLista));
}

Resultado alta(Td& d, Prompts& prompts, const DatosUsuario& datos)
{
    // The if-initialiser keeps r inside the if; any result other than Hecho is returned as it is.
    if (const Resultado r = verificar(prompts, datos); r != Resultado::Hecho)
        return r;
    // User names compare as the database compares names: without regard to case.
    if (d.valorUnico(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE UsuarioLogin = ?"), {datos.usuario}).toInt()
        > 0) {
        mensaje(prompts, kMensajeUsuarioExiste);
        return Resultado::UsuarioExiste;
    }
    // The bound values follow the placeholder order in kCondicionNombre: surname first, then first
    // name.
    d.AbrirConsulta(d.qmyUSUARIOS, sqlUsuarios(kCondicionNombre), {datos.apellido, datos.nombre});
    const bool repetido = d.qmyUSUARIOS.filas() > 0;
    if (repetido)
        mensaje(prompts, kMensajeNombreExiste);   // the grid lists the matching rows meanwhile
    // Runs before either return, so the grid goes back to the full list whether or not the name
    // was repeated.
    abrir(d);
    if (repetido)
        return Resultado::NombreExiste;
    // The question comes only after every check has passed, so No leaves the database untouched.
    if (!pregunta(prompts, kPreguntaAltaUsuario))
        return Resultado::Cancelado;
    d.EjecutarSQL(d.qmyAUX,
                  QStringLiteral("INSERT INTO Usuarios (UsuarioNombre, UsuarioApellido, UsuarioLogin, UsuarioClave)"
                                 " VALUES (?, ?, ?, ?)"),
                  {datos.nombre, datos.apellido, datos.usuario, datos.clave});
    // Refrescar is called after the insert so the grid includes the new row.
    d.Refrescar(d.qmyUSUARIOS);
    return Resultado::Hecho;
}

Resultado modificar(Td& d, Prompts& prompts, qint64 usuarioID, const DatosUsuario& datos)
{
    if (const Resultado r = verificar(prompts, datos); r != Resultado::Hecho)
        return r;
    if (!pregunta(prompts, kPreguntaModificacionUsuario))
        return Resultado::Cancelado;
    // EjecutarSQL's count of affected rows is what tells a vanished UsuarioID apart from a real
    // change.
    const int cambiadas = d.EjecutarSQL(
        d.qmyAUX,
        QStringLiteral("UPDATE Usuarios SET UsuarioNombre = ?, UsuarioApellido = ?, UsuarioLogin = ?, UsuarioClave = ?"
                       " WHERE UsuarioID = ?"),
        {datos.nombre, datos.apellido, datos.usuario, datos.clave, usuarioID});
    // The refresh comes before the zero check, so a row deleted meanwhile also leaves the grid.
    d.Refrescar(d.qmyUSUARIOS);
    if (cambiadas == 0) {
        mensaje(prompts, kMensajeUsuarioNoExiste);
        return Resultado::NoExiste;
    }
    return Resultado::Hecho;
}

Resultado baja(Td& d, Prompts& prompts, qint64 usuarioID)
{
    // baja runs no checks; the question is its only step before the delete.
    if (!pregunta(prompts, kPreguntaBajaUsuario))
        return Resultado::Cancelado;
    const int borradas =
        d.EjecutarSQL(d.qmyAUX, QStringLiteral("DELETE FROM Usuarios WHERE UsuarioID = ?"), {usuarioID});
    d.Refrescar(d.qmyUSUARIOS);
    if (borradas == 0) {
        mensaje(prompts, kMensajeUsuarioNoExiste);
        return Resultado::NoExiste;
    }
    return Resultado::Hecho;
}

} // namespace Usuarios
