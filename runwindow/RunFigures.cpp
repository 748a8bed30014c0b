/*
 * Builds the group once from a run and has no way to update it afterwards. The programme decides
 * which of the three counts are visible, while the reaction times are shown for every run. Each
 * figure is a bar holding two labels, and the fields keep only the value labels.
 */
#include "RunFigures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FigureLook.h"
#include "ProgrammeCounts.h"
#include "Shape.h"

namespace {

QLabel* FigureLabel(QWidget* parent, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setFont(FigureFont());
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A caption and its value on a grey bar; the bar's width says which kind of figure it is,
// as in the main window: counts on short bars, reaction times on long ones.
QLabel* AddFigure(QVBoxLayout* column, const QString& caption, const QString& value, int width, bool shown)
{
    // The bar takes the column's widget as parent, so the column must already be installed on one.
    auto* bar = new TShape(column->parentWidget(), FigureBarFill, FigureBarOutline);
    bar->setFixedSize(width, 20);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 0, 8, 0);
    row->addWidget(FigureLabel(bar, caption, Qt::AlignLeft), 1);
    QLabel* shownValue = FigureLabel(bar, value, Qt::AlignRight);
    row->addWidget(shownValue);
    column->addWidget(bar);
    // A hidden bar takes no room in the column, so the figures below move up. Its value label
    // exists all the same, and the field pointing to it stays usable.
    bar->setVisible(shown);
    return shownValue;
}

}  // namespace

TRunFigures::TRunFigures(const TJournalRun& run, QWidget* parent) : QGroupBox("Wyniki szczegółowe", parent)
{
    setObjectName("Figures");
    // Dereferenced unchecked: the caller must pass a run whose results are present.
    const TTestResults& results = *run.Results;
    // For programme 2 this leaves time and errors visible and hides the correct answers.
    const TProgrammeCounts counts =
        run.Settings ? CountsOfProgramme(run.Settings->Programme)
                     : TProgrammeCounts{.Time = true, .Errors = true, .Correct = true};

    auto* column = new QVBoxLayout(this);
    column->setSpacing(4);
    Czas = AddFigure(column, "Czas", QString::number(results.TotalTime), 200, counts.Time);
    Bledy = AddFigure(column, "Błędy", QString::number(results.ErrorCount), 200, counts.Errors);
    Poprawne = AddFigure(column, "Poprawne", QString::number(results.CorrectCount), 200, counts.Correct);
    column->addSpacing(8);
    MaxCzas = AddFigure(column, "Maksymalny czas reakcji", run.LongestText(), 280, true);
    MinCzas = AddFigure(column, "Minimalny czas reakcji", run.ShortestText(), 280, true);
    SredCzas = AddFigure(column, "Średni czas reakcji", run.MeanText(), 280, true);
    column->addStretch(1);
}
