#pragma once

// The console's end of a pty: open, write and read with bounded waits.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "PseudoTerminal.h"
#include "TestPatience.h"

// Opens the slave by its path as the console does; -1 on failure.
inline int OpenConsoleSide(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        SetRawMode(fd);
    return fd;
}

inline bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Reads until `count` bytes have come, the line is gone or `limit` is over.
inline std::vector<std::uint8_t> ReadBytes(int fd, std::size_t count,
                                           std::chrono::milliseconds limit = std::chrono::milliseconds{Patience})
{
    using TClock = std::chrono::steady_clock;
    const auto end = TClock::now() + limit;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - TClock::now());
        if (left.count() <= 0)
            break;
        pollfd slave{fd, POLLIN, 0};
        if (::poll(&slave, 1, static_cast<int>(left.count())) <= 0)
            break;
        std::uint8_t buffer[512];
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}
