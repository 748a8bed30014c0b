/*
 * Fills a two-column grid with numbered times and paints its cells through the base grid's drawing
 * hook. The texts are stored in the base's cells and DrawCell reads them back at each paint, so
 * new times need no drawing call here.
 */
#include "ResultsGrid.h"

#include <QPainter>
#include <qdrawutil.h>

#include "Application.h"

TResultsGrid::TResultsGrid(QWidget* parent) : TStringGrid(parent, 2, 2, 89, 16)
{
    QFont font = TApplication::WindowFont();
    font.setPixelSize(11);
    font.setBold(true);
    setFont(font);
    SetCell(0, 0, "NR");
    SetCell(1, 0, "CZAS [SEK,SET]");
    SetColWidth(0, 42);
    SetColWidth(1, 120);
    OnDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect) { DrawCell(painter, col, row, rect); };
}

void TResultsGrid::ShowTimes(const QStringList& times)
{
    // One row more than there are times, for the header: 3 times make 4 rows, and times[0] lands
    // in row 1. A shorter list drops the surplus rows, so no old times remain.
    SetRowCount(int(times.size()) + 1);
    for (int row = 1; row <= times.size(); ++row) {
        SetCell(0, row, QString::number(row));
        SetCell(1, row, times[row - 1]);
    }
}

void TResultsGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect) const
{
    const bool header = row == 0;
    painter.fillRect(rect, header ? palette().color(QPalette::Button) : QColor(Qt::white));

    QFont small = font();
    small.setBold(true);
    small.setPixelSize(header ? 8 : 9);  // 6 and 7 points at 96 pixels per inch
    painter.setFont(small);
    painter.setPen(header ? QColor(0, 0, 128) : QColor(Qt::black));
    painter.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, Cell(col, row));

    // Header cells keep the raised frame of fixed cells; data cells get no decoration.
    if (header)
        qDrawShadePanel(&painter, rect, palette(), false, 1);
}
