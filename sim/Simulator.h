#pragma once

// The apparatus served on the master side of a pty, for the program and for tests
// that run it on a thread of their own:
//
//     TSimulator simulator(options, log);
//     std::thread serving([&] { simulator.Serve(masterFd, stop); });
//
// Serve puts the master in non-blocking mode and returns within about 50 ms of the
// stop flag being set. The slave side must be in raw mode (SetRawMode). While nobody
// has the slave open (the console closed the port) Serve waits quietly, and whatever
// the apparatus sends then is lost, as on a serial line. The counters and the last
// frame may be read from any thread while Serve runs.

#include <atomic>
#include <mutex>
#include <optional>
#include <ostream>

#include "Apparatus.h"
#include "SimOptions.h"

struct TSimCounters : TRunCounters {
    unsigned FramesSent = 0;  // transmissions written out whole
    unsigned FramesLost = 0;  // transmissions cut short because the console closed the port
    unsigned BytesReceived = 0;  // from the console, every byte read

    bool operator==(const TSimCounters&) const = default;
};

enum class TServeEnd {
    Stopped,  // the stop flag was set
    HungUp,   // the hang-up fault: the caller closes the master to drop the line
};

class TSimulator {
public:
    TSimulator(const TSimOptions& options, std::ostream& log);

    TServeEnd Serve(int masterFd, const std::atomic<bool>& stop);

    std::uint64_t Seed() const { return FApparatus.Seed(); }
    TSimCounters Counters() const;
    std::optional<TSentFrame> LastSent() const;

private:
    struct TLine;

    // Hands what the apparatus sends now to the line, or loses it while the port is closed.
    void TakeOutput(TLine& line, TSimClock::time_point now);
    // Follows the console opening and closing the port, reads and writes.
    void ServiceLine(TLine& line, short events);
    // Feeds the apparatus everything the console has sent; false once nobody has the
    // slave open. A reset or a START throws away what is queued and not yet written: the
    // apparatus has stopped sending it, and it must not reach a console that has
    // already sent its next command.
    bool ReceiveAvailable(TLine& line);
    void Publish(const TSentFrame& frame);
    void LoseFrames(std::size_t count);
    void ShareCounters();

    std::ostream& FLog;
    TApparatus FApparatus;

    mutable std::mutex FSharedMutex;
    TSimCounters FShared;
    unsigned FBytesReceived = 0;
    std::optional<TSentFrame> FLastSent;
};
