#pragma once
#include <functional>

// User actions run to their end inside our own code. Qt's event delivery and signal
// emission are built without exception support: a failure that crossed them would skip
// their clean-up. So every handler a window connects runs through ejecutarAccion, which
// catches the failure and hands it to the application-wide error display (wait cursor
// gone, the text in a message box); the program goes on.
void ejecutarAccion(const std::function<void()>& accion);

// A slot for connect() that runs a member function of the window as a user action.
template <typename Ventana, typename... Argumentos>
auto accion(Ventana* ventana, void (Ventana::*metodo)(Argumentos...))
{
    return [ventana, metodo](Argumentos... argumentos) {
        ejecutarAccion([&] { (ventana->*metodo)(argumentos...); });
    };
}

// The same for a handler without arguments.
template <typename Funcion>
auto accion(Funcion funcion)
{
    return [funcion]() { ejecutarAccion(funcion); };
}
