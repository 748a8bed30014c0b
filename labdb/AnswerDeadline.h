#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QSqlDatabase;
struct pg_cancel;

// Bounds the waits for a PostgreSQL server's answers on an open QPSQL connection while
// it lives. libpq waits for an answer as long as the network stays silent, and neither
// keepalives nor the server's statement_timeout end that wait when something on the way
// (a stalled router, a frozen proxy) still acknowledges the bytes: so once the limit
// passes, or soon after cancelled becomes true, the connection's socket is shut from a
// thread of its own, libpq's wait ends at once with a failure, and the connection is
// done with. A cancel request would not help: it travels the same silent way.
//
// A call whose answer nobody wants any more (withdrawn: a newer one asks instead) is
// cancelled on the server, so that the server stops working for it, and its wait ends
// with the server's answer to the cancel.
class TAnswerDeadline {
public:
    enum class TCut { None, Silence, Cancelled, Withdrawn };

    TAnswerDeadline(const QSqlDatabase& database, std::chrono::milliseconds limit, const std::atomic<bool>& cancelled,
                    const std::atomic<bool>& withdrawn);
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
    // Asks the server to stop the statement under way: a new short connection to it,
    // made on the watch's thread, so the caller's wait goes on until the server answers.
    void CancelOnServer();

    const std::chrono::milliseconds FLimit;
    const std::atomic<bool>& FCancelled;
    const std::atomic<bool>& FWithdrawn;
    // libpq's cancel request of the connection; null where there is none.
    pg_cancel* FCancel = nullptr;
    bool FCancelSent = false;
    mutable std::mutex FMutex;
    std::condition_variable FOver;
    bool FDone = false;
    TCut FCut = TCut::None;
    std::thread FWatch;
};
