/*
 * Turns Return or Enter on an enabled push button into a click and consumes the key.
 */
#include "EnterPress.h"

#include <QKeyEvent>
#include <QPushButton>

bool TEnterPress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Keypad Enter carries KeypadModifier, hence the mask; a held key clicks only once.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}
