// Whether a 98-stimulus run can be trusted: how long the assessment takes from the decoded
// frame (as a window asks it once a run arrives), from the stimulus times alone, and its
// words. The run has anticipations, lapses and missed stimuli, so every reason and every
// text is made. Each sample times a batch of calls; the figures are per call. Goal: a run's
// validity well under 1 ms.

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchOptions.h"
#include "BenchStats.h"
#include "RunStatistics.h"
#include "TestFrame.h"
#include "Validity.h"

namespace {

constexpr int Stimuli = 98;
constexpr int CallsPerSample = 1000;
constexpr double GoalMicroseconds = 1000.0;

TTestResults Run()
{
    std::vector<TestFrameRecord> records;
    for (int i = 0; i < Stimuli; ++i)
        records.push_back({0, std::uint8_t(35 + (i * 37) % 30)});
    for (const int stimulus : {4, 17, 31, 61})
        records[stimulus - 1] = {0, std::uint8_t(5 + stimulus % 4)};
    for (const int stimulus : {8, 23, 44, 52, 69, 77, 89, 93, 97})
        records[stimulus - 1] = {1, std::uint8_t(50 + stimulus % 40)};
    // Every fifth and the last: 20 missed, just over a fifth.
    for (int stimulus = 5; stimulus <= Stimuli; stimulus += 5)
        records[stimulus - 1] = {0xFF, 0xFF};
    records[Stimuli - 1] = {0xFF, 0xFF};
    return *DecodeFrame(TestFrame(Stimuli, records));
}

// Microseconds per call, one sample per batch.
std::vector<double> Sampled(int samples, const std::function<void()>& call)
{
    std::vector<double> microseconds;
    for (int k = 0; k < samples; ++k)
        microseconds.push_back(Milliseconds([&] {
                                   for (int i = 0; i < CallsPerSample; ++i)
                                       call();
                               }) *
                               1000.0 / CallsPerSample);
    return microseconds;
}

int Measure(int samples)
{
    const TTestResults results = Run();
    std::vector<std::optional<int>> times;
    for (const TTimePair pair : results.Times)
        times.push_back(StimulusHundredths(pair));
    const TValidityThresholds thresholds;
    const TValidity validity = AssessValidity(results, thresholds);

    std::printf("Validity of a %d-stimulus run, %d samples of %d calls\n", Stimuli, samples, CallsPerSample);
    std::printf("  %s: %zu anticipations, %zu lapses, %d missed; %s\n", VerdictText(validity).c_str(),
                validity.Anticipations.size(), validity.Lapses.size(), validity.Missed, CourseText(validity).c_str());
    if (validity.Reasons.size() != 3) {
        std::fprintf(stderr, "bench_validity: the run should be doubtful for every reason\n");
        return 1;
    }

    // Kept so that no call's result can be left out by the compiler.
    volatile std::size_t kept = 0;
    const std::vector<double> fromFrame = Sampled(
        samples, [&] { kept = kept + AssessValidity(results, thresholds).Lapses.size(); });
    const std::vector<double> fromTimes = Sampled(
        samples, [&] { kept = kept + AssessValidity(times, thresholds).Lapses.size(); });
    const std::vector<double> words = Sampled(samples, [&] {
        kept = kept + VerdictText(validity).size() + ReasonTexts(validity, thresholds).size() +
               CourseText(validity).size();
    });
    const auto print = [](const char* what, const std::vector<double>& us) {
        std::printf("  %-48s median %7.3f us, slowest batch %7.3f us\n", what, Percentile(us, 0.5),
                    Percentile(us, 1.0));
    };
    print("from the decoded frame (goal well under 1 ms)", fromFrame);
    print("from the stimulus times", fromTimes);
    print("its words (verdict, reasons, course)", words);
    std::printf(
        "{\"benchmark\":\"bench_validity\",\"stimuli\":%d,\"frame_us\":%.3f,\"times_us\":%.3f,"
        "\"words_us\":%.3f,\"goal_met\":%s}\n",
        Stimuli, Percentile(fromFrame, 0.5), Percentile(fromTimes, 0.5), Percentile(words, 0.5),
        Percentile(fromFrame, 0.5) < GoalMicroseconds ? "true" : "false");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const auto samples = ReadCountOption(application.arguments(), "repeats", 200,
                                         "Validity of a 98-stimulus run: N samples of 1,000 calls.");
    if (!samples)
        return 2;
    return Measure(*samples);
}
