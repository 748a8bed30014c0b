/*
 * Turns a judged run into label and value pairs for the report's figures and into wrapped
 * paragraphs drawn down the page.
 */
#include "ValidityDrawing.h"

#include <QPainter>

#include "ReportFont.h"

std::vector<std::pair<QString, QString>> ValidityFigures(const TRunValidity& judged)
{
    return {{"Wiarygodność", VerdictOf(judged)},
            {"Antycypacje / zahamowania", QString("%1 / %2")
                                               .arg(judged.Validity.Anticipations.size())
                                               .arg(judged.Validity.Lapses.size())}};
}

int DrawValidity(QPainter& painter, int top, int width, const TRunValidity& judged)
{
    QStringList lines;
    for (const QString& reason : ReasonsOf(judged))
        lines << "Wynik wątpliwy: " + reason;
    lines << "Przebieg: " + CourseOf(judged) + "; progi: " + ThresholdsText(judged.Thresholds);
    painter.setFont(ReportFont(8.5));
    int y = top;
    for (const QString& line : lines) {
        // The height of 1000 is only room to measure in; the wrapped height found sizes the
        // drawing and moves y on.
        const QRect box = painter.boundingRect(QRect(0, y, width, 1000), Qt::AlignLeft | Qt::TextWordWrap, line);
        painter.drawText(QRect(0, y, width, box.height()), Qt::AlignLeft | Qt::TextWordWrap, line);
        y += box.height() + 6;
    }
    // Includes the gap of 6 after the last line.
    return y - top;
}
