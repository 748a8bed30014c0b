/*
 * Gathers bytes until DecodeFrame accepts a frame at some position. Append alternates between
 * copying what fits and searching it, and a found frame stops it until Reset.
 */
#include "FrameBuffer.h"

#include <algorithm>

void TFrameBuffer::Reset()
{
    std::fill_n(FBytes.begin(), FillLength, FillValue);
    FPosition = 0;
    FReceived = 0;
    FSearchFrom = 0;
    FFrameAt.reset();
}

void TFrameBuffer::FindFrame()
{
    const auto received = std::span<const std::uint8_t>(FBytes).first(FPosition);
    // A start is tried once 328 bytes from it have arrived: with 330 received, 0, 1 and 2 are
    // tried and the next search begins at 3.
    for (; FSearchFrom + TResultFrame::Size <= FPosition; ++FSearchFrom) {
        if (DecodeFrame(received.subspan(FSearchFrom))) {
            FFrameAt = FSearchFrom;
            return;
        }
    }
}

std::size_t TFrameBuffer::Append(std::span<const std::uint8_t> bytes)
{
    std::size_t taken = 0;
    while (taken < bytes.size() && !FFrameAt) {
        if (FPosition == Capacity) {
            // Starts 0 to 276 have failed by now. The kept bytes begin at 277, the first untried
            // start, which becomes 0.
            std::copy(FBytes.end() - KeptOnFull, FBytes.end(), FBytes.begin());
            FPosition = KeptOnFull;
            FSearchFrom = 0;
        }
        const std::size_t count = std::min(bytes.size() - taken, Capacity - FPosition);
        std::copy_n(bytes.begin() + std::ptrdiff_t(taken), count, FBytes.begin() + std::ptrdiff_t(FPosition));
        FPosition += count;
        taken += count;
        FindFrame();
    }
    FReceived += taken;
    return taken;
}

std::optional<TTestResults> TFrameBuffer::Decode() const
{
    if (!FFrameAt)
        return std::nullopt;
    return DecodeFrame(FrameBytes());
}

std::span<const std::uint8_t> TFrameBuffer::FrameBytes() const
{
    if (!FFrameAt)
        return {};
    return std::span<const std::uint8_t>(FBytes).subspan(*FFrameAt, TResultFrame::Size);
}
