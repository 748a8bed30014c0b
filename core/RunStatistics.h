#pragma once

// Figures of a run that the apparatus does not send, computed from the stimulus
// records the frame holds: how many were answered and missed, and the median and
// standard deviation of the answered ones.

#include <optional>

#include "Protocol.h"

// The reaction time of one stimulus in hundredths (MakeTime of its two bytes, as they
// came), or nothing for a missed stimulus.
std::optional<int> StimulusHundredths(TTimePair pair);

// A summary time of the frame (longest, shortest, mean) in hundredths, or nothing when
// the apparatus did not report it (both bytes 0xFF, shown as "--,--").
std::optional<int> SummaryHundredths(TTimePair pair);

struct TRunStatistics {
    int Answered = 0;
    int Missed = 0;
    // In hundredths; nothing without an answered stimulus.
    std::optional<double> Median;
    // The sample standard deviation (divided by n - 1) in hundredths, which is what a
    // statistics package reports; nothing below two answered stimuli.
    std::optional<double> StdDev;

    bool operator==(const TRunStatistics&) const = default;
};

TRunStatistics ComputeStatistics(const TTestResults& results);
