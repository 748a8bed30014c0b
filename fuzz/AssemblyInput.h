#pragma once

// The byte layout of an input to fuzz_frame_assembly, read by the target and written by
// the seed generator. In the order of the bytes:
//   1 byte   kind: (byte & 0x7F) % 7 is a TStreamKind; bit 7 asks for an earlier run's
//            frame to be left in the buffer before the run's Reset
//   2 bytes  parameter of the kind, low byte first
//   13 bytes the frame's contents: errors, correct answers, total time (low % 100, high
//            each), N, then the longest, shortest and mean pairs
//   2 bytes  per record, for min(N, 98) records: seconds, hundredths
//   k bytes  extra bytes, as many as the kind takes from its parameter (noise or trailer)
//   rest     chunk sizes: each byte is the length of one Append; whatever is left of the
//            stream when they run out is appended at once
// Missing bytes read as 0, so every input describes a case.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Protocol.h"

enum class TStreamKind : std::uint8_t {
    Clean,         // the frame alone
    Trailing,      // the frame, then parameter % 400 more bytes
    NoisePrefix,   // parameter % 1500 bytes, then the frame: it can start past the capacity
                   // and straddle the moments the buffer fills
    BrokenMarker,  // the frame with marker (parameter % 21) XORed with 1 + (parameter >> 8) % 255
    Truncated,     // the first parameter % 328 bytes of the frame
    PureNoise,     // parameter % 1500 bytes and no frame of the input's own
    TwoFrames,     // parameter % 1000 bytes, the frame, then a second frame whose error
                   // count is one higher
};
inline constexpr int StreamKinds = 7;
inline constexpr std::uint8_t StaleRunBit = 0x80;

struct TAssemblyInput {
    TStreamKind Kind = TStreamKind::Clean;
    bool StaleRun = false;
    std::uint16_t Parameter = 0;
    // Counts below 25600, the range EncodeFrame writes with a low part below 100.
    TTestResults Results;
    std::vector<std::uint8_t> Extra;
    std::vector<std::uint8_t> ChunkSizes;
};

// The number of extra bytes that a kind takes for this parameter.
std::size_t ExtraLength(TStreamKind kind, std::uint16_t parameter);

TAssemblyInput ReadAssemblyInput(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> WriteAssemblyInput(const TAssemblyInput& input);

// The byte stream the input stands for, and its cutting into Append calls.
struct TAssemblyStream {
    std::vector<std::uint8_t> Bytes;
    std::vector<std::size_t> Chunks;  // sums to Bytes.size(); empty chunks are kept
    // Where the frame of Results stands intact; an earlier frame can still come from noise.
    std::optional<std::size_t> FrameAt;
};

TAssemblyStream BuildStream(const TAssemblyInput& input);
