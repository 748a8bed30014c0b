/*
 * Turns termination signals into an ordinary window close. The handler sends one byte through a
 * socket pair, the notifier on the other end wakes the event loop, and Close runs there. Pipe and
 * the handlers belong to the whole process, not to one object.
 */
#include "SignalCloser.h"

#include <QSocketNotifier>

#include "UnitForm.h"
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int Pipe[2] = {-1, -1};
constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int number)
{
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = write(Pipe[0], &byte, 1);
}

}  // namespace

TSignalCloser::TSignalCloser(TForm1* window) : FWindow(window)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pipe) != 0)
        return;
    FNotifier = new QSocketNotifier(Pipe[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSignalCloser::Close);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : Signals)
        sigaction(number, &action, nullptr);
}

TSignalCloser::~TSignalCloser()
{
    // The handlers go before the descriptors close, so OnSignal can't write to a closed end.
    for (int number : Signals)
        std::signal(number, SIG_DFL);
    for (int& end : Pipe) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

void TSignalCloser::Close()
{
    // Unless the byte is read, the notifier keeps firing.
    char byte = 0;
    [[maybe_unused]] const auto count = read(Pipe[1], &byte, 1);
    FWindow->CloseAtOnce();
}
