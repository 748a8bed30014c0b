#pragma once

// The reception buffer of one run: received bytes are appended from its first byte on,
// and the frame is looked for at its first 328 bytes only. Before a run the start of the
// buffer is filled with 99, a value no marker has, so a marker can only hold once its
// own byte has arrived and nothing left from an earlier run can complete a frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "Protocol.h"

class TFrameBuffer {
public:
    static constexpr std::size_t Capacity = 604;
    static constexpr std::size_t FillLength = 401;
    static constexpr std::uint8_t FillValue = 99;

    // Fills the start of the buffer with 99 and starts appending from the first byte.
    void Reset();

    // Appends as many of the bytes as there is room for; bytes beyond the capacity are
    // dropped, since only the first 328 count. Returns how many were appended.
    std::size_t Append(std::span<const std::uint8_t> bytes);

    std::optional<TTestResults> Decode() const { return DecodeFrame(FBytes); }

    std::size_t Position() const { return FPosition; }
    std::span<const std::uint8_t> Bytes() const { return FBytes; }

private:
    std::array<std::uint8_t, Capacity> FBytes{};
    std::size_t FPosition = 0;
};
