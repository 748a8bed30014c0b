#include "DemoData.h"
#include "Session.h"
#include "UnitForm.h"

void TForm1::BitBtn_Los49Click()
{
    const int count = static_cast<TBitBtn*>(sender())->Tag;

    for (int row = 1; row < StringGridWYN->RowCount(); ++row) {
        StringGridWYN->SetCell(0, row, QString());
        StringGridWYN->SetCell(1, row, QString());
    }
    StringGridWYN->SetRowCount(count + 1);

    QRandomGenerator random = ClockSeededRandom();
    const TDemoData demo = GenerateDemoData(count, random);
    TShownTable table;
    table.Times.clear();
    for (int row = 1; row <= count; ++row) {
        const QString time = QString::fromStdString(demo.Rows[std::size_t(row - 1)]);
        StringGridWYN->SetCell(0, row, QString::number(row));
        StringGridWYN->SetCell(1, row, time);
        table.Times << time;
    }
    table.Longest = QString::fromStdString(demo.Labels.MaxText);
    table.Shortest = QString::fromStdString(demo.Labels.MinText);
    table.Mean = QString::fromStdString(demo.Labels.MeanText);
    LabelMaxCzas->setText(table.Longest);
    LabelMinCzas->setText(table.Shortest);
    LabelSredCzas->setText(table.Mean);
    FSession->ShowDemonstration(table);
}
