/*
 * Fills the results table and its three summary labels with generated times. The row count is the
 * Tag of the button that sent the click, so the slot must be called by a TBitBtn's signal and can
 * serve several.
 */
#include "DemoData.h"
#include "UnitForm.h"

void TForm1::BitBtn_Los49Click()
{
    const int count = static_cast<TBitBtn*>(sender())->Tag;

    // Row 0 is left alone; the old rows are emptied while the row count still covers them.
    for (int row = 1; row < StringGridWYN->RowCount(); ++row) {
        StringGridWYN->SetCell(0, row, QString());
        StringGridWYN->SetCell(1, row, QString());
    }
    StringGridWYN->SetRowCount(count + 1);

    QRandomGenerator random = ClockSeededRandom();
    const TDemoData demo = GenerateDemoData(count, random);
    for (int row = 1; row <= count; ++row) {
        StringGridWYN->SetCell(0, row, QString::number(row));
        StringGridWYN->SetCell(1, row, QString::fromStdString(demo.Rows[std::size_t(row - 1)]));
    }
    LabelMaxCzas->setText(QString::fromStdString(demo.Labels.MaxText));
    LabelMinCzas->setText(QString::fromStdString(demo.Labels.MinText));
    LabelSredCzas->setText(QString::fromStdString(demo.Labels.MeanText));
}
