/*
 * Creates a pty and keeps its master open for the object's lifetime; the slave is opened only
 * briefly, to set raw mode or flush unread input. Failed calls throw through Fail, which reads
 * errno, while DiscardUnreadInput gives up silently.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd() { if (FFd >= 0) ::close(FFd); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    int Release() { const int fd = FFd; FFd = -1; return fd; }

private:
    int FFd;
};

}  // namespace

void SetRawMode(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        Fail("tcgetattr");
    ::cfmakeraw(&settings);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        Fail("tcsetattr");
}

std::string SlavePath(int masterFd)
{
    char path[128];
    if (const int error = ::ptsname_r(masterFd, path, sizeof path); error != 0) {
        // ptsname_r returns its error code, and Fail takes the code from errno.
        errno = error;
        Fail("ptsname_r");
    }
    return path;
}

void DiscardUnreadInput(int masterFd)
{
    char path[128];
    if (::ptsname_r(masterFd, path, sizeof path) != 0)
        return;
    // What the master writes is the slave's input, so the flush goes through the slave.
    const TFd slave{::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)};
    if (slave.Get() >= 0)
        ::tcflush(slave.Get(), TCIFLUSH);
}

TPseudoTerminal::TPseudoTerminal()
{
    TFd master{::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)};
    if (master.Get() < 0)
        Fail("posix_openpt");
    if (::grantpt(master.Get()) != 0)
        Fail("grantpt");
    if (::unlockpt(master.Get()) != 0)
        Fail("unlockpt");
    FPath = SlavePath(master.Get());

    const TFd slave{::open(FPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)};
    if (slave.Get() < 0)
        Fail("open of the pty slave");
    SetRawMode(slave.Get());
    // Released last: the destructor does not run when the constructor throws, so until here the
    // TFd must close the master.
    FMasterFd = master.Release();
}

TPseudoTerminal::~TPseudoTerminal()
{
    ::close(FMasterFd);
}
