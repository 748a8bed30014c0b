#pragma once

// The look the console's charts share: the reaction-time chart of a run and the chart of
// a subject's runs alike.

#include <QColor>
#include <QFont>

inline constexpr QRgb ChartWhite = qRgb(255, 255, 255);
inline constexpr QRgb ChartBlack = qRgb(0, 0, 0);
inline constexpr QRgb ChartBlue = qRgb(0, 0, 255);
inline constexpr QRgb ChartNavy = qRgb(0, 0, 128);
inline constexpr QRgb ChartRed = qRgb(255, 0, 0);

// Dots and gaps of the dotted lines, counted from the start of the line: three pixels
// each, close to what a one-pixel dotted pen gives on Windows. Gaps are painted white.
inline constexpr int ChartDotLength = 3;

// The window's own font stands in for the 8-point bitmap face the chart was laid out
// for, unsmoothed like it, so that the texts stay crisp and inside their boxes.
QFont ChartTextFont();
