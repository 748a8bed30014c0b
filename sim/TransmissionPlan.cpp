/*
 * Builds one byte stream from noise, stray byte and frame, damages the frame in place, cuts it for
 * a hang-up, and only then splits the result into timed chunks. Stream gives back the same bytes
 * however they were split. Random draws come in a fixed order from the caller's generator, so
 * equal inputs and generator state give an equal plan.
 */
#include "TransmissionPlan.h"

#include <algorithm>

#include "Pacing.h"

namespace {

std::uint8_t RandomByte(std::mt19937_64& random)
{
    // Drawn as int, because the standard does not allow uniform_int_distribution over a byte type.
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>{0, 255}(random));
}

// A wrong value that is no marker value either, so the check fails at this offset.
std::uint8_t Broken(std::uint8_t marker) { return static_cast<std::uint8_t>(marker ^ 0x5A); }

std::vector<TChunk> ByteByByte(const std::vector<std::uint8_t>& stream, double speedUp)
{
    std::vector<TChunk> chunks;
    chunks.reserve(stream.size());
    // Each time is scaled from the start instead of summed, so rounding does not pile up: byte 96
    // at speed-up 10 is due at about 10 ms.
    for (std::size_t i = 0; i < stream.size(); ++i)
        chunks.push_back({Scaled(SerialByteTime * static_cast<long long>(i), speedUp), {stream[i]}});
    return chunks;
}

std::vector<TChunk> InRandomPieces(const std::vector<std::uint8_t>& stream, double speedUp, std::mt19937_64& random)
{
    std::uniform_int_distribution<std::size_t> size{1, MaxRandomChunk};
    std::uniform_int_distribution<long long> stall{1'000, std::chrono::microseconds{MaxRandomStall}.count()};
    std::vector<TChunk> chunks;
    std::chrono::nanoseconds at{0};
    for (auto begin = stream.begin(); begin != stream.end();) {
        const auto length = std::min<std::size_t>(size(random), static_cast<std::size_t>(stream.end() - begin));
        const auto end = begin + static_cast<std::ptrdiff_t>(length);
        chunks.push_back({at, {begin, end}});
        // At speed-up 10, 48 bytes take about 5 ms, so the next piece starts 6 to 25 ms after this
        // one.
        at += Scaled(SerialByteTime * static_cast<long long>(length), speedUp)
            + std::chrono::microseconds{stall(random)};
        begin = end;
    }
    return chunks;
}

}  // namespace

std::vector<std::uint8_t> TTransmissionPlan::Stream() const
{
    std::vector<std::uint8_t> stream;
    for (const auto& chunk : Chunks)
        stream.insert(stream.end(), chunk.Bytes.begin(), chunk.Bytes.end());
    return stream;
}

TTransmissionPlan PlanTransmission(const TFrameBytes& frame, const TFaults& faults, double speedUp,
                                   std::mt19937_64& random)
{
    TTransmissionPlan plan;
    // An empty plan, with HangUp false even if that fault is chosen too.
    if (faults.NoAnswer)
        return plan;

    std::vector<std::uint8_t> stream;
    if (faults.GarbageFlood)
        for (std::size_t i = 0; i < GarbageFloodSize; ++i)
            stream.push_back(RandomByte(random));
    if (faults.StrayByte)
        stream.push_back(RandomByte(random));

    plan.FrameOffset = stream.size();
    stream.insert(stream.end(), frame.begin(), frame.end());
    // Offsets count from the frame: after flood and stray byte it starts at 4097, so offset 12 is
    // stream[4109].
    const auto frameByte = [&](std::size_t offset) -> std::uint8_t& { return stream[plan.FrameOffset + offset]; };

    if (faults.CountAbove98)
        frameByte(TResultFrame::StimulusCount) = CountAbove98;
    if (faults.BrokenMarker) {
        const auto& markers = TResultFrame::Markers;
        const auto& marker = markers[std::uniform_int_distribution<std::size_t>{0, markers.size() - 1}(random)];
        frameByte(marker.Offset) = Broken(marker.Value);
        plan.BrokenMarker = marker.Offset;
    }
    // Cut after the edits, which may address the half that goes.
    if (faults.HangUp) {
        stream.resize(plan.FrameOffset + TResultFrame::Size / 2);
        plan.HangUp = true;
    }

    plan.Chunks = faults.RandomChunks ? InRandomPieces(stream, speedUp, random) : ByteByByte(stream, speedUp);
    return plan;
}
