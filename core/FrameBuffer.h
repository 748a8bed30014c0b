#pragma once

// The reception buffer of one run. Received bytes are appended from its first byte on and
// a valid frame is looked for at every position of what has arrived: the 21 marker bytes
// fix a frame's start, so noise before it (a stray byte when the apparatus powers up, a
// glitch) never hides it. When the buffer fills without a frame, its last 327 bytes move
// to the front and appending goes on, so noise of any length is passed over in a bounded
// buffer. Before a run the start of the buffer is filled with 99, a value no marker has.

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
    // What moves to the front of a full buffer: everything a frame still to be
    // completed can have begun with.
    static constexpr std::size_t KeptOnFull = TResultFrame::Size - 1;

    // Fills the start of the buffer with 99 and starts appending from the first byte.
    void Reset();

    // Appends the bytes; once a frame has been found nothing more is taken, since a run
    // presents one frame. Returns how many were taken.
    std::size_t Append(std::span<const std::uint8_t> bytes);

    // The first valid frame among the received bytes, decoded.
    std::optional<TTestResults> Decode() const;
    // The 328 bytes of that frame; empty while there is none.
    std::span<const std::uint8_t> FrameBytes() const;

    std::size_t Position() const { return FPosition; }
    // Every byte taken since the last Reset, including those already moved out.
    std::uint64_t Received() const { return FReceived; }
    std::span<const std::uint8_t> Bytes() const { return FBytes; }

private:
    void FindFrame();

    std::array<std::uint8_t, Capacity> FBytes{};
    std::size_t FPosition = 0;
    std::uint64_t FReceived = 0;
    // Positions below this one have been looked at and hold no frame.
    std::size_t FSearchFrom = 0;
    std::optional<std::size_t> FFrameAt;
};
