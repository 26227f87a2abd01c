#pragma once

// Shows the wait cursor for its lifetime (only where there is a GUI); the normal
// cursor comes back on every path out of the scope, exceptions included.
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

private:
    bool activo_ = false;
};

// The normal cursor for its lifetime while a wait cursor is shown (a question or a
// message in the middle of a long task); the wait cursor comes back afterwards.
class CursorNormal {
public:
    CursorNormal();
    ~CursorNormal();
    CursorNormal(const CursorNormal&) = delete;
    CursorNormal& operator=(const CursorNormal&) = delete;

private:
    bool activo_ = false;
};

// Whether this program shows windows (a GUI application object exists): the cursor
// and repainting exist only then; the command line and the core's tests have none.
bool hayInterfazGrafica();

// Takes every wait cursor away (the end of a failed action); harmless without a GUI.
void restaurarCursores();
