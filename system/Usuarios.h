#pragma once
#include <QString>

class Prompts;
class Td;

// What the users window works with: the five edits as typed.
struct DatosUsuario {
    QString nombre;
    QString apellido;
    QString usuario;
    QString clave;
    QString claveRepetida;
};

// The user accounts (table Usuarios), below the window: checks, questions and statements.
// Every value is stored exactly as typed, once it fits its column without control characters.
namespace Usuarios {

enum class Resultado {
    Hecho,
    ClavesDistintas,     // the two passwords differ
    Incompletos,         // a required value is empty
    TextoInvalido,       // a value is longer than its column or holds control characters
    UsuarioExiste,       // "Alta": the user name is taken
    NombreExiste,        // "Alta": the first name and surname are taken
    Cancelado,           // the question was answered No
    NoExiste,            // the row was deleted meanwhile
};

// The users query of the window (qmyUSUARIOS): rows with a user name, by surname.
void abrir(Td& d);
Resultado alta(Td& d, Prompts& prompts, const DatosUsuario& datos);
Resultado modificar(Td& d, Prompts& prompts, qint64 usuarioID, const DatosUsuario& datos);
Resultado baja(Td& d, Prompts& prompts, qint64 usuarioID);

} // namespace Usuarios

extern const QString kMensajeClavesDistintas;
extern const QString kMensajeDatosRequeridos;
extern const QString kMensajeUsuarioExiste;
extern const QString kMensajeNombreExiste;
extern const QString kMensajeUsuarioNoExiste;
extern const QString kPreguntaAltaUsuario;
extern const QString kPreguntaModificacionUsuario;
extern const QString kPreguntaBajaUsuario;
