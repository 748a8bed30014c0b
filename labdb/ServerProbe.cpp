#include "ServerProbe.h"

#include <QElapsedTimer>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LabDbError.h"

namespace {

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

QString Cancelled()
{
    return "przerwano łączenie";
}

QString Unresolved(const QString& host, int code)
{
    if (code == EAI_AGAIN)
        return QString("nie można teraz sprawdzić nazwy serwera „%1”: serwer nazw (DNS) nie odpowiada").arg(host);
    return QString("nieznany serwer „%1”: nie ma komputera o tej nazwie").arg(host);
}

QString Unreachable(const QString& host, int port, int error)
{
    switch (error) {
    case ECONNREFUSED:
        return QString("serwer %1 odrzucił połączenie na porcie %2: PostgreSQL tam nie działa albo nie przyjmuje "
                       "połączeń z sieci (listen_addresses)")
            .arg(host)
            .arg(port);
    case ETIMEDOUT:
        return QString("serwer %1 nie odpowiada na porcie %2 (upłynął czas oczekiwania; komputer wyłączony "
                       "albo zapora sieciowa)")
            .arg(host)
            .arg(port);
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
        return QString("serwer %1 jest nieosiągalny: brak połączenia z siecią, w której jest").arg(host);
    default:
        return QString("nie można połączyć się z serwerem %1 na porcie %2 (błąd systemu %3)")
            .arg(host)
            .arg(port)
            .arg(error);
    }
}

// 0 when connected, else the errno of the attempt.
int Knock(const addrinfo& address, int timeoutMs, const std::atomic<bool>& cancelled)
{
    TSocket socket(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol));
    if (socket.Descriptor() < 0)
        return errno;
    if (::connect(socket.Descriptor(), address.ai_addr, address.ai_addrlen) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (cancelled)
            throw TLabDbError(Cancelled());
        pollfd descriptor{socket.Descriptor(), POLLOUT, 0};
        const int ready = ::poll(&descriptor, 1, SliceMs);
        if (ready < 0 && errno != EINTR)
            return errno;
        if (ready > 0) {
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(socket.Descriptor(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                return errno;
            return error;
        }
    }
    return ETIMEDOUT;
}

}  // namespace

void ProbeServer(const QString& host, int port, int timeoutMs, const std::atomic<bool>& cancelled)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int resolved = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &list);
    if (resolved != 0)
        throw TLabDbError(Unresolved(host, resolved));
    const TAddresses addresses(list);
    int firstError = 0;
    for (const addrinfo* address = addresses.First(); address; address = address->ai_next) {
        const int error = Knock(*address, timeoutMs, cancelled);
        if (error == 0)
            return;
        if (!firstError)
            firstError = error;
    }
    throw TLabDbError(Unreachable(host, port, firstError));
}
