/*
 * Fills the table and the three labels with generated times, then gives the session the same
 * texts.
 */
#include "DemoData.h"
#include "Session.h"
#include "UnitForm.h"

void TForm1::BitBtn_Los49Click()
{
    // The clicked button's Tag says how many times to generate. The slot must be reached by a
    // TBitBtn's signal, since the cast checks nothing.
    const int count = static_cast<TBitBtn*>(sender())->Tag;

    QRandomGenerator random = ClockSeededRandom();
    const TDemoData demo = GenerateDemoData(count, random);
    TShownTable table;
    table.Times.clear();
    for (const std::string& time : demo.Rows)
        table.Times << QString::fromStdString(time);
    StringGridWYN->ShowTimes(table.Times);
    table.Longest = QString::fromStdString(demo.Labels.MaxText);
    table.Shortest = QString::fromStdString(demo.Labels.MinText);
    table.Mean = QString::fromStdString(demo.Labels.MeanText);
    LabelMaxCzas->setText(table.Longest);
    LabelMinCzas->setText(table.Shortest);
    LabelSredCzas->setText(table.Mean);
    FSession->ShowDemonstration(table);
}
