/*
 * Prints one subject's report down the page: title, what is shown, chart, then the table of runs.
 * TReportPage keeps the height reached and breaks the pages; leaving the function destroys it,
 * which draws the last footer and ends the job.
 */
#include "ProgressReport.h"

#include <QPrinter>

#include "FigureTexts.h"
#include "ProgressChartDrawing.h"
#include "ReportPage.h"

void PrintProgressReport(QPrinter& printer, const TProgressReport& report)
{
    const QString subject = report.About.empty() ? QString() : report.About.front().second;
    TReportPage page(printer, "Velmora - przebieg badanego " + subject, QPageLayout::Portrait);
    page.Title("Przebieg badanego " + subject);
    page.Lines(report.About);

    // The chart at the width of the page, its own proportions kept.
    const int height = page.Width() * report.Chart.Height / std::max(1, report.Chart.Width);
    // Room is reserved before Y() is read, since a page break moves it back to the top.
    page.Reserve(height);
    QPainter& painter = page.Painter();
    // The chart's shift and scale must be undone, or the table would be drawn with them.
    painter.save();
    painter.translate(0, page.Y());
    painter.scale(double(page.Width()) / report.Chart.Width, double(height) / report.Chart.Height);
    DrawProgressChart(painter, report.Chart, report.Dates);
    painter.restore();
    page.Skip(height + 40);

    std::vector<QStringList> rows;
    for (const TMeasuredRun& run : report.Runs) {
        const std::optional<int>& sten = run.Sten(report.Measure);
        rows.push_back({run.RecordedAt.toLocalTime().toString("dd.MM.yyyy HH:mm"), run.Station,
                        QString::number(run.Run), ConfigurationCaption(ConfigurationOf(run)),
                        ValueText(report.Measure, run.Value(report.Measure)), sten ? QString::number(*sten) : QString(),
                        RemarksText(run)});
    }
    // The remarks get what the other columns, 1260 units together, leave: 540 of the 1800 on
    // portrait A4.
    page.Table({"Data i godzina", "Stacja", "Nr", "Konfiguracja", MeasureCaptionText(report.Measure), "Sten", "Uwagi"},
               rows, {260, 170, 80, 420, 250, 80, page.Width() - 1260}, {false, false, true, false, true, true, false});
}
