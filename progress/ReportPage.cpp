/*
 * Lays out A4 pages from top to bottom in tenths of a millimetre. FY is the height reached so far:
 * each block draws at FY and moves it down, and Lines and Table start a new page when the room
 * above the footer runs out. The constructor starts the print job, and the destructor draws the
 * last footer and ends it, so the job is complete only once the object is gone.
 */
#include "ReportPage.h"

#include <QDateTime>
#include <QLocale>
#include <QPrinter>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int PerMm = 10;
constexpr int FooterHeight = 60;

}  // namespace

TReportPage::TReportPage(QPrinter& printer, const QString& documentName, QPageLayout::Orientation orientation)
    : FPrinter(printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(documentName);
    if (!FPainter.begin(&printer))
        throw std::runtime_error("Nie można rozpocząć drukowania");
    // Portrait A4 less its 15 mm margins is 180 by 267 mm, so FWidth is 1800 and FHeight 2670. The
    // window below maps these units onto the printer's pixels at whatever resolution.
    const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    FWidth = int(paper.width() * PerMm);
    FHeight = int(paper.height() * PerMm);
    const QRect pixels = printer.pageLayout().paintRectPixels(printer.resolution());
    FPainter.setViewport(0, 0, pixels.width(), pixels.height());
    FPainter.setWindow(0, 0, FWidth, FHeight);
    FFooter = "Wydrukowano " + QLocale(QLocale::Polish).toString(QDateTime::currentDateTime(), "d MMMM yyyy, HH:mm");
}

TReportPage::~TReportPage()
{
    Footer();
    FPainter.end();
}

QFont TReportPage::Font(double points, bool bold)
{
    QFont font("Liberation Sans");
    // A font pixel is one page unit here: 10 points are about 3.53 mm, so 35 units.
    font.setPixelSize(int(std::lround(points * 25.4 / 72.0 * PerMm)));
    font.setBold(bold);
    return font;
}

void TReportPage::Title(const QString& title)
{
    FPainter.setFont(Font(16, true));
    FPainter.drawText(QRect(0, FY, FWidth, 80), Qt::AlignLeft | Qt::AlignVCenter, title);
    FPainter.setFont(Font(10));
    FPainter.drawText(QRect(0, FY, FWidth, 80), Qt::AlignRight | Qt::AlignVCenter, "Velmora 2.0");
    FY += 100;
}

void TReportPage::Lines(const std::vector<std::pair<QString, QString>>& lines)
{
    for (const auto& [caption, value] : lines) {
        Reserve(LineStep);
        FPainter.setFont(Font(10));
        FPainter.drawText(QRect(0, FY, 450, LineStep), Qt::AlignLeft | Qt::AlignVCenter, caption);
        FPainter.setFont(Font(10, true));
        FPainter.drawText(QRect(450, FY, FWidth - 450, LineStep), Qt::AlignLeft | Qt::AlignVCenter, value);
        FY += LineStep;
    }
    FY += 20;
    FPainter.drawLine(0, FY, FWidth, FY);
    FY += 30;
}

void TReportPage::Reserve(int height)
{
    // On a portrait page of 2670 units the body ends at 2610. Callers reserve before they use FY,
    // because a new page sets it to 0.
    if (FY + height > FHeight - FooterHeight)
        NewPage();
}

void TReportPage::NewPage()
{
    // The footer belongs to the page being left, under its own number, so it comes before newPage
    // and the count.
    Footer();
    FPrinter.newPage();
    ++FPage;
    FY = 0;
}

void TReportPage::Footer()
{
    FPainter.setFont(Font(7));
    FPainter.setPen(QColor(90, 90, 90));
    const QRect foot(0, FHeight - 40, FWidth, 40);
    FPainter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, FFooter);
    FPainter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, QString("strona %1").arg(FPage));
    // The pen goes back to black but the small font stays, so text drawn after a page break must
    // set its font again.
    FPainter.setPen(Qt::black);
}

void TReportPage::Table(const QStringList& header, const std::vector<QStringList>& rows, const std::vector<int>& widths,
                        const std::vector<bool>& rightAligned)
{
    // Asks for room for two rows, so that the header is not parted from the first row.
    Reserve(2 * RowHeight);
    Row(header, widths, rightAligned, true);
    for (const QStringList& cells : rows) {
        // Reserve would not do here, because the header has to be repeated after the break.
        if (FY + RowHeight > FHeight - FooterHeight) {
            NewPage();
            Row(header, widths, rightAligned, true);
        }
        Row(cells, widths, rightAligned, false);
    }
    FY += 40;
}

void TReportPage::Row(const QStringList& cells, const std::vector<int>& widths, const std::vector<bool>& rightAligned,
                      bool header)
{
    int width = 0;
    for (const int each : widths)
        width += each;
    if (header)
        FPainter.fillRect(QRect(0, FY, width, RowHeight), QColor(225, 225, 225));
    FPainter.setPen(QPen(QColor(160, 160, 160), 2));
    FPainter.drawLine(0, FY + RowHeight, width, FY + RowHeight);
    FPainter.setPen(Qt::black);
    FPainter.setFont(Font(header ? 7 : 8, header));
    int x = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const QRect cell(x + 10, FY, widths[column] - 20, RowHeight);
        const Qt::Alignment alignment = (column < rightAligned.size() && rightAligned[column] ? Qt::AlignRight
                                                                                              : Qt::AlignLeft) |
                                        Qt::AlignVCenter;
        // Text too long for its cell is cut with an ellipsis, and a missing cell is drawn empty.
        FPainter.drawText(
            cell, alignment,
            FPainter.fontMetrics().elidedText(cells.value(qsizetype(column)), Qt::ElideRight, cell.width()));
        x += widths[column];
    }
    FY += RowHeight;
}
