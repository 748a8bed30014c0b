// The reader's assembly of a frame: a stream of bytes is appended to a reset TFrameBuffer
// in the chunks the input asks for, and the buffer is decoded after every Append, as the
// reader does after every pass. Which result may appear, and when, is worked out from the
// stream itself: the first position whose 328 bytes hold the markers gives the run's
// frame, due in the pass that appends its last byte; a stream without one gives none.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "AssemblyInput.h"
#include "FrameBuffer.h"
#include "FrameMarkers.h"
#include "Require.h"

namespace {

// The buffer's sizes and fill, written out again rather than taken from TFrameBuffer.
constexpr std::size_t Capacity = 604;
constexpr std::size_t FillLength = 401;
constexpr std::uint8_t FillValue = 99;

// Leaves a whole earlier frame in the buffer, as a finished run does.
void RunEarlierFrame(TFrameBuffer& buffer, const TTestResults& results)
{
    buffer.Reset();
    buffer.Append(EncodeFrame(results));
    Require(buffer.Decode() == results, "a whole frame appended at once is recognised");
}

// Where the first frame of the stream begins, by a plain look at every position.
std::optional<std::size_t> FirstFrameAt(std::span<const std::uint8_t> stream)
{
    for (std::size_t at = 0; at + FrameSize <= stream.size(); ++at)
        if (MarkersHold(stream.subspan(at)))
            return at;
    return std::nullopt;
}

// What the buffer must hold once `taken` bytes of the stream are in: the latest of them,
// in order, from its first byte on; while none has been moved out, the fill value behind.
void CheckContents(const TFrameBuffer& buffer, std::span<const std::uint8_t> stream, std::size_t taken)
{
    Require(buffer.Received() == taken, "Received counts every byte taken since Reset");
    const std::size_t held = buffer.Position();
    Require(held <= Capacity, "the position never passes the capacity");
    Require(held <= taken, "the buffer holds no more bytes than were taken");
    const auto bytes = buffer.Bytes();
    Require(bytes.size() == Capacity, "the buffer keeps its capacity");
    Require(std::equal(stream.begin() + std::ptrdiff_t(taken - held), stream.begin() + std::ptrdiff_t(taken), bytes.begin()),
            "the buffer holds the latest bytes taken, in order, from its first byte on");
    if (held == taken && held < FillLength)
        Require(std::all_of(bytes.begin() + std::ptrdiff_t(held), bytes.begin() + FillLength,
                            [](std::uint8_t byte) { return byte == FillValue; }),
                "positions not yet received still hold the fill value");
}

bool SameBytes(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TAssemblyInput input = ReadAssemblyInput(std::span<const std::uint8_t>(data, size));
    const TAssemblyStream stream = BuildStream(input);
    const std::span<const std::uint8_t> bytes = stream.Bytes;

    const std::optional<std::size_t> frameAt = FirstFrameAt(bytes);
    if (stream.FrameAt) {
        Require(MarkersHold(bytes.subspan(*stream.FrameAt)), "EncodeFrame writes all 21 markers");
        Require(frameAt <= stream.FrameAt, "no frame is found past the first one");
    }
    if (input.Kind == TStreamKind::BrokenMarker || input.Kind == TStreamKind::Truncated)
        Require(!frameAt, "a broken marker or a short stream is no frame");
    const std::span<const std::uint8_t> frame = frameAt ? bytes.subspan(*frameAt, FrameSize) : bytes.first(0);
    const std::optional<TTestResults> expected = frameAt ? DecodeFrame(frame) : std::nullopt;
    Require(expected.has_value() == frameAt.has_value(), "DecodeFrame takes 328 bytes whose markers hold");
    if (frameAt && frameAt == stream.FrameAt)
        Require(expected == input.Results, "the input's own frame decodes to its results");
    const std::size_t frameEnd = frameAt ? *frameAt + FrameSize : 0;

    TFrameBuffer buffer;
    if (input.StaleRun)
        RunEarlierFrame(buffer, input.Results);
    buffer.Reset();
    CheckContents(buffer, bytes, 0);
    Require(!buffer.Decode() && buffer.FrameBytes().empty(), "a reset buffer holds no frame");

    std::size_t delivered = 0;
    std::size_t taken = 0;
    bool found = false;
    for (const std::size_t chunk : stream.Chunks) {
        const std::size_t positionBefore = buffer.Position();
        const std::size_t appended = buffer.Append(bytes.subspan(delivered, chunk));
        delivered += chunk;
        if (found) {
            Require(appended == 0, "once a frame is found, Append takes nothing");
            Require(buffer.Position() == positionBefore, "once a frame is found, the buffer stays as it is");
        } else if (frameAt && delivered >= frameEnd) {
            Require(appended >= frameEnd - taken && appended <= chunk,
                    "the pass that completes the frame takes at least its last byte");
        } else {
            Require(appended == chunk, "until a frame is found, Append takes every byte");
        }
        taken += appended;
        CheckContents(buffer, bytes, taken);

        const auto results = buffer.Decode();
        Require(results.has_value() == (frameAt && delivered >= frameEnd),
                "a result exactly once the last byte of the stream's first frame is in");
        if (!results) {
            Require(buffer.FrameBytes().empty(), "no frame bytes while there is no result");
            continue;
        }
        Require(results == expected, "the result is the one of the stream's first frame");
        Require(SameBytes(buffer.FrameBytes(), frame), "the frame bytes are the stream's first frame");
        found = true;
    }
    Require(found == frameAt.has_value(), "a stream's frame is found by the time the stream is in");
    return 0;
}
