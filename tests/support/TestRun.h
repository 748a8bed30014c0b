#pragma once

// A run as the journal records it, made from a frame of the tests' own with the figures
// a norm looks at.

#include <QByteArray>
#include <QDateTime>

#include "JournalRun.h"
#include "TestFrame.h"

// Two stimuli answered in `mean` hundredths, that mean and `correct` correct answers;
// the subject, the settings and the moment of recording as given.
inline TJournalRun TestRun(const QString& subject, int mean, int correct, const TTestSettings& settings,
                           const QDateTime& at)
{
    auto frame = TestFrame(2, {{0, std::uint8_t(mean)}, {0, std::uint8_t(mean)}});
    frame[TResultFrame::MeanHundredths] = std::uint8_t(mean);
    frame[TResultFrame::CorrectLow] = std::uint8_t(correct);
    TJournalRun run = TJournalRun::Received(QByteArray(reinterpret_cast<const char*>(frame.data()), 328),
                                            DecodeFrame(frame).value());
    run.Subject = subject;
    run.Port = "COM1";
    run.Settings = settings;
    run.RecordedAt = at;
    return run;
}
