#pragma once

#include <QPageLayout>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QPrinter;

// A printed report of the console on A4 with 15 mm margins, drawn in tenths of a
// millimetre: its title, lines of captions and values, tables that go on over as many
// pages as they need, and a footer on every page. Vector throughout, in a PDF too.
class TReportPage {
public:
    static constexpr int LineStep = 50;
    static constexpr int RowHeight = 42;

    // Throws std::runtime_error when the printer cannot be started.
    TReportPage(QPrinter& printer, const QString& documentName, QPageLayout::Orientation orientation);
    ~TReportPage();
    TReportPage(const TReportPage&) = delete;
    TReportPage& operator=(const TReportPage&) = delete;

    QPainter& Painter() { return FPainter; }
    int Width() const { return FWidth; }
    // Where the next thing goes.
    int Y() const { return FY; }
    void Skip(int height) { FY += height; }

    static QFont Font(double points, bool bold = false);
    void Title(const QString& title);
    void Lines(const std::vector<std::pair<QString, QString>>& lines);
    // A table under a grey header row, its rows continuing on new pages (the header
    // again on each); widths in tenths of a millimetre, right-aligned columns as flagged.
    void Table(const QStringList& header, const std::vector<QStringList>& rows, const std::vector<int>& widths,
               const std::vector<bool>& rightAligned);
    // Room for height more on this page, or a new page.
    void Reserve(int height);

private:
    void NewPage();
    void Footer();
    void Row(const QStringList& cells, const std::vector<int>& widths, const std::vector<bool>& rightAligned,
             bool header);

    QPrinter& FPrinter;
    QPainter FPainter;
    int FWidth = 0;
    int FHeight = 0;
    int FY = 0;
    int FPage = 1;
    QString FFooter;
};
