#pragma once

#include <QPoint>
#include <optional>

class QWidget;

// Whether the display has a pointer the benchmark can move (an X display; the offscreen
// platform has none).
bool DisplayHasPointer();

// A corner of the screen outside the window, where the pointer rests when the operator
// has turned to the subject; nothing when the window covers every corner.
std::optional<QPoint> PlaceAwayFrom(const QWidget& window);
