/*
 * Turns a run's scoring into rows of text and paints them as a profile on the report page.
 * ProfileRowsOf settles the wording, so the code that draws rows handles only texts and marks.
 * Header and rows take their columns from the same Layout and therefore line up. DrawProfile
 * stacks title, norms, header, rows and note, adding the height of one part to find where the next
 * begins.
 */
#include "ProfileDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "ReportFont.h"

namespace {

constexpr int RowHeight = 36;
constexpr int Steps = 10;
// The note's line, a little below the scale's last line.
constexpr int NoteGap = 9;
// The gap plus the text's 40 units: 49, the height DrawProfileNote reports.
constexpr int NoteHeight = NoteGap + 40;

struct TColumns {
    int Caption, Raw, Scale, Sten, Percentile, Word;
    int StepWidth;
};

// Columns right of the scale follow from it: ten steps end at 520 + 620 = 1140, so Sten starts at
// 1160, Percentile at 1250 and Word at 1380. Word gets the rest of the page, so the width drawn
// across must exceed 1380.
TColumns Layout()
{
    TColumns columns{};
    columns.Caption = 0;
    columns.Raw = 380;
    columns.Scale = 520;
    columns.StepWidth = 62;
    columns.Sten = columns.Scale + Steps * columns.StepWidth + 20;
    columns.Percentile = columns.Sten + 90;
    columns.Word = columns.Percentile + 130;
    return columns;
}

// The stratum is named above the profile when every measure was scored in one; else
// each row names its own.
QString WordWithGroup(const TRunScoring& scoring, const TMeasureScore& score)
{
    QString word = WordOf(score);
    if (!scoring.CommonStratum() && !score.Stratum.empty())
        word += (word.isEmpty() ? "" : ", ") + QString::fromStdString(score.Stratum);
    // The remark on a small group needs a score that was really given; a measure with another
    // outcome keeps its word alone.
    if (scoring.IsLaboratory() && score.Outcome == TScoreOutcome::Scored && score.GroupSize < EnoughForNorms)
        word += QString(", mało danych (N=%1)").arg(score.GroupSize);
    return word;
}

}  // namespace

std::vector<TProfileRow> ProfileRowsOf(const TRunScoring& scoring)
{
    std::vector<TProfileRow> rows;
    // The values follow the order of TProfileRow's members. The first five are all texts, so two
    // swapped by mistake would still compile.
    for (const TMeasureScore& score : scoring.Scores)
        rows.push_back({CaptionOf(score.Measure), RawText(score), StenText(score), PercentileShown(score),
                        WordWithGroup(scoring, score), score.Sten});
    return rows;
}

int DrawProfileHeader(QPainter& painter, int top, int width)
{
    const TColumns at = Layout();
    painter.setPen(Qt::black);
    painter.setFont(ReportFont(7, true));
    const auto headed = [&](int x, int w, const QString& text, Qt::Alignment alignment) {
        painter.drawText(QRect(x, top, w, RowHeight), alignment | Qt::AlignVCenter, text);
    };
    headed(at.Caption, at.Raw - at.Caption, "Miara", Qt::AlignLeft);
    // The figures end 40 units before the scale; DrawProfileRows uses the same widths, which keeps
    // them under their headings.
    headed(at.Raw, at.Scale - at.Raw - 40, "Wynik", Qt::AlignRight);
    for (int step = 1; step <= Steps; ++step)
        headed(at.Scale + (step - 1) * at.StepWidth, at.StepWidth, QString::number(step), Qt::AlignCenter);
    headed(at.Sten, at.Percentile - at.Sten - 20, "Sten", Qt::AlignRight);
    headed(at.Percentile, at.Word - at.Percentile - 30, "Centyl", Qt::AlignRight);
    headed(at.Word, width - at.Word, "Poziom", Qt::AlignLeft);
    return RowHeight;
}

int ProfileRowsHeight(std::size_t rows)
{
    return int(rows) * RowHeight;
}

int DrawProfileRows(QPainter& painter, int top, int width, std::span<const TProfileRow> rows)
{
    const TColumns at = Layout();
    const int scaleWidth = Steps * at.StepWidth;
    const int y = top;
    // Shading and grid are painted before the rows, so texts and marks lie on top. The band runs
    // from 520 + 3 × 62 = 706 to 954.
    const QRect scale(at.Scale, y, scaleWidth, ProfileRowsHeight(rows.size()));
    // The average band, stens 4-7, and the lines between the steps.
    painter.fillRect(QRect(at.Scale + 3 * at.StepWidth, y, 4 * at.StepWidth, scale.height()), QColor(225, 225, 225));
    painter.setPen(QPen(QColor(170, 170, 170), 2));
    for (int step = 0; step <= Steps; ++step)
        painter.drawLine(at.Scale + step * at.StepWidth, y, at.Scale + step * at.StepWidth, scale.bottom());

    // Marks are gathered here and painted after the loop, so that the row lines don't cut through
    // them. A row without a mark adds no point, and the joining line passes straight from the mark
    // above it to the one below.
    QPolygon marks;
    int row = 0;
    for (const TProfileRow& each : rows) {
        const int rowTop = y + row * RowHeight;
        painter.setPen(QPen(QColor(200, 200, 200), 2));
        painter.drawLine(0, rowTop + RowHeight, width, rowTop + RowHeight);
        painter.setPen(Qt::black);
        painter.setFont(ReportFont(8));
        const auto cell = [&](int x, int w, const QString& text, Qt::Alignment alignment) {
            painter.drawText(QRect(x, rowTop, w, RowHeight), alignment | Qt::AlignVCenter, text);
        };
        cell(at.Caption, at.Raw - at.Caption, each.Caption, Qt::AlignLeft);
        cell(at.Raw, at.Scale - at.Raw - 40, each.Raw, Qt::AlignRight);
        painter.setFont(ReportFont(8, true));
        cell(at.Sten, at.Percentile - at.Sten - 20, each.Sten, Qt::AlignRight);
        painter.setFont(ReportFont(8));
        cell(at.Percentile, at.Word - at.Percentile - 30, each.Percentile, Qt::AlignRight);
        cell(at.Word, width - at.Word, each.Level, Qt::AlignLeft);
        // The middle of the sten's step and of the row: sten 6 stands at 520 + 5 × 62 + 31 = 861.
        // Only 1 to 10 fall on the scale.
        if (each.Mark)
            marks << QPoint(at.Scale + (*each.Mark - 1) * at.StepWidth + at.StepWidth / 2, rowTop + RowHeight / 2);
        ++row;
    }
    painter.setPen(QPen(QColor(40, 40, 40), 4));
    painter.setBrush(Qt::NoBrush);
    if (marks.size() > 1)
        painter.drawPolyline(marks);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20));
    for (const QPoint& mark : marks)
        painter.drawEllipse(mark, 12, 12);
    // The painter is shared, so the brush and pen set for the marks must not reach what is drawn
    // next.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    return scale.height();
}

int ProfileNoteHeight()
{
    return NoteHeight;
}

int DrawProfileNote(QPainter& painter, int top, int width)
{
    const int y = top + NoteGap;
    painter.setFont(ReportFont(7));
    painter.drawText(QRect(0, y, width, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     "Steny 1–3: wynik niski, 4–7: przeciętny (pole szare), 8–10: wysoki; wyższy sten i centyl to "
                     "lepszy wynik.");
    return NoteHeight;
}

int DrawProfile(QPainter& painter, int top, int width, const TRunScoring& scoring)
{
    // For five measures the parts add up to 50 + 50 + 36 + 180 + 49 = 365 units.
    int y = top;
    painter.setPen(Qt::black);
    painter.setFont(ReportFont(11, true));
    painter.drawText(QRect(0, y, width, LineStep), Qt::AlignLeft | Qt::AlignVCenter, "Profil wyników");
    y += LineStep;
    painter.setFont(ReportFont(8));
    painter.drawText(QRect(0, y, width, LineStep), Qt::AlignLeft | Qt::AlignVCenter,
                     QString("Norma: %1. %2.").arg(scoring.NormText(), scoring.MadeText()));
    y += LineStep;
    y += DrawProfileHeader(painter, y, width);
    const std::vector<TProfileRow> rows = ProfileRowsOf(scoring);
    y += DrawProfileRows(painter, y, width, rows);
    y += DrawProfileNote(painter, y, width);
    return y - top;
}
