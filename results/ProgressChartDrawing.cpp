/*
 * Paints a chart whose geometry is already worked out, on whatever the painter draws to. Lines are
 * filled rectangles one unit thick, with right and bottom edges left out, and the layers go from
 * the white field and the band up through grid, scale, bars and dates to the frame. The painter's
 * state is saved and restored, so the caller's font, pen and hints survive.
 */
#include "ProgressChartDrawing.h"

#include <QFontMetrics>
#include <QPainter>

#include "ChartLook.h"

namespace {

void Fill(QPainter& painter, const TChartRect& rect, const QColor& colour)
{
    if (rect.Right > rect.Left && rect.Bottom > rect.Top)
        painter.fillRect(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top), colour);
}

void Line(QPainter& painter, int fromX, int toX, int y, const QColor& colour)
{
    Fill(painter, {fromX, y, toX, y + 1}, colour);
}

void DottedLine(QPainter& painter, int fromX, int toX, int y)
{
    // Steps over dot and gap together and leaves the gaps unpainted, so the band shows through.
    // From 0 to 8 it draws 0 to 2 and 6 to 7, the last dot cut short at toX.
    for (int x = fromX; x < toX; x += 2 * ChartDotLength)
        Line(painter, x, std::min(x + ChartDotLength, toX), y, QColor(ChartNavy));
}

// A text on a white box of its own advance and the font's height, as the scale's.
void BoxedText(QPainter& painter, int left, int top, const QString& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    painter.fillRect(left, top, metrics.horizontalAdvance(text), metrics.height(), QColor(ChartWhite));
    painter.drawText(left, top + metrics.ascent(), text);
}

}  // namespace

int ProgressDateWidth(const QString& sample)
{
    // Measured in the font DrawProgressChart sets, so that a width reserved for a date fits the
    // date drawn.
    return QFontMetrics(ChartTextFont()).horizontalAdvance(sample);
}

void DrawProgressChart(QPainter& painter, const TProgressChartGeometry& chart, const QStringList& dates)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(ChartTextFont());
    painter.setPen(QColor(ChartBlack));
    const QColor black(ChartBlack);
    Fill(painter, {0, 0, chart.Width, chart.Height}, QColor(ChartWhite));
    if (chart.Band)
        Fill(painter, *chart.Band, ProgressBandColour);
    if (!chart.IsEmpty()) {
        for (const int row : chart.EighthRows)
            DottedLine(painter, ChartAxisColumn + 1, chart.Width - 1, row);
        for (const int row : chart.QuarterRows)
            Line(painter, 1, chart.Width - 1, row, black);
    }
    // Outside the test above: an empty chart still gets its baseline and axis.
    Line(painter, 1, chart.Width - 1, chart.Baseline, black);
    Fill(painter, {ChartAxisColumn, 1, ChartAxisColumn + 1, chart.Baseline}, black);
    for (const TScaleText& text : chart.ScaleTexts)
        if (!text.Text.empty())
            BoxedText(painter, ChartScaleTextLeft, text.Top, QString::fromStdString(text.Text));
    for (const TChartRect& bar : chart.Bars)
        Fill(painter, bar, QColor(ChartRed));
    const QFontMetrics metrics = painter.fontMetrics();
    for (const TProgressDate& date : chart.Dates) {
        // The middle of the bar: left edge 100 and width 9 give 104, where a tick two units high
        // hangs below the baseline.
        const int left = chart.Lefts[date.Point] + chart.BarWidth / 2;
        Fill(painter, {left, chart.Baseline + 1, left + 1, chart.Baseline + 3}, black);
        // dates is indexed by point, not by label; value() gives an empty text where the list is
        // too short.
        painter.drawText(date.Left, chart.Baseline + 2 + metrics.ascent(), dates.value(qsizetype(date.Point)));
    }
    // The frame last, over everything.
    Line(painter, 0, chart.Width, 0, black);
    Line(painter, 0, chart.Width, chart.Height - 1, black);
    Fill(painter, {0, 0, 1, chart.Height}, black);
    Fill(painter, {chart.Width - 1, 0, chart.Width, chart.Height}, black);
    painter.restore();
}
