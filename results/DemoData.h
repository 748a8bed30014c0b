#pragma once

// Random reaction times for showing the table, the labels and the chart without the
// apparatus.

#include <QRandomGenerator>

#include <string>
#include <vector>

// Captions for LabelMaxCzas, LabelMinCzas and LabelSredCzas.
struct TDemoLabels {
    std::string MaxText;
    std::string MinText;
    std::string MeanText;
};

struct TDemoData {
    // Column 1 of data rows 1 .. count, in order.
    std::vector<std::string> Rows;
    TDemoLabels Labels;
};

// A generator seeded from the time of day to the millisecond; make one per press.
QRandomGenerator ClockSeededRandom();

// count times "SS,HH" with seconds 0..3 and hundredths 1..99, the seconds drawn first.
TDemoData GenerateDemoData(int count, QRandomGenerator& random);

// Longest, shortest and truncated mean of the time texts, read back as the chart reads
// them. rows must not be empty.
TDemoLabels SummariseDemoRows(const std::vector<std::string>& rows);
