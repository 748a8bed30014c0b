/*
 * Makes random reaction times as texts and sums them up by reading those texts back, so the labels
 * agree with what the table shows.
 */
#include "DemoData.h"

#include <QTime>

#include "TimeText.h"

QRandomGenerator ClockSeededRandom()
{
    return QRandomGenerator(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
}

TDemoData GenerateDemoData(int count, QRandomGenerator& random)
{
    TDemoData data;
    data.Rows.reserve(static_cast<std::size_t>(count));
    for (int r = 1; r <= count; ++r) {
        // Separate statements fix the order of the two draws, so one seed gives one series. The +
        // 1 keeps hundredths at 1 to 99, so no time is zero.
        const int seconds = static_cast<int>(random.bounded(4));
        const int hundredths = static_cast<int>(random.bounded(99)) + 1;
        // Both fields are below 100, so this is two two-digit fields joined by a comma.
        data.Rows.push_back(FormatTime(MakeTime(seconds, hundredths)));
    }
    data.Labels = SummariseDemoRows(data.Rows);
    return data;
}

TDemoLabels SummariseDemoRows(const std::vector<std::string>& rows)
{
    long long sum = 0;
    int largest = 0;
    int smallest = 2147483646;
    for (const std::string& row : rows) {
        const int value = ReadTimeText(row);
        sum += value;
        if (value > largest)
            largest = value;
        if (value < smallest)
            smallest = value;
    }
    // Integer division drops the remainder: 100, 101 and 101 sum to 302 and give 100. With no rows
    // it would divide by zero.
    const auto mean = static_cast<int>(sum / static_cast<long long>(rows.size()));
    return {FormatTime(largest), FormatTime(smallest), FormatTime(mean)};
}
