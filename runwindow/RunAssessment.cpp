/*
 * Shows one scoring as a line about its norms and a table with a row per measure, or a sentence
 * saying that the run has not been scored. The constructor builds the widgets once and ends in the
 * unscored state; each later Show replaces the whole content, so it can be called repeatedly and
 * in either direction.
 */
#include "RunAssessment.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Indexed by TColumn, so the order must follow the enum. The last width yields to the stretched
// last section.
constexpr int ColumnWidths[TRunAssessment::ColumnCount] = {170, 60, 45, 55, 90, 250};

QTableWidgetItem* Item(const QString& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

TRunAssessment::TRunAssessment(QWidget* parent) : QGroupBox("Ocena", parent)
{
    setObjectName("Ocena");
    Norm = new QLabel(this);
    Norm->setObjectName("Norm");
    Norm->setWordWrap(true);
    Norm->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonOcen = new QPushButton("Oceń ponownie…", this);
    ButtonOcen->setObjectName("ButtonOcen");

    Scores = new QTableWidget(0, ColumnCount, this);
    Scores->setObjectName("Scores");
    Scores->setHorizontalHeaderLabels({"Miara", "Wynik", "Sten", "Centyl", "Poziom", "Norma"});
    Scores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Scores->setSelectionMode(QAbstractItemView::NoSelection);
    Scores->setFocusPolicy(Qt::NoFocus);
    Scores->verticalHeader()->hide();
    // New rows take this height, and Show multiplies by it to size the table.
    Scores->verticalHeader()->setDefaultSectionSize(Scores->fontMetrics().height() + 6);
    Scores->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < ColumnCount; ++column)
        Scores->setColumnWidth(column, ColumnWidths[column]);
    Scores->setWordWrap(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Norm, 1);
    top->addWidget(ButtonOcen, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Scores);
    Show(std::nullopt);
}

void TRunAssessment::Show(const std::optional<TRunScoring>& scoring, const QString& problem)
{
    // Removing the rows deletes their items, which the table owns, so nothing of an earlier
    // scoring is left in either branch.
    Scores->setRowCount(0);
    if (!scoring) {
        Norm->setText(problem.isEmpty() ? QString("Badanie nie zostało ocenione.")
                                        : QString("Badanie nie zostało ocenione: %1.").arg(problem));
        Scores->hide();
        return;
    }
    // Both texts go into one arg call, so a percent mark followed by a digit in the first is not
    // taken for a place to fill.
    Norm->setText(QString("Norma: %1. %2.").arg(scoring->NormText(), scoring->MadeText()));
    Scores->setRowCount(int(scoring->Scores.size()));
    int row = 0;
    for (const TMeasureScore& score : scoring->Scores) {
        Scores->setItem(row, Measure, Item(CaptionOf(score.Measure), Qt::AlignLeft));
        Scores->setItem(row, Raw, Item(RawText(score), Qt::AlignRight));
        Scores->setItem(row, Sten, Item(StenText(score), Qt::AlignRight));
        Scores->setItem(row, Percentile, Item(PercentileShown(score), Qt::AlignRight));
        Scores->setItem(row, Word, Item(WordOf(score), Qt::AlignLeft));
        Scores->setItem(row, Norms, Item(scoring->NormTextOf(score), Qt::AlignLeft));
        ++row;
    }
    // The table is made just tall enough for its rows, header and frame: 5 rows of 20 pixels need
    // 100, plus the header's height and the frame twice. It must follow the filling, since it
    // depends on the row count.
    const int rows = Scores->rowCount() * Scores->verticalHeader()->defaultSectionSize();
    Scores->setFixedHeight(rows + Scores->horizontalHeader()->sizeHint().height() + 2 * Scores->frameWidth());
    Scores->show();
}
