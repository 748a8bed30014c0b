#include "ResultGenerator.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

constexpr int FastestReaction = 18;             // hundredths; nobody is quicker
constexpr double ReactionShape = 2.5;           // skew of the reaction time above the fastest
constexpr double ReactionScale = 12.0;          // hundredths
constexpr double ChanceOfInattention = 0.04;    // a stimulus the subject does not react to at all
constexpr double ChanceOfWrongKey = 0.06;
constexpr int FreeTempoWindow = 150;            // hundredths
constexpr int ForcedTempoWindowCap = 100;       // hundredths
constexpr std::chrono::milliseconds FreeTempoPause{500};
constexpr int FastestAnticipation = 5;  // hundredths: a key pressed before the stimulus could be seen

// The fixed layout shows the same lamp sequence in every run.
constexpr std::uint64_t FixedLayoutSeed = 0x7E57'1A4D'0B5E'0001;

// The byte after the two time bytes of a record, which the console ignores.
constexpr std::size_t RecordLamp(std::size_t i) { return TResultFrame::RecordHundredths(i) + 1; }

bool IsForcedTempo(const TTestSettings& settings) { return settings.Programme == 1; }

std::chrono::milliseconds StimulusInterval(const TTestSettings& settings)
{
    return std::chrono::milliseconds{60'000 / settings.Tempo};
}

std::vector<std::uint8_t> LampSequence(const TTestSettings& settings, int count, std::mt19937_64& random)
{
    std::mt19937_64 fixedRandom{FixedLayoutSeed};
    std::mt19937_64& source = settings.Layout == TLayout::Fixed ? fixedRandom : random;
    std::uniform_int_distribution<int> lamp{1, LampCount};
    std::vector<std::uint8_t> lamps(static_cast<std::size_t>(count));
    for (auto& l : lamps)
        l = static_cast<std::uint8_t>(lamp(source));
    return lamps;
}

// A reaction in hundredths, or nothing when the subject did not answer in time. An
// attentive subject answers every stimulus, at the latest just before its window ends.
std::optional<int> Reaction(int window, bool attentive, std::mt19937_64& random)
{
    std::bernoulli_distribution inattentive{ChanceOfInattention};
    std::gamma_distribution<double> delay{ReactionShape, ReactionScale};
    if (inattentive(random) && !attentive)
        return std::nullopt;
    const int reaction = FastestReaction + static_cast<int>(delay(random));
    if (reaction >= window)
        return attentive ? std::optional(window - 1) : std::nullopt;
    return reaction;
}

TTimePair Pair(int hundredths)
{
    return {static_cast<std::uint8_t>(hundredths / 100), static_cast<std::uint8_t>(hundredths % 100)};
}

constexpr TTimePair MissingPair{TTimePair::Missing, TTimePair::Missing};

}  // namespace

int StimulusCountFor(const TTestSettings& settings)
{
    return settings.Programme == 3 ? TestProgrammeStimuli : settings.Stimuli;
}

int AnswerWindow(const TTestSettings& settings)
{
    if (!IsForcedTempo(settings))
        return FreeTempoWindow;
    const auto interval = std::chrono::duration_cast<std::chrono::duration<int, std::centi>>(StimulusInterval(settings));
    return std::min(ForcedTempoWindowCap, static_cast<int>(interval.count()));
}

TGeneratedRun GenerateRun(const TTestSettings& settings, std::mt19937_64& random, bool attentive, int anticipations)
{
    const int count = StimulusCountFor(settings);
    const int window = AnswerWindow(settings);
    std::bernoulli_distribution wrongKey{ChanceOfWrongKey};

    TGeneratedRun run;
    run.Lamps = LampSequence(settings, count, random);
    TTestResults& results = run.Results;
    results.StimulusCount = static_cast<std::uint8_t>(count);
    results.Times.reserve(run.Lamps.size());

    std::chrono::milliseconds freeTempoDuration{0};
    const int early = std::clamp(anticipations, 0, count);
    int nextEarly = 0;
    for (int i = 0; i < count; ++i) {
        auto reaction = Reaction(window, attentive, random);
        // The random draws stay those of the run without anticipations, so its other
        // stimuli are what they would have been.
        const bool drawsKey = reaction.has_value();
        if (nextEarly < early && i == (nextEarly + 1) * count / (early + 1)) {
            reaction = FastestAnticipation + nextEarly % 5;
            ++nextEarly;
        }
        freeTempoDuration += FreeTempoPause + std::chrono::milliseconds{10 * reaction.value_or(window)};
        if (!reaction) {
            results.Times.push_back(MissingPair);
            continue;
        }
        results.Times.push_back(Pair(*reaction));
        (drawsKey && wrongKey(random) ? results.ErrorCount : results.CorrectCount) += 1;
    }
    SetSummaryTimes(results);

    run.Duration = IsForcedTempo(settings) ? std::chrono::milliseconds{count * 60'000 / settings.Tempo} : freeTempoDuration;
    results.TotalTime = static_cast<unsigned>(std::chrono::duration_cast<std::chrono::seconds>(run.Duration).count());
    return run;
}

void SetSummaryTimes(TTestResults& results)
{
    std::vector<int> answered;
    for (const auto& time : results.Times)
        if (time.HasStimulusTime())
            answered.push_back(time.Seconds * 100 + time.Hundredths);
    if (answered.empty()) {
        results.LongestTime = results.ShortestTime = results.MeanTime = MissingPair;
        return;
    }
    const auto [shortest, longest] = std::minmax_element(answered.begin(), answered.end());
    results.LongestTime = Pair(*longest);
    results.ShortestTime = Pair(*shortest);
    results.MeanTime = Pair(std::accumulate(answered.begin(), answered.end(), 0) / static_cast<int>(answered.size()));
}

TFrameBytes RunFrame(const TGeneratedRun& run)
{
    auto frame = EncodeFrame(run.Results);
    const std::size_t records = std::min(run.Lamps.size(), TResultFrame::RecordSlots);
    for (std::size_t i = 0; i < records; ++i)
        frame[RecordLamp(i)] = run.Lamps[i];
    return frame;
}
