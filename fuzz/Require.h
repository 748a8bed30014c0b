#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property ends the run with a crash, so libFuzzer keeps the input as a
// reproducer; the message says which property it was.
inline void Require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property violated: %s\n", property);
    std::abort();
}
