#pragma once

// Bytes on their way to the console, and the transmissions that are whole once every
// byte queued before their end has been written.

#include <cstdint>
#include <deque>
#include <vector>

#include "Apparatus.h"

class TOutgoingBytes {
public:
    bool Empty() const { return FPending.empty(); }

    void Queue(const std::vector<std::uint8_t>& bytes);

    // The transmission whose last byte was queued last.
    void CompleteWith(TSentFrame frame);

    // Writes what the non-blocking fd takes now. A failed write leaves the bytes queued:
    // a full buffer drains later, and a console that has gone shows at the next poll.
    void Write(int fd);

    // The transmissions written out whole since the last call.
    std::vector<TSentFrame> TakeWritten();

    // The line is gone and nothing queued will arrive. Returns the number of
    // transmissions that will never be whole.
    std::size_t Drop();

private:
    struct TAwaited {
        std::uint64_t End;
        TSentFrame Frame;
    };

    std::vector<std::uint8_t> FPending;
    std::uint64_t FWritten = 0;
    std::deque<TAwaited> FFrames;
};
