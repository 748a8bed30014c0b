/*
 * Tells by Qt's platform name whether there is a pointer, and finds it a resting corner.
 */
#include "BenchPointer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool DisplayHasPointer()
{
    return QGuiApplication::platformName() == "xcb";
}

std::optional<QPoint> PlaceAwayFrom(const QWidget& window)
{
    const QRect screen = window.screen()->geometry();
    // The frame is widened by 8 pixels, so a corner barely outside it is refused.
    for (const QPoint corner : {screen.topLeft(), screen.topRight(), screen.bottomLeft(), screen.bottomRight()})
        if (!window.frameGeometry().adjusted(-8, -8, 8, 8).contains(corner))
            return corner;
    return std::nullopt;
}
