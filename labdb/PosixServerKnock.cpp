/*
 * Looks up a host name and tries a non-blocking TCP connection to each of its addresses in turn,
 * telling the result as a knock outcome. KnockOn holds the address list while it goes through it,
 * Knock opens and closes one socket per address, and Outcome translates the error number an
 * attempt ended with. The cancelled flag is read between short polls of a pending connection.
 */
#include "ServerKnock.h"

#include <QElapsedTimer>
#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The longest single poll, and so about how long a cancel goes unnoticed while a connection is
// pending. The clock is read only between polls: with timeoutMs 250 they end near 100, 200 and 300
// ms.
constexpr int SliceMs = 100;

class TAddresses {
public:
    explicit TAddresses(addrinfo* list) : FList(list) {}
    ~TAddresses() { freeaddrinfo(FList); }
    TAddresses(const TAddresses&) = delete;
    TAddresses& operator=(const TAddresses&) = delete;
    addrinfo* First() const { return FList; }

private:
    addrinfo* FList;
};

class TSocket {
public:
    explicit TSocket(int descriptor) : FDescriptor(descriptor) {}
    ~TSocket()
    {
        if (FDescriptor >= 0)
            ::close(FDescriptor);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    int Descriptor() const { return FDescriptor; }

private:
    int FDescriptor;
};

TKnock Outcome(int error)
{
    switch (error) {
    case 0: return {TKnockOutcome::Connected};
    case ECONNREFUSED: return {TKnockOutcome::Refused};
    case ETIMEDOUT: return {TKnockOutcome::TimedOut};
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN: return {TKnockOutcome::Unreachable};
    default: return {TKnockOutcome::Failed, error};
    }
}

// One attempt at the address.
TKnock Knock(const addrinfo& address, int timeoutMs, const std::atomic<bool>& cancelled)
{
    TSocket socket(
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
    if (socket.Descriptor() < 0)
        return Outcome(errno);
    if (::connect(socket.Descriptor(), address.ai_addr, address.ai_addrlen) == 0)
        return Outcome(0);
    // EINPROGRESS means the attempt goes on in the background; any other error is already its
    // result.
    if (errno != EINPROGRESS)
        return Outcome(errno);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (cancelled)
            return {TKnockOutcome::Cancelled};
        pollfd descriptor{socket.Descriptor(), POLLOUT, 0};
        const int ready = ::poll(&descriptor, 1, SliceMs);
        // A signal that interrupts the poll says nothing about the connection, so the loop polls
        // again.
        if (ready < 0 && errno != EINTR)
            return Outcome(errno);
        if (ready > 0) {
            // Ready means that the attempt has ended, not that it succeeded: SO_ERROR tells which,
            // with 0 for a connection made.
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(socket.Descriptor(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                return Outcome(errno);
            return Outcome(error);
        }
    }
    return Outcome(ETIMEDOUT);
}

}  // namespace

TKnock KnockOn(const QString& host, int port, int timeoutMs, const std::atomic<bool>& cancelled)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int resolved = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &list);
    if (resolved != 0)
        return {resolved == EAI_AGAIN ? TKnockOutcome::NameServerSilent : TKnockOutcome::Unresolved};
    const TAddresses addresses(list);
    TKnock first;
    for (const addrinfo* address = addresses.First(); address; address = address->ai_next) {
        const TKnock knock = Knock(*address, timeoutMs, cancelled);
        if (knock.Outcome == TKnockOutcome::Connected || knock.Outcome == TKnockOutcome::Cancelled)
            return knock;
        // When no address connects, the first one's failure is reported: refused on the first and
        // unreachable on the second gives Refused.
        if (address == addresses.First())
            first = knock;
    }
    return first;
}
