/*
 * Converts between the program's structures and the bytes on the wire, in both directions:
 * settings to and from two bit-packed bytes, results to and from a fixed-size frame. The functions
 * keep no state and do no input or output. Decoding checks the fixed bits or markers first and
 * returns nothing on a mismatch, while encoding does not fail and fits values that have no exact
 * code to one that exists. A change to one direction needs the matching change in the other.
 */
#include "Protocol.h"

#include <algorithm>

namespace {

// The bits set in every settings byte whatever the choices; DecodeSettings insists on them.
constexpr std::uint8_t FirstBase = 0x81;
constexpr std::uint8_t SecondBase = 0xC1;
constexpr std::uint8_t Programme3Bit = 0x20;
constexpr std::uint8_t Programme2Bit = 0x10;
constexpr std::uint8_t TempoMask = 0x0C;
constexpr int TempoShift = 2;
constexpr std::uint8_t FixedLayoutBit = 0x02;
constexpr std::uint8_t RightHandBit = 0x20;
constexpr std::uint8_t Stimuli73Bit = 0x10;
constexpr std::uint8_t Stimuli98Bit = 0x08;

// The index, not the tempo, travels in the two TempoMask bits: 70 is index 2 and is sent as 0x08.
// Reordering the table changes the protocol.
constexpr std::array<int, 4> Tempos{30, 50, 70, 90};

unsigned Count(std::span<const std::uint8_t> frame, std::size_t low, std::size_t high)
{
    // Counts are in base 100, not 256: low 57 and high 3 make 357.
    return frame[low] + 100u * frame[high];
}

TTimePair Pair(std::span<const std::uint8_t> frame, std::size_t seconds, std::size_t hundredths)
{
    return {frame[seconds], frame[hundredths]};
}

// The low byte may exceed 99 (255 + 100 * 255 is the largest count), so counts from
// 25600 on keep the high byte at 255 and put the rest in the low byte. Larger values
// cannot be sent and are sent as the largest.
void PutCount(std::span<std::uint8_t> frame, std::size_t low, std::size_t high, unsigned value)
{
    // For 25650 the high byte stops at 255 and the low byte takes 25650 - 25500 = 150, which Count
    // turns back into 25650.
    const unsigned hundreds = std::min(value / 100, 255u);
    frame[high] = static_cast<std::uint8_t>(hundreds);
    frame[low] = static_cast<std::uint8_t>(std::min(value - 100 * hundreds, 255u));
}

void PutPair(std::span<std::uint8_t> frame, std::size_t seconds, std::size_t hundredths, TTimePair pair)
{
    frame[seconds] = pair.Seconds;
    frame[hundredths] = pair.Hundredths;
}

}  // namespace

std::optional<int> ExpectedRunSeconds(const TTestSettings& settings)
{
    // The test on the tempo also keeps the division below from dividing by zero.
    if (settings.Programme != 1 || settings.Tempo <= 0)
        return std::nullopt;
    // Whole seconds, rounded down: 49 stimuli at 50 a minute take 58.8 s and give 58.
    return settings.Stimuli * 60 / settings.Tempo;
}

TSettingsBytes EncodeSettings(const TTestSettings& settings)
{
    // Choices are added to the bases as bits. Programme 2, tempo 70 and the fixed layout give 0x81
    // + 0x10 + 0x08 + 0x02 = 0x9B; the right hand and 73 stimuli give 0xC1 + 0x20 + 0x10 = 0xF1.
    std::uint8_t first = FirstBase;
    std::uint8_t second = SecondBase;

    if (settings.Programme == 3)
        first |= Programme3Bit;
    else if (settings.Programme == 2)
        first |= Programme2Bit;

    const auto tempo = std::find(Tempos.begin(), Tempos.end(), settings.Tempo);
    // A tempo outside the table leaves the bits at zero, the code of 30. In the same way an
    // unlisted programme goes out as 1 and an unlisted number of stimuli as 49.
    if (tempo != Tempos.end())
        first |= static_cast<std::uint8_t>((tempo - Tempos.begin()) << TempoShift);

    if (settings.Layout == TLayout::Fixed)
        first |= FixedLayoutBit;
    if (settings.Hand == THand::Right)
        second |= RightHandBit;

    if (settings.Stimuli == 73)
        second |= Stimuli73Bit;
    else if (settings.Stimuli == 98)
        second |= Stimuli98Bit;

    return {first, second};
}

std::optional<TTestSettings> DecodeSettings(TSettingsBytes bytes)
{
    const auto [first, second] = bytes;
    constexpr std::uint8_t FirstFree = Programme3Bit | Programme2Bit | TempoMask | FixedLayoutBit;
    constexpr std::uint8_t SecondFree = RightHandBit | Stimuli73Bit | Stimuli98Bit;
    // With the choice bits masked out, exactly the base must remain: 0x8E leaves 0x80, not 0x81,
    // and is refused.
    if ((first & ~FirstFree) != FirstBase || (second & ~SecondFree) != SecondBase)
        return std::nullopt;
    // The encoder sets at most one bit of this pair, and of the stimuli pair below, so both
    // together are no valid choice.
    if ((first & Programme3Bit) && (first & Programme2Bit))
        return std::nullopt;
    if ((second & Stimuli73Bit) && (second & Stimuli98Bit))
        return std::nullopt;

    TTestSettings settings;
    settings.Programme = (first & Programme3Bit) ? 3 : (first & Programme2Bit) ? 2 : 1;
    // Two masked bits give an index of 0 to 3, so the lookup stays inside the table.
    settings.Tempo = Tempos[(first & TempoMask) >> TempoShift];
    settings.Layout = (first & FixedLayoutBit) ? TLayout::Fixed : TLayout::Random;
    settings.Hand = (second & RightHandBit) ? THand::Right : THand::Left;
    settings.Stimuli = (second & Stimuli73Bit) ? 73 : (second & Stimuli98Bit) ? 98 : 49;
    return settings;
}

std::optional<TTestResults> DecodeFrame(std::span<const std::uint8_t> buffer)
{
    // The length must be checked before first(), which requires that many bytes to exist.
    if (buffer.size() < TResultFrame::Size)
        return std::nullopt;
    const auto frame = buffer.first(TResultFrame::Size);

    for (const auto& marker : TResultFrame::Markers)
        if (frame[marker.Offset] != marker.Value)
            return std::nullopt;

    TTestResults results;
    results.StimulusCount = frame[TResultFrame::StimulusCount];
    // The count byte can say up to 255, but there are 98 slots; without the limit the loop would
    // read into the tail and beyond the frame. A count of 120 is kept as sent, with 98 times.
    const std::size_t records = std::min<std::size_t>(results.StimulusCount, TResultFrame::RecordSlots);
    results.Times.reserve(records);
    for (std::size_t i = 0; i < records; ++i)
        results.Times.push_back(Pair(frame, TResultFrame::RecordSeconds(i), TResultFrame::RecordHundredths(i)));

    results.ErrorCount = Count(frame, TResultFrame::ErrorsLow, TResultFrame::ErrorsHigh);
    results.CorrectCount = Count(frame, TResultFrame::CorrectLow, TResultFrame::CorrectHigh);
    results.TotalTime = Count(frame, TResultFrame::TotalTimeLow, TResultFrame::TotalTimeHigh);
    results.LongestTime = Pair(frame, TResultFrame::LongestSeconds, TResultFrame::LongestHundredths);
    results.ShortestTime = Pair(frame, TResultFrame::ShortestSeconds, TResultFrame::ShortestHundredths);
    results.MeanTime = Pair(frame, TResultFrame::MeanSeconds, TResultFrame::MeanHundredths);
    return results;
}

std::array<std::uint8_t, TResultFrame::Size> EncodeFrame(const TTestResults& results)
{
    // Starts as zeros, so unused record slots and the third byte of each record are sent as 0.
    std::array<std::uint8_t, TResultFrame::Size> frame{};
    for (const auto& marker : TResultFrame::Markers)
        frame[marker.Offset] = marker.Value;

    PutCount(frame, TResultFrame::ErrorsLow, TResultFrame::ErrorsHigh, results.ErrorCount);
    PutCount(frame, TResultFrame::CorrectLow, TResultFrame::CorrectHigh, results.CorrectCount);
    PutCount(frame, TResultFrame::TotalTimeLow, TResultFrame::TotalTimeHigh, results.TotalTime);
    // Written from its own field, not from Times.size(), so the caller must keep the two in step.
    // With a count of 49 and 40 times, DecodeFrame reads nine extra records of 0 seconds and 0
    // hundredths.
    frame[TResultFrame::StimulusCount] = results.StimulusCount;

    // Times beyond the last slot are dropped, which keeps the markers and summary bytes after the
    // records intact.
    const std::size_t records = std::min(results.Times.size(), TResultFrame::RecordSlots);
    for (std::size_t i = 0; i < records; ++i)
        PutPair(frame, TResultFrame::RecordSeconds(i), TResultFrame::RecordHundredths(i), results.Times[i]);

    PutPair(frame, TResultFrame::LongestSeconds, TResultFrame::LongestHundredths, results.LongestTime);
    PutPair(frame, TResultFrame::ShortestSeconds, TResultFrame::ShortestHundredths, results.ShortestTime);
    PutPair(frame, TResultFrame::MeanSeconds, TResultFrame::MeanHundredths, results.MeanTime);
    return frame;
}
