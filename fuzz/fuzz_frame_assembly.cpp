// The reader's assembly of a frame: a stream of bytes is appended to a reset TFrameBuffer
// in the chunks the input asks for, and the buffer is decoded after every Append, as the
// reader does after every pass. Whether a result may appear is worked out from the stream
// itself: only once 328 bytes have arrived, and only when its first 328 hold the markers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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

// What the buffer must hold after `delivered` bytes of the stream: the stream's bytes
// from the start, up to the capacity, then the fill value up to the fill length.
void CheckContents(const TFrameBuffer& buffer, std::span<const std::uint8_t> stream, std::size_t delivered)
{
    const std::size_t kept = std::min(delivered, Capacity);
    Require(buffer.Position() == kept, "the position advances by every byte that fits");
    const auto bytes = buffer.Bytes();
    Require(bytes.size() == Capacity, "the buffer keeps its capacity");
    Require(std::equal(stream.begin(), stream.begin() + std::ptrdiff_t(kept), bytes.begin()),
            "received bytes stand from the first byte on, in order");
    if (kept < FillLength)
        Require(std::all_of(bytes.begin() + std::ptrdiff_t(kept), bytes.begin() + FillLength,
                            [](std::uint8_t byte) { return byte == FillValue; }),
                "positions not yet received still hold the fill value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TAssemblyInput input = ReadAssemblyInput(std::span<const std::uint8_t>(data, size));
    const TAssemblyStream stream = BuildStream(input);
    const std::span<const std::uint8_t> bytes = stream.Bytes;

    const bool framed = MarkersHold(bytes);
    if (stream.CleanFrameFirst)
        Require(framed, "EncodeFrame writes all 21 markers");
    if (input.Kind == TStreamKind::BrokenMarker || input.Kind == TStreamKind::Truncated)
        Require(!framed, "a broken marker or a short stream is no frame");
    const std::optional<TTestResults> expected = !framed ? std::nullopt
        : stream.CleanFrameFirst ? std::optional(input.Results)
        : DecodeFrame(bytes.first(FrameSize));

    TFrameBuffer buffer;
    if (input.StaleRun)
        RunEarlierFrame(buffer, input.Results);
    buffer.Reset();
    CheckContents(buffer, bytes, 0);
    Require(!buffer.Decode(), "a reset buffer holds no frame");

    std::size_t delivered = 0;
    int recognitions = 0;
    for (const std::size_t chunk : stream.Chunks) {
        const std::size_t before = buffer.Position();
        const std::size_t appended = buffer.Append(bytes.subspan(delivered, chunk));
        delivered += chunk;
        Require(appended == std::min(chunk, Capacity - before), "Append takes what fits and drops the rest");
        Require(buffer.Position() <= Capacity, "the position never passes the capacity");
        CheckContents(buffer, bytes, delivered);

        const auto results = buffer.Decode();
        Require(results.has_value() == (framed && delivered >= FrameSize),
                "a result exactly once the 328th byte of a stream that starts with a frame is in");
        if (!results)
            continue;
        Require(results == expected, "the result is the one of the stream's first 328 bytes");
        if (delivered - chunk < FrameSize)
            ++recognitions;
    }
    if (stream.CleanFrameFirst)
        Require(recognitions == 1, "a frame from the start of the buffer is recognised exactly once");
    return 0;
}
