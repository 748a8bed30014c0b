#pragma once

// How long a test waits for what must happen, in milliseconds. Only a hang runs out of
// it: on CI's two cores a second build may take both, and under the sanitizers a program
// runs several times slower still, so a step of milliseconds here may take many seconds
// there (under ThreadSanitizer on two crowded cores a console's first state reached the
// board after 8 s, and a console window's own station after 45 s). The waits end as soon
// as what they wait for has happened; how soon that is, the benchmarks (bench/) measure.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int Patience = 90000;
#else
inline constexpr int Patience = 30000;
#endif
