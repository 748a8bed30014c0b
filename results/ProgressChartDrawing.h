#pragma once

// Draws the chart of a subject's runs in the look of the reaction-time chart: the white
// field in its black frame, the scale's lines and texts, the norm band shaded behind
// red bars, and the dates beneath. Everything is a filled rectangle or a text, so on a
// bitmap it is pixel-exact and unsmoothed, and on a printer it stays vector.

#include <QColor>
#include <QStringList>

#include "ProgressChartLayout.h"

class QPainter;

// The norm band's shade: the average stens, a light green.
inline const QColor ProgressBandColour(0xD6, 0xEF, 0xD6);

// The width in pixels a date of the chart takes, in the chart's font.
int ProgressDateWidth(const QString& sample);

// Draws on painter's coordinates from (0, 0), the geometry's size. dates: the date text
// of every point.
void DrawProgressChart(QPainter& painter, const TProgressChartGeometry& chart, const QStringList& dates);
