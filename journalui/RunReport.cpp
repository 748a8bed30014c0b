/*
 * Prints one run on an A4 page, working down it with a running y. PrintRunReport maps the
 * printable area to tenths of a millimetre, then passes the same painter to the drawing functions,
 * which return where they ended or how much height they took. The chart comes last because it
 * fills whatever height remains. A run without results gets just the header and the footer. The
 * parts share the painter's pen and font, so their order matters to code that relies on what was
 * set before.
 */
#include "RunReport.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ChartDrawing.h"
#include "ProfileDrawing.h"
#include "ReportFont.h"
#include "SettingsText.h"
#include "SubjectFactsText.h"
#include "ValidityDrawing.h"

namespace {

constexpr int TableRowHeight = 42;
// With a profile on the page the table is set closer, so the chart keeps room.
constexpr int ScoredTableRowHeight = 34;
constexpr int RowsPerBlock = 20;
constexpr int Blocks = 5;  // 98 stimuli, the most a frame holds, fit in five columns

using TFigures = std::vector<std::pair<QString, QString>>;

QString Number(double value, int decimals)
{
    // The Polish locale gives the decimal comma.
    return QLocale(QLocale::Polish).toString(value, 'f', decimals);
}

// Times come in hundredths of a second: 45.5 is printed as "0,455 s", and a missing value as
// "brak".
QString Seconds(const std::optional<double>& hundredths)
{
    return hundredths ? Number(*hundredths / 100.0, 3) + " s" : QString("brak");
}

// Writes the name at the left and the value in bold at the right of the same line, then moves down
// by LineStep. column is a copy and its height is not used, so callers pass 0. Returns the y under
// the last figure, or the starting y when there are no figures.
int DrawFigures(QPainter& painter, QRect column, const TFigures& figures)
{
    painter.setFont(ReportFont(10));
    for (const auto& [name, value] : figures) {
        const QRect line(column.x(), column.y(), column.width(), LineStep);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, name);
        painter.setFont(ReportFont(10, true));
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, value);
        painter.setFont(ReportFont(10));
        column.translate(0, LineStep);
    }
    return column.y();
}

int DrawHeader(QPainter& painter, int width, const TJournalRun& run)
{
    painter.setFont(ReportFont(16, true));
    const QString title = run.Title();
    painter.drawText(QRect(0, 0, width, 80), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(ReportFont(10));
    painter.drawText(QRect(0, 0, width, 80), Qt::AlignRight | Qt::AlignVCenter, "Velmora 2.0");

    int y = 100;
    // y is captured by reference and moves down with the line, so an optional line that is left
    // out leaves no gap.
    const auto line = [&](const QString& name, const QString& value) {
        painter.setFont(ReportFont(10));
        painter.drawText(QRect(0, y, 300, LineStep), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter.setFont(ReportFont(10, true));
        painter.drawText(QRect(300, y, width - 300, LineStep), Qt::AlignLeft | Qt::AlignVCenter, value);
        y += LineStep;
    };
    line("Data i godzina", QLocale(QLocale::Polish).toString(run.RecordedAt, "d MMMM yyyy, HH:mm:ss") + "  (" +
                               run.RecordedAtText() + ")");
    // An empty code is printed as "(bez kodu)", for the present code and the original one alike,
    // so that a correction from or to no code can still be read.
    line("Badany", (run.Subject.isEmpty() ? QString("(bez kodu)") : run.Subject) +
                       (!run.SubjectCorrected ? QString()
                                              : QString("  (poprawiony, zapisany jako %1)")
                                                    .arg(run.OriginalSubject.isEmpty() ? "(bez kodu)" : run.OriginalSubject)));
    if (!run.Facts.IsEmpty())
        line("Dane badanego", FactsText(run.Facts));
    line("Stacja", run.Station.isEmpty() ? QString("(nieznana)") : run.Station);
    line("Port", run.Port);
    if (!run.Operator.isEmpty())
        line("Operator", run.Operator);
    line("Ustawienia", SettingsText(run.Settings));
    if (run.IsDamaged())
        line("Odbiór", QString("uszkodzony: %1 B bez poprawnej ramki wyników").arg(run.Frame.size()));
    if (!run.Software.isEmpty())
        line("Zapisał program", "Velmora " + run.Software);
    if (!run.Note.isEmpty())
        line("Uwagi", run.Note);
    y += 20;
    painter.drawLine(0, y, width, y);
    // The caller gets the y 30 units under the rule and starts the figures there.
    return y + 30;
}

// Fills the table downwards, block by block: the first 20 stimuli stand in the first column, the
// next 20 in the second. Returns the y under the table with a gap of 40.
int DrawTable(QPainter& painter, int y, int width, const QStringList& texts, int rowHeight)
{
    const int blockWidth = width / Blocks;
    const int numberWidth = blockWidth / 3;
    // Rounds up, so that a part-filled block is drawn too: 98 texts give 117 / 20 = 5 blocks, and
    // no texts give none.
    const int blocks = int((texts.size() + RowsPerBlock - 1) / RowsPerBlock);
    const QPen grid(QColor(160, 160, 160), 2);
    for (int block = 0; block < blocks; ++block) {
        const int x = block * blockWidth;
        // The last block may be shorter: with 98 texts the fifth has 98 - 80 = 18 rows, and its
        // grid ends there.
        const int rows = std::min<int>(RowsPerBlock, int(texts.size()) - block * RowsPerBlock);
        painter.setPen(grid);
        painter.fillRect(QRect(x, y, blockWidth - 20, rowHeight), QColor(225, 225, 225));
        // One heading and the rows need rows + 2 lines, counting the top and bottom edges.
        for (int row = 0; row <= rows + 1; ++row)
            painter.drawLine(x, y + row * rowHeight, x + blockWidth - 20, y + row * rowHeight);
        for (const int at : {x, x + numberWidth, x + blockWidth - 20})
            painter.drawLine(at, y, at, y + (rows + 1) * rowHeight);
        painter.setPen(Qt::black);
        painter.setFont(ReportFont(7, true));
        painter.drawText(QRect(x, y, numberWidth, rowHeight), Qt::AlignCenter, "NR");
        painter.drawText(QRect(x + numberWidth, y, blockWidth - 20 - numberWidth, rowHeight), Qt::AlignCenter,
                         "CZAS [SEK,SET]");
        painter.setFont(ReportFont(8, true));
        for (int row = 0; row < rows; ++row) {
            // The index counts from 0 across the blocks, the printed number from 1: block 2, row 3
            // is index 43, printed as 44.
            const int index = block * RowsPerBlock + row;
            const int top = y + (row + 1) * rowHeight;
            painter.drawText(QRect(x, top, numberWidth, rowHeight), Qt::AlignCenter, QString::number(index + 1));
            painter.drawText(QRect(x + numberWidth, top, blockWidth - 20 - numberWidth, rowHeight),
                             Qt::AlignCenter, texts[index]);
        }
    }
    // The first block is the tallest, so it alone sets the height: 98 texts take 21 × 42 + 40 =
    // 922 units, or 754 with the closer rows.
    return y + (std::min<int>(RowsPerBlock, int(texts.size())) + 1) * rowHeight + 40;
}

void DrawChartBox(QPainter& painter, QRect box, const TJournalRun& run)
{
    std::vector<std::string> column;
    for (const QString& text : run.StimulusTexts())
        column.push_back(text.toStdString());
    QImage chart;
    // A chart that cannot be drawn costs only its own box: the reason is printed there and the
    // rest of the report goes on.
    try {
        DrawChart(chart, column, run.MeanText().toStdString(), run.LongestText().toStdString());
    } catch (const std::exception& error) {
        painter.setFont(ReportFont(10));
        // Moving the bottom edge by 150 minus the box's height leaves a strip three lines high at
        // its top.
        painter.drawText(box.adjusted(0, 0, 0, -box.height() + 3 * LineStep), Qt::AlignLeft | Qt::AlignTop,
                         QString("Wykresu nie można narysować (%1).").arg(QString::fromUtf8(error.what())));
        return;
    }
    // The image grows or shrinks to fit the box without distortion, is centred across it and keeps
    // to its top, so spare height stays at the bottom.
    QSize size = chart.size().scaled(box.size(), Qt::KeepAspectRatio);
    const QRect target(box.x() + (box.width() - size.width()) / 2, box.y(), size.width(), size.height());
    painter.drawImage(target, chart);
}

}  // namespace

void PrintRunReport(QPrinter& printer, const TJournalRun& run)
{
    // The layout has to be set before the painter begins: QPrinter doesn't take a new page size or
    // orientation while it is printing.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(run.Run ? QString("Velmora - wynik badania nr %1").arg(run.Run) : QString("Velmora - wynik badania"));

    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Nie można rozpocząć drukowania");
    // A4 less the margins is 180 × 267 mm, so the page is 1800 units wide and 2670 high.
    const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    const int width = int(paper.width() * PerMm);
    const int height = int(paper.height() * PerMm);
    const QRect pixels = printer.pageLayout().paintRectPixels(printer.resolution());
    // The window in page units is stretched over the printable pixels, so the drawing code never
    // depends on the printer's resolution.
    painter.setViewport(0, 0, pixels.width(), pixels.height());
    painter.setWindow(0, 0, width, height);

    int y = DrawHeader(painter, width, run);
    if (run.Results) {
        const TTestResults& results = *run.Results;
        const TRunStatistics statistics = run.Statistics();
        // On 1800 units each half is 860 wide, with 80 between the two columns.
        const int half = width / 2 - 40;
        const int left = DrawFigures(painter, QRect(0, y, half, 0),
                                     {{"Czas", QString::number(results.TotalTime)},
                                      {"Błędy", QString::number(results.ErrorCount)},
                                      {"Poprawne", QString::number(results.CorrectCount)},
                                      {"Maksymalny czas reakcji", run.LongestText()},
                                      {"Minimalny czas reakcji", run.ShortestText()},
                                      {"Średni czas reakcji", run.MeanText()}});
        TFigures computed{{"Bodźce z odpowiedzią", QString::number(statistics.Answered)},
                          {"Bodźce bez odpowiedzi", QString::number(statistics.Missed)},
                          {"Mediana czasu reakcji", Seconds(statistics.Median)},
                          {"Odchylenie standardowe", Seconds(statistics.StdDev)}};
        if (run.Validity)
            for (auto& figure : ValidityFigures(*run.Validity))
                computed.push_back(std::move(figure));
        const int right = DrawFigures(painter, QRect(width / 2 + 40, y, half, 0), computed);
        // The columns differ in length: six figures at the left take 300 units, while the right
        // has four and those of the validity. What follows starts under the longer one.
        y = std::max(left, right) + 20;
        if (run.Validity)
            y += DrawValidity(painter, y, width, *run.Validity);
        y += 20;
        if (run.Scoring)
            y += DrawProfile(painter, y, width, *run.Scoring) + 30;
        y = DrawTable(painter, y, width, run.StimulusTexts(), run.Scoring ? ScoredTableRowHeight : TableRowHeight);
        // The chart stops 60 units above the page's end, which leaves 20 between it and the
        // footer's box of 40. The more the parts above take, the smaller it gets.
        DrawChartBox(painter, QRect(0, y, width, height - 60 - y), run);
    }

    painter.setFont(ReportFont(7));
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRect(0, height - 40, width, 40), Qt::AlignLeft | Qt::AlignBottom,
                     "Wydrukowano " + QLocale(QLocale::Polish).toString(QDateTime::currentDateTime(), "d MMMM yyyy, HH:mm"));
    // A Run of 0 means that the result has no number in the journal; the footer says so, and the
    // document's name leaves the number out.
    painter.drawText(QRect(0, height - 40, width, 40), Qt::AlignRight | Qt::AlignBottom,
                     run.Run ? QString("stacja %1, badanie nr %2").arg(run.Station.isEmpty() ? "?" : run.Station).arg(run.Run)
                             : QString("wynik nie jest zapisany w dzienniku wyników"));
    painter.end();
}
