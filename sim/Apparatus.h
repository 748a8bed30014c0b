#pragma once

// The behaviour of the apparatus without any I/O: it is told each byte the console
// sends and the current time, and says when it next wants to be asked and which bytes
// it sends then. A run starts on START with the settings received last (the start-up
// choices of the console when none came), lasts its duration divided by the speed-up,
// and ends in the transmission of its frame. A reset during a run or a transmission
// cancels it; a START during either starts a new run. Settings survive resets.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

#include "CommandParser.h"
#include "ResultGenerator.h"
#include "SimOptions.h"
#include "TransmissionPlan.h"

using TSimClock = std::chrono::steady_clock;

// A transmission that went out whole.
struct TSentFrame {
    TTestSettings Settings;
    TTestResults Results;            // as measured, before any fault touched the bytes
    std::vector<std::uint8_t> Bytes; // everything sent, faults included

    bool operator==(const TSentFrame&) const = default;
};

struct TRunCounters {
    unsigned RunsStarted = 0;
    unsigned RunsCancelled = 0;  // by a reset, or replaced by a new START
    unsigned RunsEnded = 0;      // the test itself over, whatever was then sent

    bool operator==(const TRunCounters&) const = default;
};

struct TApparatusOutput {
    std::vector<std::uint8_t> Bytes;     // to be written now
    std::optional<TSentFrame> Completed; // once Bytes are out, this transmission is whole
    bool HangUp = false;                 // drop the line once Bytes are out
};

class TApparatus {
public:
    TApparatus(const TSimOptions& options, std::ostream& log);

    // True when the byte is a reset or a START: the apparatus stops sending whatever it
    // still had to send.
    bool Receive(std::uint8_t byte, TSimClock::time_point now);
    std::optional<TSimClock::time_point> NextDeadline() const;
    TApparatusOutput Advance(TSimClock::time_point now);

    std::uint64_t Seed() const { return FSeed; }
    const TTestSettings& Settings() const { return FSettings; }
    const TRunCounters& Counters() const { return FCounters; }
    bool Busy() const { return FPhase != TPhase::Idle; }

private:
    enum class TPhase { Idle, Testing, Sending, HungUp };

    void StartRun(TSimClock::time_point now);
    void Cancel(const char* why);
    void EndTest(TSimClock::time_point now);
    void Send(TSimClock::time_point now, TApparatusOutput& output);

    TSimOptions FOptions;
    std::ostream& FLog;
    std::uint64_t FSeed;
    std::mt19937_64 FRandom;
    TCommandParser FParser;
    TTestSettings FSettings;
    TRunCounters FCounters;

    TPhase FPhase = TPhase::Idle;
    TTestSettings FRunSettings;
    TGeneratedRun FRun;
    TSimClock::time_point FTestEnd;
    TTransmissionPlan FPlan;
    TSimClock::time_point FSendStart;
    std::size_t FNextChunk = 0;
};
