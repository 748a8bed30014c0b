#pragma once

// Runs as a console records them, made for a test: a subject, the settings, the moment,
// the operator and the frame of given reaction times.

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

#include "JournalRun.h"
#include "TestFrame.h"

// TestRunPlan().Subject("K-2").At(...): what is not named is as below.
struct TestRunPlan {
    QString FSubject = "K-001";
    // Nothing for START without PRZEŚLIJ PARAMETRY.
    std::optional<TTestSettings> FSettings = TTestSettings{1, 50, THand::Right, TLayout::Fixed, 49};
    QDateTime FAt = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53));
    QString FOperator = "ola";
    QString FStation = "stacja-1";
    // Each stimulus's reaction time in hundredths; -1 for a missed one.
    std::vector<int> FTimes = {45, 102, 99};

    TestRunPlan& Subject(const QString& value) { return FSubject = value, *this; }
    TestRunPlan& Settings(const std::optional<TTestSettings>& value) { return FSettings = value, *this; }
    TestRunPlan& At(const QDateTime& value) { return FAt = value, *this; }
    TestRunPlan& Operator(const QString& value) { return FOperator = value, *this; }
    TestRunPlan& Station(const QString& value) { return FStation = value, *this; }
    TestRunPlan& Times(const std::vector<int>& value) { return FTimes = value, *this; }
};

inline TJournalRun TestRun(const TestRunPlan& plan)
{
    std::vector<TestFrameRecord> records;
    int answered = 0, sum = 0, longest = 0, shortest = 0xFFFF;
    for (const int time : plan.FTimes) {
        records.push_back(time < 0 ? TestFrameRecord{0xFF, 0xFF}
                                   : TestFrameRecord{std::uint8_t(time / 100), std::uint8_t(time % 100)});
        if (time < 0)
            continue;
        ++answered;
        sum += time;
        longest = std::max(longest, time);
        shortest = std::min(shortest, time);
    }
    std::vector<std::uint8_t> bytes = TestFrame(std::uint8_t(records.size()), records);
    // The summary times the apparatus reports: over the answered stimuli, the mean
    // truncated; none without an answer.
    const auto summary = [&](std::size_t at, int time) {
        bytes[at] = answered ? std::uint8_t(time / 100) : 0xFF;
        bytes[at + 1] = answered ? std::uint8_t(time % 100) : 0xFF;
    };
    summary(315, longest);
    summary(318, shortest);
    summary(321, answered ? sum / answered : 0);
    const QByteArray frame(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    TJournalRun run = TJournalRun::Received(frame, *DecodeFrame(bytes));
    run.Subject = plan.FSubject;
    run.Settings = plan.FSettings;
    run.RecordedAt = plan.FAt;
    run.Operator = plan.FOperator;
    run.Station = plan.FStation;
    run.Port = "COM1";
    run.Software = "2.0";
    return run;
}

inline TTestSettings TestSettings(int programme, int stimuli, int tempo = 50)
{
    return {programme, tempo, THand::Right, TLayout::Fixed, stimuli};
}
