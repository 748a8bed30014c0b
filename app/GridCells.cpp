#include <QPainter>
#include <qdrawutil.h>

#include "UnitForm.h"

void TForm1::StringGridWYNDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    const bool header = row == 0;
    painter.fillRect(rect, header ? palette().color(QPalette::Button) : QColor(Qt::white));

    QFont font = StringGridWYN->font();
    font.setBold(true);
    font.setPixelSize(header ? 8 : 9);  // 6 and 7 points at 96 pixels per inch
    painter.setFont(font);
    painter.setPen(header ? QColor(0, 0, 128) : QColor(Qt::black));
    painter.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     StringGridWYN->Cell(col, row));

    // Header cells keep the raised frame of fixed cells; data cells get no decoration.
    if (header)
        qDrawShadePanel(&painter, rect, palette(), false, 1);
}
