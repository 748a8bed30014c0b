/*
 * Converts between raw fuzzer bytes, a TAssemblyInput and the stream of bytes, cut into chunks,
 * that the case stands for. ReadAssemblyInput takes data of whatever length, WriteAssemblyInput
 * puts out the same fields in the same order, and BuildStream arranges the encoded frame as the
 * kind asks. The layout carries no tags, so reader and writer must change together: one field of
 * another width shifts all that follow. Both use ExtraLength to agree on where the extra bytes end
 * and the chunk sizes begin.
 */
#include "AssemblyInput.h"

#include <algorithm>

#include "FrameMarkers.h"

namespace {

// One more than the largest count two bytes can hold in this form: 99 + 100 * 255 = 25599.
constexpr unsigned CountLimit = 25600;

class TByteReader {
public:
    explicit TByteReader(std::span<const std::uint8_t> data) : FData(data) {}

    // Past the end it gives 0 and stays where it is, which lets a short input fill the remaining
    // fields.
    std::uint8_t Byte() { return FNext < FData.size() ? FData[FNext++] : 0; }
    // The low byte is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    std::uint16_t Word() { const std::uint8_t low = Byte(); return static_cast<std::uint16_t>(low | Byte() << 8); }
    // Bytes 45 and 2 give 245. So do 145 and 2, so different inputs can mean the same count.
    unsigned Count() { const std::uint8_t low = Byte(); return low % 100u + 100u * Byte(); }
    TTimePair Pair() { const std::uint8_t seconds = Byte(); return {seconds, Byte()}; }
    std::span<const std::uint8_t> Rest() const { return FData.subspan(std::min(FNext, FData.size())); }

private:
    std::span<const std::uint8_t> FData;
    std::size_t FNext = 0;
};

// Needs a count below CountLimit: 25600 would give a high part of 256, which wraps to 0.
void PutCount(std::vector<std::uint8_t>& out, unsigned count)
{
    out.push_back(static_cast<std::uint8_t>(count % 100));
    out.push_back(static_cast<std::uint8_t>(count / 100));
}

void PutPair(std::vector<std::uint8_t>& out, TTimePair pair)
{
    out.push_back(pair.Seconds);
    out.push_back(pair.Hundredths);
}

// A total of 10 with sizes 4, 0, 9 gives 4, 0, 6; with size 4 alone it gives 4, 6. A zero size
// makes an empty chunk, and a total of 0 makes no chunks.
std::vector<std::size_t> CutIntoChunks(std::span<const std::uint8_t> sizes, std::size_t total)
{
    std::vector<std::size_t> chunks;
    std::size_t left = total;
    for (std::size_t i = 0; i < sizes.size() && left > 0; ++i) {
        chunks.push_back(std::min<std::size_t>(sizes[i], left));
        left -= chunks.back();
    }
    if (left > 0)
        chunks.push_back(left);
    return chunks;
}

}  // namespace

std::size_t ExtraLength(TStreamKind kind, std::uint16_t parameter)
{
    switch (kind) {
    case TStreamKind::Trailing: return parameter % 400u;
    case TStreamKind::NoisePrefix: return parameter % 1500u;
    case TStreamKind::PureNoise: return parameter % 1500u;
    case TStreamKind::TwoFrames: return parameter % 1000u;
    case TStreamKind::Clean:
    case TStreamKind::BrokenMarker:
    case TStreamKind::Truncated: return 0;
    }
    return 0;
}

TAssemblyInput ReadAssemblyInput(std::span<const std::uint8_t> data)
{
    TByteReader reader(data);
    TAssemblyInput input;
    const std::uint8_t kind = reader.Byte();
    // The flag is cleared before the remainder is taken. Byte 0x83 thus means kind 3 with a stale
    // run; with the flag left in, 131 % 7 would give kind 5.
    input.Kind = static_cast<TStreamKind>((kind & ~StaleRunBit) % StreamKinds);
    input.StaleRun = (kind & StaleRunBit) != 0;
    input.Parameter = reader.Word();

    TTestResults& results = input.Results;
    results.ErrorCount = reader.Count();
    results.CorrectCount = reader.Count();
    results.TotalTime = reader.Count();
    results.StimulusCount = reader.Byte();
    results.LongestTime = reader.Pair();
    results.ShortestTime = reader.Pair();
    results.MeanTime = reader.Pair();
    // The count is kept as read even above the slots: 120 stays 120, but only 98 pairs are taken
    // from the data.
    results.Times.resize(std::min<std::size_t>(results.StimulusCount, RecordSlots));
    for (TTimePair& time : results.Times)
        time = reader.Pair();

    input.Extra.resize(ExtraLength(input.Kind, input.Parameter));
    for (std::uint8_t& byte : input.Extra)
        byte = reader.Byte();
    // When nothing is left the sizes are empty, and CutIntoChunks delivers the stream in one
    // piece.
    const auto rest = reader.Rest();
    input.ChunkSizes.assign(rest.begin(), rest.end());
    return input;
}

std::vector<std::uint8_t> WriteAssemblyInput(const TAssemblyInput& input)
{
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(input.Kind) | (input.StaleRun ? StaleRunBit : 0)));
    out.push_back(static_cast<std::uint8_t>(input.Parameter & 0xFF));
    out.push_back(static_cast<std::uint8_t>(input.Parameter >> 8));

    const TTestResults& results = input.Results;
    PutCount(out, results.ErrorCount % CountLimit);
    PutCount(out, results.CorrectCount % CountLimit);
    PutCount(out, results.TotalTime % CountLimit);
    out.push_back(results.StimulusCount);
    PutPair(out, results.LongestTime);
    PutPair(out, results.ShortestTime);
    PutPair(out, results.MeanTime);
    // Writes exactly as many pairs as the reader will take for this count, with zero pairs where
    // Times is shorter. Otherwise the extra bytes would be read as times, or the reverse.
    for (std::size_t i = 0; i < std::min<std::size_t>(results.StimulusCount, RecordSlots); ++i)
        PutPair(out, i < results.Times.size() ? results.Times[i] : TTimePair{});

    std::vector<std::uint8_t> extra = input.Extra;
    // Cuts or zero-fills a copy to the length the reader will work out from kind and parameter.
    extra.resize(ExtraLength(input.Kind, input.Parameter));
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), input.ChunkSizes.begin(), input.ChunkSizes.end());
    return out;
}

TAssemblyStream BuildStream(const TAssemblyInput& input)
{
    const auto frame = EncodeFrame(input.Results);
    TAssemblyStream stream;
    auto& bytes = stream.Bytes;
    // FrameAt stays empty for a broken marker, a cut frame and pure noise, where the frame does
    // not stand whole.
    switch (input.Kind) {
    case TStreamKind::Clean:
    case TStreamKind::Trailing:
        bytes.assign(frame.begin(), frame.end());
        bytes.insert(bytes.end(), input.Extra.begin(), input.Extra.end());
        stream.FrameAt = 0;
        break;
    case TStreamKind::NoisePrefix:
        bytes = input.Extra;
        // Taken before the frame is added, when the size of the noise is the frame's offset.
        stream.FrameAt = bytes.size();
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        break;
    case TStreamKind::TwoFrames: {
        bytes = input.Extra;
        stream.FrameAt = bytes.size();
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        TTestResults other = input.Results;
        // Wraps 25599 to 0 so that the count stays within what a frame can hold. FrameAt keeps
        // pointing at the first frame.
        other.ErrorCount = (other.ErrorCount + 1) % CountLimit;
        const auto second = EncodeFrame(other);
        bytes.insert(bytes.end(), second.begin(), second.end());
        break;
    }
    case TStreamKind::BrokenMarker: {
        bytes.assign(frame.begin(), frame.end());
        const TMarkerByte& marker = FrameMarkers[input.Parameter % FrameMarkers.size()];
        // The mask runs from 1 to 255 and is never 0, so the marker surely changes. Parameter 258
        // picks marker 6, at offset 13, and mask 2, turning 0xFF into 0xFD.
        bytes[marker.Offset] = static_cast<std::uint8_t>(marker.Value ^ (1 + (input.Parameter >> 8) % 255));
        break;
    }
    case TStreamKind::Truncated:
        // The remainder is at most 327, so at least one byte is cut off: 700 keeps 44 bytes, and
        // 328 keeps none.
        bytes.assign(frame.begin(), frame.begin() + input.Parameter % FrameSize);
        break;
    case TStreamKind::PureNoise:
        bytes = input.Extra;
        break;
    }
    // Done last, because the chunks must sum to the final length of the stream.
    stream.Chunks = CutIntoChunks(input.ChunkSizes, bytes.size());
    return stream;
}
