/*
 * Scores one recorded run and keeps the scoring in the journal. Score checks the run and then
 * branches: a chosen set goes to ScoreAgainstSet, while the laboratory's own norms need group
 * counts, from the laboratory database or from the journal. Both branches end in Keep, which
 * records the scoring before done hears of it. An empty problem text given to done means the
 * scoring was kept; any other says why it was not.
 */
#include "RunScorer.h"

#include "Journal.h"
#include "JournalError.h"
#include "JournalNorms.h"
#include "JournalScorings.h"

namespace {

TRunScoring Made(const TScoringRequest& request)
{
    TRunScoring scoring;
    scoring.ScoredAt = QDateTime::currentDateTimeUtc();
    // Cuts the moment to whole seconds: 12:30:05.730 becomes 12:30:05.000.
    scoring.ScoredAt = scoring.ScoredAt.addMSecs(-scoring.ScoredAt.time().msec());
    scoring.Operator = request.Operator;
    return scoring;
}

}  // namespace

void TRunScorer::Score(const TScoringRequest& request, const TDone& done)
{
    const TJournalRun& run = request.Run;
    const std::optional<TConfiguration> configuration =
        run.Settings ? ConfigurationOf(*run.Settings) : std::optional<TConfiguration>();
    // Keep files the scoring under the run's number, so a run numbered 0 has nothing to be filed
    // under.
    if (!run.Run || !run.Results) {
        done(run, "badanie nie jest zapisane w dzienniku wyników albo nie ma wyników");
        return;
    }
    if (!configuration) {
        done(run, "nie wiadomo, z jakimi ustawieniami badanie przeprowadzono (START bez PRZEŚLIJ PARAMETRY)");
        return;
    }
    if (request.Choice.Kind == TNormChoice::TKind::Set) {
        ScoreAgainstSet(request, *configuration, done);
        return;
    }
    if (request.Choice.Kind != TNormChoice::TKind::Laboratory) {
        done(run, "nie wybrano norm");
        return;
    }

    const TMeasureValues values = MeasureValues(*run.Results);
    TRunScoring scoring = Made(request);
    scoring.PeriodFrom = request.PeriodFrom;
    scoring.PeriodTo = request.PeriodTo;
    // Asked once, so that the group source written in the scoring is the one the counts are then
    // taken from.
    const bool laboratory = FLaboratory && FLaboratory->IsConfigured();
    scoring.Group = laboratory ? TRunScoring::TGroupSource::Laboratory : TRunScoring::TGroupSource::Journal;
    // A subject without a stratum has no group to be scored in: the scoring says why.
    const TLabStratumOf stratum = LabStratumOf(request.Strata, run.Facts);
    // This still counts as a scoring: it is recorded with the outcome in place of scores, and no
    // counts are asked for.
    if (stratum.Fit != TStratumFit::Covers) {
        scoring.Scores = ScoreWithoutGroup(values,
                                           stratum.Fit == TStratumFit::Unknown ? TScoreOutcome::MissingFacts
                                                                               : TScoreOutcome::OutsideStrata,
                                           stratum.Missing);
        Keep(run, scoring, done);
        return;
    }
    TGroupQuery query{*configuration, run.Subject, request.PeriodFrom, request.PeriodTo, values, stratum.Stratum};
    // Captures copies because the laboratory may answer after Score has returned and the request
    // is gone. The scorer is captured by pointer and must outlive the answer.
    const auto score = [this, run, query, scoring, done](const TGroupCounts& counts) {
        TRunScoring made = scoring;
        made.Scores = ScoreAgainstGroup(counts, query.Values, StratumText(query.Stratum));
        Keep(run, made, done);
    };
    if (laboratory) {
        FLaboratory->GroupCounts(query, [score, run, done](const std::optional<TGroupCounts>& counts,
                                                           const QString& problem) {
            // When the laboratory gives no counts, the journal is not asked instead: the scoring
            // already names the laboratory as its source.
            if (counts)
                score(*counts);
            else
                done(run, "baza laboratorium: " + problem);
        });
        return;
    }
    try {
        score(TJournalScorings(FJournal).GroupCounts(query));
    } catch (const TJournalError& error) {
        done(run, "dziennik wyników: " + error.Reason());
    }
}

void TRunScorer::ScoreAgainstSet(const TScoringRequest& request, const TConfiguration& configuration,
                                 const TDone& done)
{
    std::optional<TStoredNormSet> set;
    try {
        set = TJournalNorms(FJournal).Find(request.Choice.Set, request.Version);
    } catch (const TJournalError& error) {
        done(request.Run, "dziennik wyników: " + error.Reason());
        return;
    }
    if (!set) {
        done(request.Run, QString("w dzienniku nie ma normy „%1”").arg(request.Choice.Set));
        return;
    }
    TRunScoring scoring = Made(request);
    // Taken from the set found, since a request for version 0 does not tell which version scored.
    scoring.NormSet = set->Name();
    scoring.Version = set->Set.Version;
    // The leading :: picks the free function; without it the name would mean this member.
    scoring.Scores =
        ::ScoreAgainstSet(set->Set, configuration, request.Run.Facts, MeasureValues(*request.Run.Results));
    // No tables for the configuration means nothing is recorded, unlike a subject outside the
    // strata, whose scoring is kept.
    if (scoring.Scores.empty()) {
        done(request.Run, QString("norma „%1” (wersja %2) nie ma tabel dla badań: %3")
                              .arg(scoring.NormSet)
                              .arg(scoring.Version)
                              .arg(QString::fromStdString(ConfigurationText(configuration))));
        return;
    }
    Keep(request.Run, scoring, done);
}

// The run takes the new scoring only after the journal has it; on failure done receives the run as
// it came.
void TRunScorer::Keep(TJournalRun run, TRunScoring scoring, const TDone& done)
{
    try {
        TJournalScorings(FJournal).Record(run.Run, scoring);
    } catch (const TJournalError& error) {
        done(run, "nie można zapisać oceny w dzienniku wyników: " + error.Reason());
        return;
    }
    run.Scoring = scoring;
    done(run, QString());
}
