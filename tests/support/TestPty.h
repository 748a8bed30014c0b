#pragma once

// A real pseudo-terminal for serial tests: the test plays the apparatus on the master
// side, the code under test opens the slave by its path. Every wait is bounded.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestPatience.h"

class TestPty {
public:
    TestPty()
    {
        int slave = -1;
        if (openpty(&FMaster, &slave, nullptr, nullptr, nullptr) != 0)
            return;
        char name[128] = {};
        if (ptsname_r(FMaster, name, sizeof name) == 0)
            FSlavePath = name;
        // Only the port under test holds the slave, so that closing it really closes the line.
        close(slave);
    }
    ~TestPty() { CloseMaster(); }
    TestPty(const TestPty&) = delete;
    TestPty& operator=(const TestPty&) = delete;

    bool IsValid() const { return FMaster >= 0 && !FSlavePath.empty(); }
    const std::string& SlavePath() const { return FSlavePath; }

    void CloseMaster()
    {
        if (FMaster >= 0)
            close(FMaster);
        FMaster = -1;
    }

    bool Write(const std::vector<std::uint8_t>& bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = write(FMaster, bytes.data() + done, bytes.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            done += static_cast<std::size_t>(count);
        }
        return true;
    }

    // Whatever arrives until `count` bytes are there or nothing comes for `timeoutMs`.
    std::vector<std::uint8_t> Read(std::size_t count, int timeoutMs = Patience) const
    {
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[512];
        while (bytes.size() < count) {
            pollfd watch{FMaster, POLLIN, 0};
            if (poll(&watch, 1, timeoutMs) <= 0 || !(watch.revents & POLLIN))
                break;
            const ssize_t got = read(FMaster, chunk, std::min(sizeof chunk, count - bytes.size()));
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }

private:
    int FMaster = -1;
    std::string FSlavePath;
};

inline std::vector<std::uint8_t> EveryByteValue()
{
    std::vector<std::uint8_t> bytes(256);
    for (int value = 0; value < 256; ++value)
        bytes[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(value);
    return bytes;
}
