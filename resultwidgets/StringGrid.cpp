/*
 * Keeps the cell texts row by row and turns the vertical scroll bar's value into the first data
 * row shown. Changes of row count or size recompute the scroll range, and changes of content,
 * widths or position ask for a repaint. Painting takes the header and the rows in view, places
 * each by CellRect, draws its grid lines and leaves the inside to OnDrawCell.
 */
#include "StringGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int FixedRows = 1;
}

TStringGrid::TStringGrid(QWidget* parent, int colCount, int rowCount, int defaultColWidth, int defaultRowHeight)
    : QAbstractScrollArea(parent),
      FColWidths(std::size_t(colCount), defaultColWidth),
      FRowHeight(defaultRowHeight)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    SetRowCount(rowCount);
}

void TStringGrid::SetRowCount(int rowCount)
{
    rowCount = std::max(rowCount, FixedRows);
    FCells.resize(std::size_t(rowCount));
    // New rows come from resize without columns; padding them to ColCount keeps every valid column
    // index usable in Cell and SetCell.
    for (auto& row : FCells)
        while (row.size() < ColCount())
            row.append(QString());
    // Setting the range also pulls the scroll value back into it, so TopRow stays valid after rows
    // are removed.
    UpdateScrollRange();
    viewport()->update();
}

QString TStringGrid::Cell(int col, int row) const
{
    return FCells.at(std::size_t(row)).at(col);
}

void TStringGrid::SetCell(int col, int row, const QString& text)
{
    FCells.at(std::size_t(row))[col] = text;
    viewport()->update(CellRect(col, row));
}

void TStringGrid::SetColWidth(int col, int width)
{
    FColWidths.at(std::size_t(col)) = width;
    viewport()->update();
}

int TStringGrid::TopRow() const
{
    return FixedRows + verticalScrollBar()->value();
}

QRect TStringGrid::CellRect(int col, int row) const
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += ColWidth(c) + GridLineWidth;
    const int pitch = FRowHeight + GridLineWidth;
    const int line = row < FixedRows ? row : FixedRows + row - TopRow();
    return QRect(x, line * pitch, ColWidth(col), FRowHeight);
}

int TStringGrid::VisibleDataRows() const
{
    const int pitch = FRowHeight + GridLineWidth;
    // Counts whole rows only: a viewport 100 high with pitch 17 gives 83 / 17 = 4. With 10 data
    // rows the scroll bar then runs from 0 to 6, and at 6 the last row is fully in view.
    return std::max(0, (viewport()->height() - FixedRows * pitch) / pitch);
}

void TStringGrid::UpdateScrollRange()
{
    const int dataRows = RowCount() - FixedRows;
    verticalScrollBar()->setRange(0, std::max(0, dataRows - VisibleDataRows()));
    verticalScrollBar()->setPageStep(std::max(1, VisibleDataRows()));
    verticalScrollBar()->setSingleStep(1);
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void TStringGrid::scrollContentsBy(int, int)
{
    // The header shares the viewport with the data, so everything is repainted rather than
    // shifted; shifting the pixels would carry the header along.
    viewport()->update();
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

void TStringGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());

    const int pitch = FRowHeight + GridLineWidth;
    const int lastLine = viewport()->height() / pitch;
    std::vector<int> rows;
    for (int row = 0; row < std::min(FixedRows, RowCount()); ++row)
        rows.push_back(row);
    // Includes a row cut off by the lower edge: at height 100 and pitch 17, lastLine is 5, and
    // that line starts at y = 85.
    for (int row = TopRow(); row < RowCount() && FixedRows + row - TopRow() <= lastLine; ++row)
        rows.push_back(row);

    const QColor line(Qt::lightGray);
    for (int row : rows) {
        for (int col = 0; col < ColCount(); ++col) {
            const QRect cell = CellRect(col, row);
            painter.fillRect(QRect(cell.right() + 1, cell.top(), GridLineWidth, pitch), line);
            painter.fillRect(QRect(cell.left(), cell.bottom() + 1, cell.width() + GridLineWidth, GridLineWidth), line);
            if (OnDrawCell) {
                painter.save();
                // The clip keeps a long text out of the grid lines and neighbouring cells; save
                // and restore keep the handler's font, pen and clip from reaching the next cell.
                painter.setClipRect(cell);
                OnDrawCell(painter, col, row, cell);
                painter.restore();
            }
        }
    }
}
