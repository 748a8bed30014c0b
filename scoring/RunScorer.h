#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "GroupQuery.h"
#include "JournalRun.h"
#include "NormChoices.h"

class TJournal;

// The laboratory database's part in scoring, where the build and the station have one:
// its own norms come from every station's runs.
class TLaboratoryGroup {
public:
    // The counts, or why there are none.
    using TAnswer = std::function<void(const std::optional<TGroupCounts>& counts, const QString& problem)>;
    using TSizesAnswer =
        std::function<void(const std::optional<std::vector<TStratumSize>>& sizes, const QString& problem)>;

    virtual ~TLaboratoryGroup() = default;
    virtual bool IsConfigured() const = 0;
    // Asks on a thread of its own; answer runs on the caller's thread.
    virtual void GroupCounts(const TGroupQuery& query, TAnswer answer) = 0;
    // The subjects of each stratum, as GroupCounts asks.
    virtual void StratumSizes(const TStrataQuery& query, TSizesAnswer answer) = 0;
    // Norm sets or scorings were kept in the journal: they go to the laboratory now.
    virtual void Kept() = 0;
};

// What to score a run against, the run recorded, and by whom.
struct TScoringRequest {
    TJournalRun Run;
    TNormChoice Choice;
    // The version of the chosen set; 0 for its newest.
    int Version = 0;
    // The laboratory's own norms: the period of the runs that make them.
    QDate PeriodFrom;
    QDate PeriodTo;
    QString Operator;
    // The laboratory's own norms: the strata they are told apart by.
    TLabStrata Strata = {};
};

// Scores a recorded run of the station's journal against a norm set the journal keeps
// or the laboratory's own norms (from the laboratory database when the station has one,
// else the journal), for its subject's facts as the request's run holds them, and keeps
// the scoring in the journal; the run and its new scoring go to done, or the reason it
// was not scored. Used on the window's thread: a scoring
// against the laboratory database waits for it on another.
class TRunScorer {
public:
    using TDone = std::function<void(const TJournalRun& run, const QString& problem)>;

    explicit TRunScorer(TJournal& journal) : FJournal(journal) {}

    void SetLaboratory(TLaboratoryGroup* laboratory) { FLaboratory = laboratory; }
    // Done runs at once, or when the laboratory answers.
    void Score(const TScoringRequest& request, const TDone& done);

private:
    void ScoreAgainstSet(const TScoringRequest& request, const TConfiguration& configuration, const TDone& done);
    void Keep(TJournalRun run, TRunScoring scoring, const TDone& done);

    TJournal& FJournal;
    TLaboratoryGroup* FLaboratory = nullptr;
};
