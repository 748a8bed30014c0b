/*
 * Lays the group summary out as one landscape report: title, captions handed in, a table with a
 * row per measure, and a note on units and method. TReportPage keeps the vertical position from
 * call to call, so the parts must be drawn in the order they are to appear.
 */
#include "SummaryReport.h"

#include <QPrinter>

#include "FigureTexts.h"
#include "ReportPage.h"

void PrintSummaryReport(QPrinter& printer, const std::vector<std::pair<QString, QString>>& about,
                        const TGroupSummary& summary)
{
    TReportPage page(printer, "Velmora - zestawienie", QPageLayout::Landscape);
    page.Title("Zestawienie");
    page.Lines(about);

    QStringList header{"Miara",     "N",       "brak",      "średnia", "odch. std.",
                       "kw. dolny", "mediana", "kw. górny", "min.",    "maks."};
    std::vector<int> widths{420, 100, 90, 150, 150, 150, 150, 150, 120, 120};
    for (int sten = 1; sten <= 10; ++sten) {
        header << QString("st. %1").arg(sten);
        widths.push_back(90);
    }
    header << "bez oceny";
    // The columns so far take 1600 + 10 × 90 = 2500 tenths of a millimetre and the last gets the
    // rest, 170 on a page 2670 wide. If a width above changes, 2500 must change with it.
    widths.push_back(page.Width() - 2500);
    std::vector<bool> right(widths.size(), true);
    right[0] = false;

    std::vector<QStringList> rows;
    for (const TMeasure measure : AllMeasures)
        rows.push_back(SummaryRowTexts(measure, summary.Of(measure)));
    page.Table(header, rows, widths, right);

    page.Painter().setFont(TReportPage::Font(8));
    page.Reserve(3 * TReportPage::LineStep);
    page.Painter().drawText(
        QRect(0, page.Y(), page.Width(), 3 * TReportPage::LineStep), Qt::TextWordWrap,
        "Czasy reakcji w sekundach (sek,set), czas badania w sekundach, pozostałe miary w sztukach. "
        "Odchylenie standardowe "
        "z próby (n − 1); kwartyle przez interpolację liniową (jak QUARTILE.INC w Excelu). Steny "
        "z najnowszej oceny każdego badania.");
}
