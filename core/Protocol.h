#pragma once

// The byte protocol spoken with the apparatus: two command bytes, two settings bytes
// and one fixed 328-byte result frame recognised only by its 21 marker bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr std::uint8_t CMD_RESET = 0xFE;
inline constexpr std::uint8_t CMD_START = 0x7E;

enum class THand { Right, Left };
enum class TLayout { Fixed, Random };

// The five choices of the control page; every field is always encoded, also those
// whose group the chosen programme has disabled.
struct TTestSettings {
    int Programme = 1;  // 1, 2, 3
    int Tempo = 30;     // 30, 50, 70, 90 samples per minute
    THand Hand = THand::Right;
    TLayout Layout = TLayout::Fixed;
    int Stimuli = 49;   // 49, 73, 98

    bool operator==(const TTestSettings&) const = default;
};

using TSettingsBytes = std::array<std::uint8_t, 2>;

TSettingsBytes EncodeSettings(const TTestSettings& settings);

// How long a run of these settings lasts, in whole seconds: only PR 1 sets the pace, so
// only its length is known in advance (stimuli x 60 / tempo); nothing for the others.
std::optional<int> ExpectedRunSeconds(const TTestSettings& settings);

// Inverse of EncodeSettings, for peers that listen to the console (the simulator).
// Returns nothing for bytes that EncodeSettings cannot produce.
std::optional<TTestSettings> DecodeSettings(TSettingsBytes bytes);

// A time as the apparatus sends it: whole seconds and hundredths, 0xFF marking "none".
struct TTimePair {
    std::uint8_t Seconds = 0;
    std::uint8_t Hundredths = 0;

    static constexpr std::uint8_t Missing = 0xFF;

    // A stimulus has no time when either byte is 0xFF.
    bool HasStimulusTime() const { return Seconds != Missing && Hundredths != Missing; }

    bool operator==(const TTimePair&) const = default;
};

// Offsets of the result frame, counted from the first byte after START.
struct TResultFrame {
    static constexpr std::size_t Size = 328;
    static constexpr std::size_t RecordSlots = 98;
    static constexpr std::size_t RecordSize = 3;

    static constexpr std::size_t ErrorsLow = 1, ErrorsHigh = 2;
    static constexpr std::size_t CorrectLow = 4, CorrectHigh = 5;
    static constexpr std::size_t TotalTimeLow = 7, TotalTimeHigh = 8;
    static constexpr std::size_t StimulusCount = 12;
    static constexpr std::size_t FirstRecord = 16;
    static constexpr std::size_t Tail = FirstRecord + RecordSlots * RecordSize;  // 310
    static constexpr std::size_t LongestSeconds = 315, LongestHundredths = 316;
    static constexpr std::size_t ShortestSeconds = 318, ShortestHundredths = 319;
    static constexpr std::size_t MeanSeconds = 321, MeanHundredths = 322;

    // Stimulus i (from 0): seconds, hundredths, then a byte the console ignores.
    static constexpr std::size_t RecordSeconds(std::size_t i) { return FirstRecord + RecordSize * i; }
    static constexpr std::size_t RecordHundredths(std::size_t i) { return RecordSeconds(i) + 1; }

    struct Marker {
        std::size_t Offset;
        std::uint8_t Value;
    };

    // In ascending order of offset: the order in which they are checked.
    static constexpr std::array<Marker, 21> Markers{{
        {0, 0xFF}, {3, 0xFF}, {6, 0xFF}, {9, 0xFF}, {10, 0x00}, {11, 0xFF}, {13, 0xFF},
        {14, 0xFF}, {15, 0xFF}, {310, 0x00}, {311, 0x00}, {312, 0xFF}, {313, 0xFF},
        {314, 0xFF}, {317, 0xFF}, {320, 0xFF}, {323, 0x00}, {324, 0x00}, {325, 0xFF},
        {326, 0xFF}, {327, 0xFF},
    }};

    static_assert(Tail == 310);
};

struct TTestResults {
    // Byte 12 as sent. Times holds at most the 98 records a frame has room for,
    // so Times.size() can be smaller than StimulusCount.
    std::uint8_t StimulusCount = 0;
    std::vector<TTimePair> Times;
    unsigned ErrorCount = 0;
    unsigned CorrectCount = 0;
    unsigned TotalTime = 0;
    TTimePair LongestTime;
    TTimePair ShortestTime;
    TTimePair MeanTime;

    bool operator==(const TTestResults&) const = default;
};

// Checks the 21 markers of the first 328 bytes and decodes them. A buffer shorter
// than a frame is never one. Nothing past byte 327 is read.
std::optional<TTestResults> DecodeFrame(std::span<const std::uint8_t> buffer);

// The bytes an apparatus sends for these results (markers included); the records
// behind Times up to slot 98 are zero. Used by the simulator and the tests.
std::array<std::uint8_t, TResultFrame::Size> EncodeFrame(const TTestResults& results);
