#pragma once

#include <QColor>
#include <QFont>

// The look of a run's figures wherever a window shows them: captions and values in
// bold 16-pixel type on light grey bars.
inline const QColor FigureBarFill(0xD7, 0xD7, 0xD7);
inline const QColor FigureBarOutline(0xC6, 0xC6, 0xC6);

QFont FigureFont();
