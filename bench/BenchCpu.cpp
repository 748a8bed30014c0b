/*
 * Takes the difference of two getrusage readings, user plus system time, around a run of the event
 * loop, and sets it against the steady clock.
 */
#include "BenchCpu.h"

#include <chrono>
#include <sys/resource.h>

#include "BenchConsole.h"

namespace {

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

TCpuLoad MeasureEventLoop(int seconds)
{
    const auto wallStart = TBenchClock::now();
    const double processStart = CpuSeconds(RUSAGE_SELF);
    // RUSAGE_THREAD covers the calling thread alone, so the call belongs on the user-interface
    // thread.
    const double uiStart = CpuSeconds(RUSAGE_THREAD);
    RunEventLoop(seconds * 1000);
    TCpuLoad load;
    load.UiThreadMs = (CpuSeconds(RUSAGE_THREAD) - uiStart) * 1e3;
    load.ProcessMs = (CpuSeconds(RUSAGE_SELF) - processStart) * 1e3;
    load.Seconds = std::chrono::duration<double>(TBenchClock::now() - wallStart).count();
    return load;
}
