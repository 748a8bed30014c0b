#include "AnswerDeadline.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>
#include <sys/socket.h>

namespace {

// How soon a cancellation is seen: the flag knows nothing of the threads that wait on it.
constexpr std::chrono::milliseconds CancelSlice{50};

int Socket(const QSqlDatabase& database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // Qt names the type by libpq's typedef or by the struct behind it.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return -1;
    PGconn* const connection = *static_cast<PGconn* const*>(handle.constData());
    return connection ? PQsocket(connection) : -1;
}

}  // namespace

TAnswerDeadline::TAnswerDeadline(const QSqlDatabase& database, std::chrono::milliseconds limit,
                                 const std::atomic<bool>& cancelled)
    : FLimit(limit), FCancelled(cancelled)
{
    const int socket = Socket(database);
    if (socket >= 0)
        FWatch = std::thread([this, socket] { Watch(socket); });
}

TAnswerDeadline::~TAnswerDeadline()
{
    Stop();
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
            ::shutdown(socket, SHUT_RDWR);
            return;
        }
        if (FOver.wait_for(lock, std::min<std::chrono::steady_clock::duration>(CancelSlice, end - now),
                           [this] { return FDone; }))
            return;
    }
}
