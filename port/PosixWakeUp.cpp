/*
 * Wakes a poll through an eventfd counter that Signal raises and Clear resets.
 */
#include "PosixWakeUp.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

TWakeUp::TWakeUp() : FFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TWakeUp::~TWakeUp()
{
    if (FFd >= 0)
        close(FFd);
}

void TWakeUp::Signal() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(FFd, &one, sizeof one);
}

void TWakeUp::Clear() const
{
    // One read zeroes the counter: three signals need one Clear.
    std::uint64_t count = 0;
    [[maybe_unused]] const auto drained = read(FFd, &count, sizeof count);
}
