/*
 * Turns the table's time texts into bars and paints them, with grid, mean line and scale, straight
 * into the pixels of a 32-bit image; only the scale texts go through a QPainter. DrawChart
 * converts the cells, has LayOutChart work out the positions, then paints layer by layer, later
 * layers covering earlier ones. The helpers clip to the image, so the layout may reach past its
 * edges.
 */
#include "ChartDrawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <span>

#include "ChartLook.h"
#include "ChartScale.h"
#include "TimeText.h"

namespace {

// Every line of the chart is horizontal or vertical, so the canvas is driven pixel by
// pixel: rectangles cover their left and top edges only, lines leave out their end
// point, and nothing is ever antialiased.
void FillRect(QImage& image, const TChartRect& rect, QRgb colour)
{
    const int left = std::max(rect.Left, 0);
    const int right = std::min(rect.Right, image.width());
    const int top = std::max(rect.Top, 0);
    const int bottom = std::min(rect.Bottom, image.height());
    // A rectangle wholly off to one side ends up reversed: Left 600 and Right 610 on a 569-pixel
    // image give 600 and 569, which std::fill must not get. An empty height simply skips the loop.
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y) {
        // Treats a row as an array of QRgb, which holds only for 32-bit formats; DrawChart makes
        // sure of RGB32 before it draws.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + left, line + right, colour);
    }
}

void HorizontalLine(QImage& image, int fromX, int toX, int y, QRgb colour)
{
    FillRect(image, {fromX, y, toX, y + 1}, colour);
}

void VerticalLine(QImage& image, int x, int fromY, int toY, QRgb colour)
{
    FillRect(image, {x, fromY, x + 1, toY}, colour);
}

void DottedLine(QImage& image, int fromX, int toX, int y)
{
    for (int x = fromX; x < toX; ++x) {
        // With a dot length of 3, offsets 0 to 2 are navy, 3 to 5 white, 6 to 8 navy again.
        const bool dot = (x - fromX) / ChartDotLength % 2 == 0;
        HorizontalLine(image, x, x + 1, y, dot ? ChartNavy : ChartWhite);
    }
}

// The white field in a one-pixel black frame that every drawing starts from.
void DrawBackground(QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    FillRect(image, {0, 0, width, height}, ChartWhite);
    HorizontalLine(image, 0, width, 0, ChartBlack);
    HorizontalLine(image, 0, width, height - 1, ChartBlack);
    VerticalLine(image, 0, 0, height, ChartBlack);
    VerticalLine(image, width - 1, 0, height, ChartBlack);
}

// Each text on a white box of its own advance and the font's height.
void DrawScaleTexts(QImage& image, std::span<const TScaleText> texts)
{
    QPainter painter(&image);
    painter.setFont(ChartTextFont());
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const TScaleText& scaleText : texts) {
        const QString text = QString::fromStdString(scaleText.Text);
        painter.fillRect(ChartScaleTextLeft, scaleText.Top, metrics.horizontalAdvance(text),
                         metrics.height(), Qt::white);
        // drawText takes the baseline, not the top, hence the ascent.
        painter.drawText(ChartScaleTextLeft, scaleText.Top + metrics.ascent(), text);
    }
}

}  // namespace

QFont ChartTextFont()
{
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void DrawChart(QImage& image, const std::vector<std::string>& column1Texts,
               std::string_view meanCaption, std::string_view maxCaption)
{
    // The cells are all converted before the image is touched, so a bad one throws and leaves the
    // old chart standing.
    std::vector<TChartValue> values;
    values.reserve(column1Texts.size());
    for (const std::string& text : column1Texts)
        values.push_back(text == NoStimulusTimeText ? std::nullopt : TChartValue(ReadTimeText(text)));
    const TChartGeometry chart = LayOutChart(values, maxCaption, ChartWidth, ChartHeight);

    if (image.size() != QSize(ChartWidth, ChartHeight) || image.format() != QImage::Format_RGB32)
        image = QImage(ChartWidth, ChartHeight, QImage::Format_RGB32);
    DrawBackground(image);

    // Read before the test for an empty chart, so a bad mean caption throws there too; the 0 is a
    // filler that is not drawn.
    const bool meanReported = meanCaption != NoSummaryTimeText;
    const int mean = meanReported ? ReadTimeText(meanCaption) : 0;
    if (chart.IsEmpty()) {
        VerticalLine(image, ChartAxisColumn, 0, chart.Height, ChartBlack);
        const TScaleText zero = ChartZeroText(chart.Height);
        DrawScaleTexts(image, std::span(&zero, 1));
        return;
    }
    // The order decides what stays visible: the two-pixel mean line lies lowest, then the dotted
    // and solid grid lines, the axis and the boxed texts, and the bars cover them all.
    if (meanReported) {
        const int meanRow = chart.MeanRow(mean);
        HorizontalLine(image, ChartMeanLineLeft, chart.Width, meanRow, ChartBlue);
        HorizontalLine(image, ChartMeanLineLeft, chart.Width, meanRow + 1, ChartBlue);
    }
    for (const int row : chart.EighthRows)
        DottedLine(image, 0, chart.Width, row);
    for (const int row : chart.QuarterRows)
        HorizontalLine(image, 0, chart.Width, row, ChartBlack);
    VerticalLine(image, ChartAxisColumn, 0, chart.Height, ChartBlack);
    DrawScaleTexts(image, chart.ScaleTexts);
    for (const TChartRect& bar : chart.Bars)
        FillRect(image, bar, ChartRed);
}
