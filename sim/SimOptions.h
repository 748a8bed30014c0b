#pragma once

// What the operator of the simulator chooses on its command line: the random seed,
// how much faster than real time it runs, and which line faults every run shows.

#include <cstdint>
#include <optional>

// Every fault applies to every run; several may be combined.
struct TFaults {
    bool StrayByte = false;     // one extra byte in front of the frame
    bool BrokenMarker = false;  // one of the 21 markers carries a wrong value
    bool CountAbove98 = false;  // byte 12 says 120 stimuli
    bool NoAnswer = false;      // the run ends and nothing is sent
    bool RandomChunks = false;  // the bytes go out in random pieces with small stalls between them
    bool HangUp = false;        // the line drops in the middle of the frame
    bool GarbageFlood = false;  // a few KB of noise in front of the frame

    bool operator==(const TFaults&) const = default;
};

struct TSimOptions {
    // Nothing: taken from the clock (and logged, so the session can be repeated with the
    // same build; the standard library's distributions differ between implementations).
    std::optional<std::uint64_t> Seed;
    // Run durations and line pacing are divided by this; 0 means as fast as possible.
    double SpeedUp = 1.0;
    TFaults Faults;
    // The subject answers every stimulus in time: no missed stimuli, so the console can
    // chart the run (a demonstration).
    bool Attentive = false;
    // The subject answers this many stimuli of every run too fast to be a reaction
    // (0,05-0,09 s), spread evenly over the run, so the console can be seen to doubt it.
    int Anticipations = 0;
};
