// How soon a result frame reaches the operator: from the moment the apparatus has
// written the last byte of its frame to the moment the decoded result arrives on the
// user-interface thread, over many whole runs (NOWY, START, frame, presentation).

#include <QPushButton>
#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

#include "Application.h"
#include "BenchConsole.h"
#include "BenchOptions.h"
#include "BenchStats.h"
#include "FormControl.h"
#include "TestFrame.h"
#include "UnitForm.h"

namespace {

constexpr double GoalMedianMs = 5.0;
// The presentation alone takes ~400 ms of attention steps; this leaves room for a slow machine.
constexpr int RunTimeoutMs = 5000;
// The apparatus tests its subject after START: the reader is already waiting when the frame comes.
constexpr auto TestingTime = std::chrono::milliseconds(20);

struct TApparatusRun {
    bool Sent = false;
    TBenchClock::time_point LastByteWritten;
};

// The apparatus of one run: waits for START, then sends the whole frame in one write.
void PlayApparatus(TBenchConsole& console, const std::vector<std::uint8_t>& frame, TApparatusRun& run)
{
    if (!console.AwaitByte(CMD_START, 2000))
        return;
    std::this_thread::sleep_for(TestingTime);
    run.Sent = console.Apparatus().Write(frame);
    run.LastByteWritten = TBenchClock::now();
}

int Measure(int runs)
{
    TBenchConsole console;
    TForm1& form = console.Form();
    QPushButton* start = FormControl<QPushButton>(form, "ButtonStart");
    QPushButton* nowy = FormControl<QPushButton>(form, "NOWY");
    QPushButton* results = FormControl<QPushButton>(form, "BtnWYN");
    const std::vector<std::uint8_t> frame = TestFrame();

    int shownThisRun = 0;
    int shownInAll = 0;
    TBenchClock::time_point received;
    QObject::connect(&form, &TForm1::ResultsReceived, &form, [&] {
        received = TBenchClock::now();
        ++shownThisRun;
        ++shownInAll;
    });

    std::vector<double> latenciesMs;
    for (int k = 1; k <= runs; ++k) {
        nowy->click();
        shownThisRun = 0;
        TApparatusRun run;
        std::thread apparatus(PlayApparatus, std::ref(console), std::cref(frame), std::ref(run));
        start->click();
        // BtnWYN comes on at the end of the presentation, after its attention steps.
        const bool presented = RunEventLoopUntil([&] { return results->isEnabled(); }, RunTimeoutMs);
        apparatus.join();

        if (!run.Sent || !presented || shownThisRun != 1) {
            std::fprintf(stderr, "run %d: frame %s, presented %d times, presentation %s\n", k,
                         run.Sent ? "sent" : "NOT sent", shownThisRun, presented ? "finished" : "NOT finished");
            return 1;
        }
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(received - run.LastByteWritten).count());
    }
    nowy->click();
    RunEventLoop(200);  // a late second presentation of any frame would show up here
    if (shownInAll != runs) {
        std::fprintf(stderr, "%d frames sent, %d presentations\n", runs, shownInAll);
        return 1;
    }

    const double median = Percentile(latenciesMs, 0.5);
    const double p99 = Percentile(latenciesMs, 0.99);
    std::printf("Result latency over %d runs (last byte written -> result on the user interface thread)\n", runs);
    std::printf("  median %.3f ms, 99th percentile %.3f ms, min %.3f ms, max %.3f ms\n", median, p99,
                Percentile(latenciesMs, 0.0), Percentile(latenciesMs, 1.0));
    std::printf("  every frame presented exactly once; goal: median under %.1f ms -> %s\n", GoalMedianMs,
                median < GoalMedianMs ? "goal met" : "GOAL MISSED");
    std::printf("{\"benchmark\":\"bench_latency\",\"runs\":%d,\"median_ms\":%.3f,\"p99_ms\":%.3f,"
                "\"goal_median_ms\":%.1f,\"goal_met\":%s}\n",
                runs, median, p99, GoalMedianMs, median < GoalMedianMs ? "true" : "false");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const auto runs = ReadCountOption(application.arguments(), "runs", 100,
                                      "Latency from a result frame's last byte to the window, over N runs.");
    if (!runs)
        return 2;
    try {
        return Measure(*runs);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_latency: %s\n", error.what());
        return 1;
    }
}
