#pragma once

// How the simulated apparatus runs one test: which stimuli the subject answers, how
// fast, with which key, and what it reports at the end. Pure: the same settings and
// generator state give the same run.
//
// What the simulated apparatus means by its figures:
// - Stimuli: the count chosen for PR 1 and PR 2; PR 3, the test programme, always
//   runs 49 stimuli (the console disables its count group).
// - A stimulus is answered (a key pressed within the answer window) or missed; a
//   missed stimulus has the time 0xFF,0xFF.
// - ErrorCount: answers with the wrong key; CorrectCount: answers with the right key.
//   Both keys' answers carry their reaction time, so ErrorCount + CorrectCount is the
//   number of answered stimuli and the rest were missed.
// - Longest, shortest and mean are taken over the answered stimuli; the mean is the
//   sum divided by their number, truncated to whole hundredths. With no answer at all
//   the three pairs are 0xFF,0xFF.
// - TotalTime: the duration of the run in whole seconds, truncated.
// - The third byte of a record: the lamp (1 to 5) that showed the stimulus.
// - Duration: PR 1 paces the stimuli at the chosen tempo, N * 60 / tempo seconds.
//   PR 2 and PR 3 run at the subject's own pace: each stimulus takes its reaction time
//   (or the whole answer window when missed) plus a pause of half a second.

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "Protocol.h"

struct TGeneratedRun {
    TTestResults Results;
    std::vector<std::uint8_t> Lamps;  // one per stimulus: the third byte of its record
    std::chrono::milliseconds Duration{0};
};

using TFrameBytes = std::array<std::uint8_t, TResultFrame::Size>;

inline constexpr int TestProgrammeStimuli = 49;
inline constexpr int LampCount = 5;

// The number of stimuli a run with these settings shows.
int StimulusCountFor(const TTestSettings& settings);

// A reaction counts only when it comes sooner than this, in hundredths: under PR 1
// the interval between two stimuli bounds it too.
int AnswerWindow(const TTestSettings& settings);

// anticipations: that many stimuli, spread evenly over the run (with 3 of 49: numbers
// 13, 25 and 37), are answered too fast to be a reaction, in 0,05-0,09 s; the others
// are what they would have been.
TGeneratedRun GenerateRun(const TTestSettings& settings, std::mt19937_64& random, bool attentive = false,
                          int anticipations = 0);

// Longest, shortest and mean over the stimuli of Times that have a time.
void SetSummaryTimes(TTestResults& results);

// The frame the apparatus sends at the end of the run.
TFrameBytes RunFrame(const TGeneratedRun& run);
