#include "PosixPort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// 9600 baud, 8 data bits, no parity, 1 stop bit, and nothing between the wire and the
// program: the driver's usual defaults would turn CR into LF, treat XON/XOFF as flow
// control, echo, and hold bytes back for line editing. Hardware flow control (CRTSCTS)
// and the modem-hang-up setting stay as the driver has them.
void SetRawLine(int fd)
{
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return;
    line.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR |
                                           ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL);
    line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    line.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    cfsetispeed(&line, B9600);
    cfsetospeed(&line, B9600);
    // As on the original platform, a port that opened counts as open even if the driver
    // refuses a setting.
    tcsetattr(fd, TCSANOW, &line);
}

std::optional<TOpenFailure> Refuse(int fd, int error, const std::string& device)
{
    close(fd);
    return ClassifyOpenError(error, device);
}

}  // namespace

TPosixPort::~TPosixPort()
{
    Close();
}

std::optional<TOpenFailure> TPosixPort::Open(const std::string& device)
{
    Close();

    // Non-blocking so that a modem line waiting for carrier can't hang the open.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ClassifyOpenError(errno, device);

    // The lock comes before TIOCEXCL: a port that another program holds must be left
    // exactly as that program set it. The lock also stands when TIOCEXCL doesn't, for
    // a privileged user whom the kernel lets past an exclusive line.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return Refuse(fd, errno, device);
    if (ioctl(fd, TIOCEXCL) != 0)
        return Refuse(fd, errno, device);

    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ioctl(fd, TIOCNXCL);
        return Refuse(fd, error, device);
    }

    SetRawLine(fd);
    // What the line delivered before the console took it belongs to nobody's run.
    tcflush(fd, TCIFLUSH);
    FFd.store(fd);
    return std::nullopt;
}

void TPosixPort::Close()
{
    const int fd = FFd.exchange(-1);
    if (fd < 0)
        return;
    // A pseudo-terminal outlives its slave's descriptors while the master is open, and
    // the exclusive flag with it: left set, it would refuse this program's next open.
    ioctl(fd, TIOCNXCL);
    close(fd);
}

bool TPosixPort::IsOpen() const
{
    return FFd.load() >= 0;
}

int TPosixPort::Fd() const
{
    return FFd.load();
}

std::optional<std::size_t> TPosixPort::BytesWaiting() const
{
    int waiting = 0;
    if (ioctl(FFd.load(), TIOCINQ, &waiting) != 0 || waiting < 0)
        return std::nullopt;
    return static_cast<std::size_t>(waiting);
}

std::optional<std::size_t> TPosixPort::Read(std::span<std::uint8_t> buffer) const
{
    if (buffer.empty())
        return 0;
    ssize_t count = 0;
    do
        count = read(FFd.load(), buffer.data(), buffer.size());
    while (count < 0 && errno == EINTR);
    // With at least one byte required per read, an end of file means a hang-up.
    if (count <= 0)
        return std::nullopt;
    return static_cast<std::size_t>(count);
}

bool TPosixPort::WriteByte(std::uint8_t byte) const
{
    ssize_t count = 0;
    do
        count = write(FFd.load(), &byte, 1);
    while (count < 0 && errno == EINTR);
    return count == 1;
}

void TPosixPort::DiscardInput() const
{
    tcflush(FFd.load(), TCIFLUSH);
}

TWaitResult TPosixPort::WaitReadable(int timeoutMs, int wakeFd) const
{
    pollfd watch[2] = {{FFd.load(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int ready = 0;
    do
        ready = poll(watch, wakeFd >= 0 ? 2 : 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return TWaitResult::Timeout;
    if (watch[1].revents & POLLIN)
        return TWaitResult::Woken;
    // A hung-up line may still hold bytes that arrived before the hang-up; they are
    // delivered first. A line whose queue can't even be queried is gone for good.
    if (watch[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        const auto waiting = BytesWaiting();
        if (!waiting || *waiting == 0)
            return TWaitResult::HungUp;
    }
    return TWaitResult::Readable;
}
