#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "AnswerDeadline.h"
#include "Correction.h"
#include "ForwardedRun.h"
#include "JournalRun.h"
#include "LabAddress.h"
#include "LabHistory.h"
#include "LabHistoryQuery.h"
#include "LabRunKey.h"

class QSqlDatabase;
class QSqlError;

// A connection to the laboratory's PostgreSQL database through Qt's QPSQL driver, on
// the thread that made it (Qt SQL's connections belong to one thread). Opening creates
// the schema when it is missing and migrates it by version. Every failure throws
// TLabDbError with the reason in Polish; the connection is then closed, and the next
// call opens it again. No call waits for the server's answers much longer than the
// answer limit: the server gives up a statement after it, and the connection is cut a
// little later when no answer comes at all.
class TLabDatabase {
public:
    static inline const std::atomic<bool> NeverCancelled{false};
    static constexpr std::chrono::milliseconds DefaultAnswerLimit{20000};
    // The history counts the runs that match up to this many: counting all of a
    // million runs takes longer than reading a page.
    static constexpr qint64 CountLimit = 10000;

    // Qt looks its SQL drivers up the first time one is asked for, under a lock of its own
    // that ThreadSanitizer cannot see. Asked on the thread that starts the threads that
    // use the database, before it starts them, they share what it found.
    static void FindDriver();

    explicit TLabDatabase(const TLabAddress& address, std::chrono::milliseconds answerLimit = DefaultAnswerLimit);
    ~TLabDatabase();
    TLabDatabase(const TLabDatabase&) = delete;
    TLabDatabase& operator=(const TLabDatabase&) = delete;

    const TLabAddress& Address() const { return FAddress; }
    bool IsOpen() const { return !FConnection.isEmpty(); }
    // The TLS protocol of the last connection made ("TLSv1.3"), empty when it was not
    // encrypted or none was made.
    QString Tls() const { return FTls.value_or(QString()); }
    // The runs travel the network in the clear: over TCP without TLS, as the last
    // connection was made, or, before one is, as the address asks.
    bool Unencrypted() const;

    // Whether opening brings the schema up to date (creating it in a new database), or
    // takes it as it is: a reader whose role may not read schema_version.
    enum class TSchemaUse { Migrate, AsItIs };

    // Does nothing when open. Every wait for the server, in this call and in the later
    // ones on this connection, ends soon after cancelled becomes true; cancelled
    // outlives the connection.
    void Open(const std::atomic<bool>& cancelled = NeverCancelled, TSchemaUse schema = TSchemaUse::Migrate);
    void Close();
    // Once withdrawn becomes true nobody wants the answers: the statement under way is
    // cancelled on the server, and it and the calls after it throw. withdrawn outlives
    // the connection.
    void WithdrawWhen(const std::atomic<bool>& withdrawn) { FWithdrawn = &withdrawn; }

    // Runs work with the open connection, its waits for the server bounded as every
    // call's are; a TSqlFailure it throws closes the connection and comes out as
    // TLabDbError with the reason.
    void Use(const std::function<void(const QSqlDatabase&)>& work);

    // Notifications: LISTEN on a channel; the socket that becomes readable when the
    // server sends one; and the payloads that came on this connection since the last
    // call, read without waiting. A connection found broken is closed and throws.
    void Listen(const QString& channel);
    int Socket() const;
    QStringList TakeNotifications();

    int SchemaVersion();
    // "15.4".
    QString ServerVersion();

    // Stores a station's runs in one transaction, oldest first. A run the database has
    // under the same station and number is left as it is, so a run sent twice is kept
    // once; if that run is another one (the same name given to two stations, or a
    // journal started anew) nothing is stored and the reason is thrown.
    void Store(const QString& station, std::span<const TForwardedRun> runs);

    // Stores a station's corrections of runs it stored before, in one transaction, oldest
    // first; each changes the run's current subject code or note. One stored before is
    // left as it is.
    void StoreCorrections(const QString& station, std::span<const TCorrection> corrections);

    QStringList Stations();
    // A page of the runs that match, and how many match.
    TLabHistory History(const TLabHistoryFilter& filter, const TLabHistoryPage& page);
    // Up to how many runs a subject part's codes may have for History to find them
    // through the codes (ThroughCodesUpTo); beyond, it searches the runs in order.
    void SetThroughCodesUpTo(qint64 runs) { FThroughCodesUpTo = runs; }
    // The runs asked for, in that order, each with its newest scoring; those the database
    // does not have are left out.
    std::vector<TJournalRun> Load(std::span<const TLabRunKey> keys);

    // Work of the database's companions (norm sets, scorings) on its connection: a failed
    // statement ends as every call's does, the connection closed and the reason thrown.
    void Work(const std::function<void(const QSqlDatabase&)>& work);

private:
    void Connect(const std::atomic<bool>& cancelled);
    void ThrowIfWithdrawn() const;
    void Migrate();
    void RequireOpen() const;
    QSqlDatabase Connection() const;
    // Bounds the waits of the call under way for the server's answers.
    TAnswerDeadline Watch() const;
    [[noreturn]] void Fail(const QSqlError& error, TAnswerDeadline& deadline);

    TLabAddress FAddress;
    const std::chrono::milliseconds FAnswerLimit;
    const std::atomic<bool>* FCancelled = &NeverCancelled;
    const std::atomic<bool>* FWithdrawn = &NeverCancelled;
    qint64 FThroughCodesUpTo;
    QString FConnection;
    std::optional<QString> FTls;
};
