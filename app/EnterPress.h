#pragma once

#include <QObject>

// Return and keypad Enter press the focused push button, as Space does: operators used to
// other desktop programs press Enter on a focused command and expect it to act.
class TEnterPress : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
