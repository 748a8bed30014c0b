/*
 * Lays the sheet out from top to bottom on one TReportPage, whose Y is the position shared by the
 * drawing functions: they reserve the height they need, draw at Y and skip past what they drew.
 * PrintExaminationSheet sets the order of the parts. DrawRunProfile and RunProfileHeight need only
 * a painter, so the same block can be drawn outside a printed page. PdfOf runs a drawing function
 * against a printer that writes a temporary PDF file, and returns the file's bytes.
 */
#include "ExaminationReport.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <stdexcept>

#include "ReportPage.h"

namespace {

constexpr int HeadingHeight = 45;
// At least what DrawProfileHeader takes.
constexpr int ScaleHeaderHeight = 40;
constexpr int ConclusionBoxHeight = 450;
constexpr int SignatureHeight = 220;

QString Heading(const TSheetRun& run)
{
    // The arg with several texts fills all the places in one pass, so a "%2" inside a run's name
    // is printed as it stands and not replaced by the time.
    return QString("Badanie %1, godz. %2, %3 — norma: %4").arg(run.Name, run.Time, run.Configuration, run.Norm);
}

void Subtitle(TReportPage& page, const QString& text)
{
    // The 200 beyond the line itself keeps a heading from standing alone at the foot of a page.
    page.Reserve(TReportPage::LineStep + 200);
    page.Painter().setFont(TReportPage::Font(11, true));
    page.Painter().drawText(QRect(0, page.Y(), page.Width(), TReportPage::LineStep), Qt::AlignLeft | Qt::AlignVCenter,
                            text);
    page.Skip(TReportPage::LineStep);
}

void DrawRuns(TReportPage& page, const TExaminationSheet& sheet)
{
    std::vector<QStringList> rows;
    for (const TSheetRun& run : sheet.Runs)
        rows.push_back({run.Time, run.Station, run.Number, run.Configuration, run.HandLayout, run.Figures, run.Validity});
    // The six fixed widths add up to 1450 and the last column takes the rest of the page, so
    // changing one of them means changing the 1450 as well.
    page.Table({"Godz.", "Stacja", "Nr", "Program", "Ręka, układ", "Wyniki", "Wiarygodność"}, rows,
               {90, 170, 60, 400, 170, 560, page.Width() - 1450}, {false, false, true, false, false, false, false});
}

void DrawProfiles(TReportPage& page, const TExaminationSheet& sheet)
{
    Subtitle(page, "Profil wyników");
    QPainter& painter = page.Painter();
    bool any = false;
    bool headed = false;
    for (const TSheetRun& run : sheet.Runs) {
        if (run.Scores.empty())
            continue;
        any = true;
        // Reserve may go on to a new page, which shows only as a smaller Y afterwards, so Y has to
        // be taken before the call.
        const int before = page.Y();
        page.Reserve((headed ? 0 : ScaleHeaderHeight) + RunProfileHeight(run));
        // The scale's header heads the profile on each page it goes on.
        if (!headed || page.Y() < before)
            page.Skip(DrawProfileHeader(painter, page.Y(), page.Width()));
        headed = true;
        page.Skip(DrawRunProfile(painter, page.Y(), page.Width(), run));
    }
    if (!any) {
        painter.setFont(TReportPage::Font(9));
        painter.drawText(QRect(0, page.Y(), page.Width(), TReportPage::LineStep), Qt::AlignLeft | Qt::AlignVCenter,
                         "Żadne badanie nie ma oceny według norm.");
        page.Skip(TReportPage::LineStep);
    } else {
        page.Skip(DrawProfileNote(painter, page.Y(), page.Width()));
    }
    page.Skip(30);
}

void DrawConclusion(TReportPage& page, const TExaminationSheet& sheet)
{
    QPainter& painter = page.Painter();
    // boundingRect measures with the painter's current font, so this must be the font the text is
    // drawn with below. Subtitle sets its own in between, which is why it is set again.
    painter.setFont(TReportPage::Font(10));
    // The width leaves out the frame's margins of 20 on each side, as the drawing does; the height
    // of 10000 only gives the wrapped text room to be measured.
    const QRect inside(20, 0, page.Width() - 40, 10000);
    const int textHeight =
        sheet.Conclusion.isEmpty() ? 0 : painter.boundingRect(inside, Qt::TextWordWrap, sheet.Conclusion).height();
    // The 40 is the margin above and below the text: a text 500 high gets a box of 540, while one
    // 300 high needs 340 and gets the least height, 450.
    const int box = std::max(ConclusionBoxHeight, textHeight + 40);
    // Heading, box, the line under it and the signature are reserved together, so the signature
    // stays on the conclusion's page. The smaller reserves in Subtitle and DrawSignature then find
    // their room already there.
    page.Reserve(TReportPage::LineStep + box + TReportPage::LineStep + SignatureHeight);
    Subtitle(page, "Wnioski");
    const QRect frame(0, page.Y(), page.Width(), box);
    painter.setPen(QPen(QColor(120, 120, 120), 3));
    painter.drawRect(frame);
    painter.setPen(Qt::black);
    painter.setFont(TReportPage::Font(10));
    painter.drawText(frame.adjusted(20, 20, -20, -20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     sheet.Conclusion);
    page.Skip(box);
    if (!sheet.ConclusionMade.isEmpty()) {
        painter.setFont(TReportPage::Font(8));
        painter.drawText(QRect(0, page.Y(), page.Width(), TReportPage::LineStep), Qt::AlignRight | Qt::AlignVCenter,
                         "Zapisane: " + sheet.ConclusionMade);
    }
    // Skipped even when nothing is written on it, since the reserve above counts this line.
    page.Skip(TReportPage::LineStep);
}

void DrawSignature(TReportPage& page)
{
    page.Reserve(SignatureHeight);
    QPainter& painter = page.Painter();
    // The line lies 150 down, leaving room to write above it; the captions end at 195, within the
    // 220 reserved.
    const int line = page.Y() + 150;
    const int half = page.Width() / 2;
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(0, line, half - 150, line);
    painter.drawLine(half + 150, line, page.Width(), line);
    painter.setFont(TReportPage::Font(8));
    painter.drawText(QRect(0, line + 5, half - 150, 40), Qt::AlignHCenter | Qt::AlignTop, "data");
    painter.drawText(QRect(half + 150, line + 5, page.Width() - half - 150, 40), Qt::AlignHCenter | Qt::AlignTop,
                     "podpis psychologa");
    page.Skip(SignatureHeight);
}

}  // namespace

// Must give the same height as DrawRunProfile returns for the run: callers reserve a page or size
// an image by this one and move on by the other.
int RunProfileHeight(const TSheetRun& run)
{
    return HeadingHeight + ProfileRowsHeight(run.Scores.size());
}

int DrawRunProfile(QPainter& painter, int top, int width, const TSheetRun& run)
{
    painter.setPen(Qt::black);
    painter.setFont(TReportPage::Font(8, true));
    painter.drawText(QRect(0, top, width, HeadingHeight), Qt::AlignLeft | Qt::AlignBottom, Heading(run));
    return HeadingHeight + DrawProfileRows(painter, top + HeadingHeight, width, run.Scores);
}

void PrintExaminationSheet(QPrinter& printer, const TExaminationSheet& sheet)
{
    TReportPage page(printer, "Velmora - karta badania " + sheet.Subject, QPageLayout::Portrait);
    if (!sheet.Laboratory.isEmpty()) {
        page.Painter().setFont(TReportPage::Font(12, true));
        page.Painter().drawText(QRect(0, page.Y(), page.Width(), 60), Qt::AlignLeft | Qt::AlignVCenter,
                                sheet.Laboratory);
        page.Skip(70);
    }
    page.Title("Karta badania");
    page.Lines(sheet.About());
    DrawRuns(page, sheet);
    DrawProfiles(page, sheet);
    DrawConclusion(page, sheet);
    DrawSignature(page);
}

QByteArray PdfOf(const std::function<void(QPrinter&)>& print)
{
    // The folder and the file in it are removed when this goes out of scope, also after an
    // exception; the bytes returned are already in memory by then.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("Nie można utworzyć folderu tymczasowego na plik PDF");
    const QString path = folder.filePath("karta.pdf");
    {
        // The inner block destroys the printer before the file is opened for reading, so the PDF
        // is finished by then.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        print(printer);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Nie można utworzyć pliku PDF: " + file.errorString().toStdString());
    return file.readAll();
}
