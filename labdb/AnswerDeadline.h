#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QSqlDatabase;

// Bounds the waits for a PostgreSQL server's answers on an open QPSQL connection while
// it lives. libpq waits for an answer as long as the network stays silent, and neither
// keepalives nor the server's statement_timeout end that wait when something on the way
// (a stalled router, a frozen proxy) still acknowledges the bytes: so once the limit
// passes, or soon after cancelled becomes true, the connection's socket is shut from a
// thread of its own, libpq's wait ends at once with a failure, and the connection is
// done with. A cancel request would not help: it travels the same silent way.
class TAnswerDeadline {
public:
    enum class TCut { None, Silence, Cancelled };

    TAnswerDeadline(const QSqlDatabase& database, std::chrono::milliseconds limit,
                    const std::atomic<bool>& cancelled);
    ~TAnswerDeadline();
    // Ends the watch: after it the socket is never touched again, so the connection may
    // be closed.
    void Stop();
    TAnswerDeadline(const TAnswerDeadline&) = delete;
    TAnswerDeadline& operator=(const TAnswerDeadline&) = delete;

    // Whether, and why, the connection was cut.
    TCut Cut() const;
    std::chrono::milliseconds Limit() const { return FLimit; }

private:
    void Watch(int socket);

    const std::chrono::milliseconds FLimit;
    const std::atomic<bool>& FCancelled;
    mutable std::mutex FMutex;
    std::condition_variable FOver;
    bool FDone = false;
    TCut FCut = TCut::None;
    std::thread FWatch;
};
