#pragma once

// The CPU time a quiet process spends while its event loop runs, for the benchmarks of
// what a waiting console costs.

struct TCpuLoad {
    double Seconds = 0;       // wall-clock time measured
    double ProcessMs = 0;     // CPU time of every thread
    double UiThreadMs = 0;    // CPU time of the user-interface thread
    double Percent() const { return ProcessMs / 10.0 / Seconds; }  // of one core
};

// Runs the event loop for `seconds` and measures what it cost.
TCpuLoad MeasureEventLoop(int seconds);
