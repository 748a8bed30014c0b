#pragma once

#include <QAbstractScrollArea>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;

// A grid of texts addressed as (column, row), whose first row is a fixed header that
// stays in place while the data rows scroll. Every cell is painted by OnDrawCell.
class TStringGrid : public QAbstractScrollArea {
public:
    using TDrawCell = std::function<void(QPainter& painter, int col, int row, const QRect& rect)>;

    static constexpr int GridLineWidth = 1;

    TStringGrid(QWidget* parent, int colCount, int rowCount, int defaultColWidth, int defaultRowHeight);

    int ColCount() const { return int(FColWidths.size()); }
    int RowCount() const { return int(FCells.size()); }
    void SetRowCount(int rowCount);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);

    int ColWidth(int col) const { return FColWidths.at(std::size_t(col)); }
    void SetColWidth(int col, int width);
    int DefaultRowHeight() const { return FRowHeight; }

    // The first data row shown below the header.
    int TopRow() const;

    // The cell's rectangle in viewport coordinates, without its grid lines.
    QRect CellRect(int col, int row) const;

    TDrawCell OnDrawCell;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollRange();
    int VisibleDataRows() const;

    std::vector<int> FColWidths;
    std::vector<QStringList> FCells;  // one list of column texts per row
    int FRowHeight;
};
