/*
 * Makes the outline by filling everything with the pen colour, then all but the outermost pixels
 * with the brush.
 */
#include "Shape.h"

#include <QPainter>

TShape::TShape(QWidget* parent, QColor brush, QColor pen)
    : QWidget(parent), FBrush(brush), FPen(pen)
{
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FPen);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), FBrush);
}
