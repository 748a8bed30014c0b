/*
 * Plays the apparatus as a state machine driven by its caller: Receive takes in bytes,
 * NextDeadline names the next moment of interest, and Advance does what is due by then. A start
 * moves it from idle to testing; when the test time is up EndTest plans the transmission, and Send
 * hands out its chunks as they fall due. It then returns to idle, or stays hung up for good. Run
 * generation and transmission planning share one random generator, so results depend on the seed
 * and on the order of runs.
 */
#include "Apparatus.h"

#include <cstdio>
#include <string>

#include "Pacing.h"
#include "TimeText.h"

namespace {

std::uint64_t SeedFromClock()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string Seconds(std::chrono::nanoseconds duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", std::chrono::duration<double>(duration).count());
    return text;
}

std::string SummaryText(TTimePair pair)
{
    return pair == TTimePair{TTimePair::Missing, TTimePair::Missing} ? std::string(NoSummaryTimeText) : PairText(pair);
}

std::string ResultsText(const TTestResults& results)
{
    // With 3 errors and 40 correct answers out of 49 stimuli, 43 are answered and 6 missed.
    const unsigned answered = results.ErrorCount + results.CorrectCount;
    return std::to_string(answered) + " answered (" + std::to_string(results.CorrectCount) + " correct, "
        + std::to_string(results.ErrorCount) + " errors), " + std::to_string(results.StimulusCount - answered)
        + " missed; longest " + SummaryText(results.LongestTime) + ", shortest " + SummaryText(results.ShortestTime)
        + ", mean " + SummaryText(results.MeanTime) + "; time " + std::to_string(results.TotalTime) + " s";
}

std::string TransmissionText(const TTransmissionPlan& plan, const TFaults& faults)
{
    std::vector<std::string> notes;
    if (faults.GarbageFlood)
        notes.push_back("garbage flood of " + std::to_string(GarbageFloodSize) + " bytes");
    if (faults.StrayByte)
        notes.push_back("stray byte");
    if (plan.BrokenMarker)
        notes.push_back("marker at offset " + std::to_string(*plan.BrokenMarker) + " broken");
    if (faults.CountAbove98)
        notes.push_back("count " + std::to_string(CountAbove98));
    if (faults.RandomChunks)
        notes.push_back("random chunks");
    if (plan.HangUp)
        notes.push_back("hang-up mid-frame");

    std::string text = "sending " + std::to_string(plan.Stream().size()) + " bytes";
    for (std::size_t i = 0; i < notes.size(); ++i)
        text += (i == 0 ? ": " : ", ") + notes[i];
    return text;
}

}  // namespace

// Members are initialised in declaration order, and FSeed is declared before FRandom, so it is set
// by the time the generator is seeded from it.
TApparatus::TApparatus(const TSimOptions& options, std::ostream& log)
    : FOptions(options), FLog(log), FSeed(options.Seed.value_or(SeedFromClock())), FRandom(FSeed)
{
    FLog << "-- seed " << FSeed << std::endl;
}

bool TApparatus::Receive(std::uint8_t byte, TSimClock::time_point now)
{
    const TCommandEvent event = FParser.Feed(byte);
    FLog << DescribeByte(byte, event) << std::endl;
    // After a hang-up bytes are still parsed and logged but change nothing else.
    if (FPhase == TPhase::HungUp)
        return false;

    switch (event.Kind) {
    case TCommandEvent::TKind::Reset:
        if (FPhase != TPhase::Idle)
            Cancel("by reset");
        break;
    case TCommandEvent::TKind::Settings:
        // A pair must directly follow a reset, which has already cancelled any run, so settings
        // never change under a run in progress.
        FSettings = *event.Settings;
        break;
    case TCommandEvent::TKind::Start:
        if (FPhase != TPhase::Idle)
            Cancel("by a new start");
        StartRun(now);
        break;
    case TCommandEvent::TKind::FirstSettingsByte:
    case TCommandEvent::TKind::Unknown:
        break;
    }
    return event.Kind == TCommandEvent::TKind::Reset || event.Kind == TCommandEvent::TKind::Start;
}

std::optional<TSimClock::time_point> TApparatus::NextDeadline() const
{
    switch (FPhase) {
    case TPhase::Testing:
        return FTestEnd;
    case TPhase::Sending:
        // The index is in range here: EndTest enters this phase only with chunks planned, and Send
        // leaves it once the last is out.
        return FSendStart + FPlan.Chunks[FNextChunk].At;
    case TPhase::Idle:
    case TPhase::HungUp:
        break;
    }
    return std::nullopt;
}

TApparatusOutput TApparatus::Advance(TSimClock::time_point now)
{
    TApparatusOutput output;
    if (FPhase == TPhase::Testing && now >= FTestEnd)
        EndTest(now);
    // Not an else: EndTest may have just begun sending, and a chunk due at once goes out in the
    // same call.
    if (FPhase == TPhase::Sending)
        Send(now, output);
    return output;
}

void TApparatus::StartRun(TSimClock::time_point now)
{
    FRunSettings = FSettings;
    FRun = GenerateRun(FRunSettings, FRandom, FOptions.Attentive, FOptions.Anticipations);
    const auto duration = Scaled(FRun.Duration, FOptions.SpeedUp);
    FTestEnd = now + std::chrono::duration_cast<TSimClock::duration>(duration);
    FPhase = TPhase::Testing;
    ++FCounters.RunsStarted;

    FLog << "-- run " << FCounters.RunsStarted << " started: " << DescribeSettings(FRunSettings) << "; "
         << StimulusCountFor(FRunSettings) << " stimuli" << (FRunSettings.Programme == 3 ? " (test programme)" : "")
         << ", lasting " << Seconds(FRun.Duration);
    if (duration != FRun.Duration)
        FLog << " (" << Seconds(duration) << " at speed-up " << FOptions.SpeedUp << ")";
    FLog << std::endl;
}

void TApparatus::Cancel(const char* why)
{
    // The wording depends on the phase, so the line is logged before the phase is cleared.
    FLog << "-- " << (FPhase == TPhase::Sending ? "transmission of run " : "run ") << FCounters.RunsStarted
         << " cancelled " << why << std::endl;
    FPhase = TPhase::Idle;
    ++FCounters.RunsCancelled;
}

void TApparatus::EndTest(TSimClock::time_point now)
{
    // Counted before sending, so a run cancelled during its transmission counts as both ended and
    // cancelled.
    ++FCounters.RunsEnded;
    FLog << "-- run " << FCounters.RunsStarted << " over: " << ResultsText(FRun.Results) << std::endl;

    FPlan = PlanTransmission(RunFrame(FRun), FOptions.Faults, FOptions.SpeedUp, FRandom);
    if (FPlan.Chunks.empty()) {
        FLog << "-- no answer: nothing sent" << std::endl;
        FPhase = TPhase::Idle;
        return;
    }
    FLog << "-- " << TransmissionText(FPlan, FOptions.Faults) << std::endl;
    FPhase = TPhase::Sending;
    FSendStart = now;
    FNextChunk = 0;
}

void TApparatus::Send(TSimClock::time_point now, TApparatusOutput& output)
{
    // Chunk times are offsets from FSendStart. A late call collects all overdue chunks at once:
    // with offsets of 0, 10 and 20 ms, a call at 12 ms sends the first two and leaves FNextChunk
    // at 2.
    for (; FNextChunk < FPlan.Chunks.size() && FSendStart + FPlan.Chunks[FNextChunk].At <= now; ++FNextChunk) {
        const auto& bytes = FPlan.Chunks[FNextChunk].Bytes;
        output.Bytes.insert(output.Bytes.end(), bytes.begin(), bytes.end());
    }
    if (FNextChunk < FPlan.Chunks.size())
        return;

    // Reached only when the last chunk is out. A hang-up leaves Completed empty, so the caller
    // never takes this transmission for a whole one.
    if (FPlan.HangUp) {
        FLog << "-- hanging up" << std::endl;
        output.HangUp = true;
        FPhase = TPhase::HungUp;
        return;
    }
    output.Completed = TSentFrame{FRunSettings, FRun.Results, FPlan.Stream()};
    FPhase = TPhase::Idle;
}
