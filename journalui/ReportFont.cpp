/*
 * Turns points into page units: 10 points give 35.
 */
#include "ReportFont.h"

#include <cmath>

QFont ReportFont(double points, bool bold)
{
    QFont font("Liberation Sans");
    font.setPixelSize(int(std::lround(points * 25.4 / 72.0 * PerMm)));
    font.setBold(bold);
    return font;
}
