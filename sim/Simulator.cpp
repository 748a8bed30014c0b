/*
 * Runs the apparatus against a pty master in one loop: a pass queues the output now due, polls,
 * follows the port opening or closing, reads and writes, then publishes the frames written whole.
 * The queue and the port's state live in a TLine local to Serve. Other threads get the counters
 * and the last frame as copies made under FSharedMutex; the log is written outside that lock.
 */
#include "Simulator.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "OutgoingBytes.h"
#include "PseudoTerminal.h"

namespace {

// The stop flag is looked at least this often.
constexpr std::chrono::milliseconds MaxWait{50};

// Closing a pty master throws away what its slave has not read yet, so the line drops
// only after the console has had time to read the half frame. Real time at any speed-up:
// the console's reader runs in real time.
constexpr std::chrono::milliseconds HangUpDelay{100};

// ReceiveAvailable reads until EAGAIN, so on a blocking descriptor its last read would hang the
// loop.
void SetNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        throw std::system_error(errno, std::generic_category(), "fcntl on the pty master");
}

std::chrono::milliseconds WaitUntil(std::optional<TSimClock::time_point> deadline, TSimClock::time_point now)
{
    if (!deadline)
        return MaxWait;
    if (*deadline <= now)
        return std::chrono::milliseconds{0};
    // Rounded up: 0.3 ms left waits 1 ms, where truncation to 0 would poll in a busy loop until
    // the deadline.
    return std::min(MaxWait, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
}

}  // namespace

// What Serve knows of the line between two polls.
struct TSimulator::TLine {
    explicit TLine(int fd) : Fd(fd) {}

    int Fd;
    TOutgoingBytes Outgoing;
    bool Listening = false;         // the console has the slave open
    bool TransmissionLost = false;  // part of the current run's transmission went nowhere
    unsigned RunsStarted = 0;
    bool HangUp = false;
    std::optional<TSimClock::time_point> DropAt;  // once the hang-up's bytes are out
};

TSimulator::TSimulator(const TSimOptions& options, std::ostream& log) : FLog(log), FApparatus(options, log) {}

TServeEnd TSimulator::Serve(int masterFd, const std::atomic<bool>& stop)
{
    SetNonBlocking(masterFd);
    TLine line(masterFd);
    line.RunsStarted = FApparatus.Counters().RunsStarted;

    while (!stop.load()) {
        const auto now = TSimClock::now();
        TakeOutput(line, now);
        // The deadline is set once, on the first pass that finds the queue empty: bytes gone at
        // 2.00 s mean a drop at 2.10 s.
        if (line.HangUp && line.Outgoing.Empty() && !line.DropAt)
            line.DropAt = now + HangUpDelay;
        if (line.DropAt && now >= *line.DropAt) {
            // This return skips the update at the end of the loop, and TakeOutput may have changed
            // the counters.
            ShareCounters();
            return TServeEnd::HungUp;
        }

        const auto wait = WaitUntil(line.DropAt ? line.DropAt : FApparatus.NextDeadline(), now);
        // POLLOUT is asked for only with bytes pending, since a writable master would otherwise
        // end the wait at once.
        pollfd master{masterFd, static_cast<short>(POLLIN | (line.Outgoing.Empty() ? 0 : POLLOUT)), 0};
        if (::poll(&master, 1, static_cast<int>(wait.count())) < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "poll on the pty master");
        }
        ServiceLine(line, master.revents);
        if (!line.Listening)
            std::this_thread::sleep_for(wait);  // poll does not wait while no slave is open

        for (const auto& frame : line.Outgoing.TakeWritten())
            Publish(frame);
        ShareCounters();
    }
    return TServeEnd::Stopped;
}

void TSimulator::TakeOutput(TLine& line, TSimClock::time_point now)
{
    auto output = FApparatus.Advance(now);
    // The loss mark belongs to one run, so a new run clears it before this output is judged.
    if (FApparatus.Counters().RunsStarted != line.RunsStarted) {
        line.RunsStarted = FApparatus.Counters().RunsStarted;
        line.TransmissionLost = false;
    }

    if (line.Listening)
        line.Outgoing.Queue(output.Bytes);
    else
        line.TransmissionLost = line.TransmissionLost || !output.Bytes.empty();
    // Follows Queue, because CompleteWith takes the current end of the queue as the frame's end. A
    // frame with an earlier part lost counts as lost even if the port is open again.
    if (output.Completed) {
        if (line.TransmissionLost)
            LoseFrames(1);
        else
            line.Outgoing.CompleteWith(std::move(*output.Completed));
    }
    line.HangUp = line.HangUp || output.HangUp;
}

void TSimulator::ServiceLine(TLine& line, short events)
{
    // A pty master polls POLLHUP at once, and reads EIO, while no slave is open.
    bool closed = (events & (POLLHUP | POLLERR)) != 0;
    if (!closed && !line.Listening) {
        line.Listening = true;
        FLog << "-- the console opened the port" << std::endl;
    }
    // Read even after a hang-up event, so that bytes sent just before closing still reach the
    // apparatus.
    if (events & POLLIN)
        closed = !ReceiveAvailable(line) || closed;

    if (!closed) {
        if (events & POLLOUT)
            line.Outgoing.Write(line.Fd);
        return;
    }
    if (!line.Listening)
        return;
    line.Listening = false;
    FLog << "-- the console closed the port" << std::endl;
    // Must precede Drop, which empties the queue: the rest of this run's transmission is then
    // incomplete even if the port reopens.
    line.TransmissionLost = line.TransmissionLost || !line.Outgoing.Empty();
    LoseFrames(line.Outgoing.Drop());
    DiscardUnreadInput(line.Fd);
}

bool TSimulator::ReceiveAvailable(TLine& line)
{
    std::uint8_t buffer[256];
    for (;;) {
        const ssize_t count = ::read(line.Fd, buffer, sizeof buffer);
        if (count > 0) {
            const auto now = TSimClock::now();
            for (ssize_t i = 0; i < count; ++i) {
                if (FApparatus.Receive(buffer[i], now) && !line.Outgoing.Empty()) {
                    FLog << "-- the rest of the transmission not sent" << std::endl;
                    line.Outgoing.Drop();
                }
            }
            FBytesReceived += static_cast<unsigned>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // An empty but open line gives EAGAIN; end of file or another error, such as EIO, counts
        // as closed.
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void TSimulator::Publish(const TSentFrame& frame)
{
    FLog << "-- frame sent" << std::endl;
    const std::lock_guard lock{FSharedMutex};
    ++FShared.FramesSent;
    FLastSent = frame;
}

void TSimulator::LoseFrames(std::size_t count)
{
    if (count == 0)
        return;
    FLog << "-- frame lost: the console closed the port while it was sent" << std::endl;
    const std::lock_guard lock{FSharedMutex};
    FShared.FramesLost += static_cast<unsigned>(count);
}

void TSimulator::ShareCounters()
{
    const std::lock_guard lock{FSharedMutex};
    // Assigns the base part alone, so FramesSent and FramesLost, which are counted directly in
    // FShared, survive.
    static_cast<TRunCounters&>(FShared) = FApparatus.Counters();
    FShared.BytesReceived = FBytesReceived;
}

TSimCounters TSimulator::Counters() const
{
    const std::lock_guard lock{FSharedMutex};
    return FShared;
}

std::optional<TSentFrame> TSimulator::LastSent() const
{
    const std::lock_guard lock{FSharedMutex};
    return FLastSent;
}
