#pragma once

#include <QSqlDatabase>
#include <QString>
#include <span>
#include <vector>

#include "Conclusion.h"
#include "Correction.h"
#include "ForwardedRun.h"
#include "LabAssessment.h"
#include "LabValidity.h"
#include "StoredNormSet.h"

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

    // At most limit conclusions of examinations not acknowledged yet, oldest first; none
    // from a journal that keeps none (one of a console before them). Their station is
    // the caller's to give.
    std::vector<TConclusion> NextConclusions(int limit);
    void AcknowledgeConclusions(std::span<const TConclusion> conclusions);

    // Whether the journal keeps norm sets and scorings (one of a console before them does
    // not).
    bool HasAssessment();
    // At most limit of the station's norm sets the database has neither taken nor
    // refused, oldest first.
    std::vector<TStoredNormSet> NextNormSets(int limit);
    void AcknowledgeNormSets(std::span<const TStoredNormSet> sets, std::span<const TRefusedNormSet> refused);
    // At most limit scorings not acknowledged yet, of runs that were, against sets that
    // were (or the laboratory's own norms), oldest first.
    std::vector<TForwardedScoring> NextScorings(int limit);
    void AcknowledgeScorings(std::span<const TForwardedScoring> scorings);
    // The sets the journal has, and copies of the laboratory's that it lacks, which count
    // as taken by the database they came from.
    std::vector<TNormSetKey> KnownNormSets();
    void AddNormSetCopies(std::vector<TStoredNormSet> sets);
    // At most limit runs' validity not acknowledged yet, of runs that were, oldest first;
    // none from a journal that does not judge runs.
    std::vector<TForwardedValidity> NextValidity(int limit);
    void AcknowledgeValidity(std::span<const TForwardedValidity> judged);
    // Lets the file go; the next call opens it again, so a journal that was set aside
    // and started anew is followed.
    void Close();

private:
    bool Open();
    bool HasTable(const QString& name);
    void Acknowledge(const QString& table, const QString& column, const std::vector<qint64>& numbers);
    QSqlDatabase Database() const;

    QString FPath;
    QString FTarget;
    QString FConnection;
};
