#pragma once

// How the frame of a finished run goes out on the line: which bytes, in which pieces
// and when, with the chosen faults applied. Pure: no I/O, no clock.
//
// The stream is: the garbage flood (4096 random bytes) if chosen, then the stray
// byte if chosen, then the frame (with its broken marker or count of 120 if chosen).
// Normally every byte is its own piece, paced at 9600 baud 8N1 and divided by the
// speed-up. Random chunks cut the stream into pieces of 1 to 48 bytes, each paced
// by its wire time divided by the speed-up and followed by a stall of 1 to 20 ms
// that the speed-up leaves alone, so the pieces stay apart at any speed.
// A hang-up ends the stream in the middle of the frame. No answer sends nothing.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "ResultGenerator.h"
#include "SimOptions.h"

inline constexpr std::size_t GarbageFloodSize = 4096;
inline constexpr std::uint8_t CountAbove98 = 120;
inline constexpr std::size_t MaxRandomChunk = 48;
inline constexpr std::chrono::milliseconds MaxRandomStall{20};

struct TChunk {
    std::chrono::nanoseconds At{0};  // after the start of the transmission
    std::vector<std::uint8_t> Bytes;

    bool operator==(const TChunk&) const = default;
};

struct TTransmissionPlan {
    std::vector<TChunk> Chunks;             // in the order of At, which never decreases
    std::size_t FrameOffset = 0;            // where the frame starts in the stream
    std::optional<std::size_t> BrokenMarker; // offset in the frame of the marker made wrong
    bool HangUp = false;                    // the line is dropped after the last chunk

    // Every byte of the chunks, in order.
    std::vector<std::uint8_t> Stream() const;
};

TTransmissionPlan PlanTransmission(const TFrameBytes& frame, const TFaults& faults, double speedUp,
                                   std::mt19937_64& random);
