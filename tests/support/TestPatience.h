#pragma once

// How long a test waits for what must happen, in milliseconds. Only a hang runs out of
// it: under ThreadSanitizer a program runs many times slower, and on CI's two cores a
// second build may take both, so a step of milliseconds here may take seconds there.
// The waits end as soon as what they wait for has happened; how soon that is, the
// benchmarks (bench/) measure.
inline constexpr int Patience = 30000;
