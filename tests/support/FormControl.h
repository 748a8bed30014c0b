#pragma once

#include <QObject>
#include <QtGlobal>

// A control of a window by its object name, as the layout names it: the window keeps
// its controls to itself, and tests reach them as an operator does, by what they are.
template <class T>
T* FormControl(const QObject& window, const char* name)
{
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (!control)
        qFatal("The window has no control %s of the type asked for", name);
    return control;
}
