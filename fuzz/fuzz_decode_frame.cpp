// DecodeFrame on arbitrary bytes of any length. The decoder reads a copy of the input
// in a heap block of exactly the input's size, and any bytes past the frame's 328 are
// poisoned, so AddressSanitizer reports a read past byte 327 as well as one past the end.
// The expectations are computed from the input bytes, not from the decoder's tables.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <sanitizer/asan_interface.h>

#include "FrameMarkers.h"
#include "Protocol.h"
#include "Require.h"

namespace {

unsigned CountAt(const std::uint8_t* data, std::size_t low)
{
    return data[low] + 100u * data[low + 1];
}

bool PairAt(const TTimePair& pair, const std::uint8_t* data, std::size_t seconds)
{
    return pair.Seconds == data[seconds] && pair.Hundredths == data[seconds + 1];
}

std::optional<TTestResults> DecodeGuarded(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size]);
    std::copy_n(data, size, copy.get());
    const std::size_t beyondFrame = size > FrameSize ? size - FrameSize : 0;
    ASAN_POISON_MEMORY_REGION(copy.get() + FrameSize, beyondFrame);
    auto results = DecodeFrame(std::span<const std::uint8_t>(copy.get(), size));
    ASAN_UNPOISON_MEMORY_REGION(copy.get() + FrameSize, beyondFrame);
    return results;
}

void CheckDecoded(const TTestResults& results, const std::uint8_t* data)
{
    Require(results.StimulusCount == data[12], "StimulusCount is byte 12");
    const std::size_t records = std::min<std::size_t>(data[12], RecordSlots);
    Require(results.Times.size() == records, "Times holds min(StimulusCount, 98) records");
    for (std::size_t i = 0; i < records; ++i)
        Require(PairAt(results.Times[i], data, 16 + 3 * i), "stimulus i is bytes 16+3i and 17+3i");

    Require(results.ErrorCount == CountAt(data, 1), "ErrorCount is byte 1 + 100 * byte 2");
    Require(results.CorrectCount == CountAt(data, 4), "CorrectCount is byte 4 + 100 * byte 5");
    Require(results.TotalTime == CountAt(data, 7), "TotalTime is byte 7 + 100 * byte 8");
    Require(PairAt(results.LongestTime, data, 315), "LongestTime is bytes 315 and 316");
    Require(PairAt(results.ShortestTime, data, 318), "ShortestTime is bytes 318 and 319");
    Require(PairAt(results.MeanTime, data, 321), "MeanTime is bytes 321 and 322");

    const auto encoded = EncodeFrame(results);
    Require(MarkersHold(encoded), "EncodeFrame writes all 21 markers");
    const auto again = DecodeFrame(encoded);
    Require(again.has_value() && *again == results, "EncodeFrame of a decoded result decodes to the same result");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto results = DecodeGuarded(data, size);
    const bool framed = MarkersHold(std::span<const std::uint8_t>(data, size));
    Require(results.has_value() == framed, "a result exactly when 328 bytes are there and the 21 markers hold");
    if (results)
        CheckDecoded(*results, data);
    return 0;
}
