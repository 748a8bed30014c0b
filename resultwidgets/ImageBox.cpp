/*
 * Paints the held picture, and nothing at all while it is null.
 */
#include "ImageBox.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FPicture);
}
