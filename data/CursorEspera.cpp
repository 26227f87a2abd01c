/*
 * Shows the wait cursor, or the normal one during a wait, through Qt's stack of override cursors,
 * pushing on construction and popping on destruction. Without a QGuiApplication every call does
 * nothing.
 */
#include "data/CursorEspera.h"

#include <QCursor>
#include <QGuiApplication>

bool hayInterfazGrafica()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void restaurarCursores()
{
    if (!hayInterfazGrafica())
        return;
    // Pops every override, including any pushed outside these classes, until the stack is empty.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

CursorEspera::CursorEspera()
{
    if (hayInterfazGrafica()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        activo_ = true;
    }
}

CursorEspera::~CursorEspera()
{
    if (activo_)
        QGuiApplication::restoreOverrideCursor();
}

CursorNormal::CursorNormal()
    : activo_(hayInterfazGrafica() && QGuiApplication::overrideCursor())
{
    if (activo_)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

CursorNormal::~CursorNormal()
{
    if (activo_)
        QGuiApplication::restoreOverrideCursor();
}
