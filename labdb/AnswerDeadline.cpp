#include "AnswerDeadline.h"

#include <QSqlDatabase>
#include <libpq-fe.h>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include "LibpqConnection.h"

namespace {

// How soon a cancellation is seen: the flag knows nothing of the threads that wait on it.
constexpr std::chrono::milliseconds CancelSlice{50};

// Ends every wait on the socket at once, with a failure; the descriptor stays the
// connection's to close. (libpq hands Winsock's SOCKET over as an int too.)
void Shut(int socket)
{
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(socket), SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
}

}  // namespace

TAnswerDeadline::TAnswerDeadline(const QSqlDatabase& database, std::chrono::milliseconds limit,
                                 const std::atomic<bool>& cancelled, const std::atomic<bool>& withdrawn)
    : FLimit(limit), FCancelled(cancelled), FWithdrawn(withdrawn)
{
    PGconn* const connection = LibpqConnection(database);
    const int socket = connection ? PQsocket(connection) : -1;
    if (socket < 0)
        return;
    FCancel = PQgetCancel(connection);
    FWatch = std::thread([this, socket] { Watch(socket); });
}

TAnswerDeadline::~TAnswerDeadline()
{
    Stop();
    if (FCancel)
        PQfreeCancel(FCancel);
}

void TAnswerDeadline::Stop()
{
    {
        const std::lock_guard done(FMutex);
        FDone = true;
    }
    FOver.notify_all();
    if (FWatch.joinable())
        FWatch.join();
}

TAnswerDeadline::TCut TAnswerDeadline::Cut() const
{
    const std::lock_guard reading(FMutex);
    return FCut;
}

void TAnswerDeadline::Watch(int socket)
{
    const auto end = std::chrono::steady_clock::now() + FLimit;
    std::unique_lock lock(FMutex);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (FCancelled || now >= end) {
            FCut = FCancelled ? TCut::Cancelled : TCut::Silence;
            // Under the lock: the connection, and with it the descriptor, outlives it.
            Shut(socket);
            return;
        }
        if (FWithdrawn && !FCancelSent) {
            FCut = TCut::Withdrawn;
            FCancelSent = true;
            lock.unlock();
            CancelOnServer();
            lock.lock();
            continue;
        }
        if (FOver.wait_for(lock, std::min<std::chrono::steady_clock::duration>(CancelSlice, end - now),
                           [this] { return FDone; }))
            return;
    }
}

void TAnswerDeadline::CancelOnServer()
{
    char problem[256];
    // A failed request changes nothing: the statement then ends as it would have.
    if (FCancel)
        PQcancel(FCancel, problem, sizeof problem);
}
