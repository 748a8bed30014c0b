/*
 * Tries whether a TCP connection to a host and port can be made, and tells how the attempt ended.
 * KnockOn starts Winsock, resolves the name and goes through the addresses in the resolver's
 * order, giving each to Knock until one connects or the caller cancels. Knock connects without
 * blocking and waits in short slices, so that the flag is looked at between them. Outcome turns
 * Winsock's error codes into the result, and small owners release the library, the address list
 * and the socket on every return.
 */
#include "ServerKnock.h"

#include <QElapsedTimer>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

constexpr int SliceMs = 100;

// Winsock is counted: each use starts and ends it, whoever else (Qt, libpq) uses it too.
class TWinsock {
public:
    TWinsock() { FStarted = ::WSAStartup(MAKEWORD(2, 2), &FData) == 0; }
    ~TWinsock()
    {
        if (FStarted)
            ::WSACleanup();
    }
    TWinsock(const TWinsock&) = delete;
    TWinsock& operator=(const TWinsock&) = delete;
    bool Started() const { return FStarted; }

private:
    WSADATA FData{};
    bool FStarted = false;
};

class TAddresses {
public:
    // Takes over the list from getaddrinfo and frees it as a whole; the entries First() leads to
    // live no longer than this object.
    explicit TAddresses(addrinfo* list) : FList(list) {}
    ~TAddresses() { ::freeaddrinfo(FList); }
    TAddresses(const TAddresses&) = delete;
    TAddresses& operator=(const TAddresses&) = delete;
    addrinfo* First() const { return FList; }

private:
    addrinfo* FList;
};

class TSocket {
public:
    explicit TSocket(SOCKET socket) : FSocket(socket) {}
    ~TSocket()
    {
        if (FSocket != INVALID_SOCKET)
            ::closesocket(FSocket);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    SOCKET Handle() const { return FSocket; }

private:
    SOCKET FSocket;
};

TKnock Outcome(int error)
{
    switch (error) {
    case 0: return {TKnockOutcome::Connected};
    case WSAECONNREFUSED: return {TKnockOutcome::Refused};
    case WSAETIMEDOUT: return {TKnockOutcome::TimedOut};
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH:
    case WSAENETDOWN: return {TKnockOutcome::Unreachable};
    // Only an error without a name of its own carries its code along.
    default: return {TKnockOutcome::Failed, error};
    }
}

// One attempt at the address. A connection that fails is reported in select's
// exception set, where WSAPoll of older Windows would not report it at all.
TKnock Knock(const addrinfo& address, int timeoutMs, const std::atomic<bool>& cancelled)
{
    TSocket socket(::socket(address.ai_family, address.ai_socktype, address.ai_protocol));
    if (socket.Handle() == INVALID_SOCKET)
        return Outcome(::WSAGetLastError());
    u_long nonBlocking = 1;
    if (::ioctlsocket(socket.Handle(), FIONBIO, &nonBlocking) != 0)
        return Outcome(::WSAGetLastError());
    if (::connect(socket.Handle(), address.ai_addr, int(address.ai_addrlen)) == 0)
        return Outcome(0);
    // A non-blocking connect normally ends here with WSAEWOULDBLOCK: the attempt goes on, and
    // select tells its end.
    if (::WSAGetLastError() != WSAEWOULDBLOCK)
        return Outcome(::WSAGetLastError());
    QElapsedTimer clock;
    clock.start();
    // The time is checked between slices, so the wait can run over by up to one: with 250 ms,
    // slices start at about 0, 100 and 200, and the last ends near 300. Cancelling takes effect
    // within about one slice too.
    while (clock.elapsed() < timeoutMs) {
        if (cancelled)
            return {TKnockOutcome::Cancelled};
        // select overwrites the sets, so they are filled anew for each slice.
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(socket.Handle(), &writable);
        FD_SET(socket.Handle(), &failed);
        timeval slice{0, SliceMs * 1000};
        const int ready = ::select(0, nullptr, &writable, &failed, &slice);
        if (ready == SOCKET_ERROR)
            return Outcome(::WSAGetLastError());
        if (ready > 0) {
            // Ready in either set means only that the attempt is over; SO_ERROR tells how, with 0
            // for connected.
            int error = 0;
            int size = sizeof error;
            if (::getsockopt(socket.Handle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
                return Outcome(::WSAGetLastError());
            return Outcome(error);
        }
    }
    return Outcome(WSAETIMEDOUT);
}

}  // namespace

TKnock KnockOn(const QString& host, int port, int timeoutMs, const std::atomic<bool>& cancelled)
{
    // Declared before the address list, so that it is destroyed after it: freeaddrinfo still needs
    // Winsock started.
    const TWinsock winsock;
    if (!winsock.Started())
        return {TKnockOutcome::Failed, ::WSAGetLastError()};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    const int resolved = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &list);
    if (resolved != 0)
        return {resolved == WSATRY_AGAIN ? TKnockOutcome::NameServerSilent : TKnockOutcome::Unresolved};
    const TAddresses addresses(list);
    TKnock first;
    for (const addrinfo* address = addresses.First(); address; address = address->ai_next) {
        // The timeout counts for each address: two silent ones at 3000 ms take about 6 s.
        const TKnock knock = Knock(*address, timeoutMs, cancelled);
        if (knock.Outcome == TKnockOutcome::Connected || knock.Outcome == TKnockOutcome::Cancelled)
            return knock;
        // When no address answers, the first one's failure is told, not the last one's.
        if (address == addresses.First())
            first = knock;
    }
    return first;
}
