#pragma once

#include <QString>
#include <span>
#include <vector>

#include "Correction.h"
#include "ForwardedRun.h"

// The local journal's runs that a laboratory database has not acknowledged yet, oldest
// first, and their acknowledgement. Works on the journal file through a connection of
// its own, on the thread that made it; it never creates or migrates the journal, which
// belongs to the window: a journal that does not exist yet or has not been brought up
// to date has nothing waiting. Failures throw TJournalError.
class TForwardQueue {
public:
    TForwardQueue(const QString& journalPath, const QString& target);
    ~TForwardQueue();
    TForwardQueue(const TForwardQueue&) = delete;
    TForwardQueue& operator=(const TForwardQueue&) = delete;

    qint64 WaitingCount();
    // At most limit runs, oldest first.
    std::vector<TForwardedRun> Next(int limit);
    void Acknowledge(std::span<const TForwardedRun> runs);
    // At most limit corrections not acknowledged yet, of runs that were, oldest first.
    std::vector<TCorrection> NextCorrections(int limit);
    void AcknowledgeCorrections(std::span<const TCorrection> corrections);
    // Lets the file go; the next call opens it again, so a journal that was set aside
    // and started anew is followed.
    void Close();

private:
    bool Open();
    void Acknowledge(const QString& table, const QString& column, const std::vector<qint64>& numbers);

    QString FPath;
    QString FTarget;
    QString FConnection;
};
