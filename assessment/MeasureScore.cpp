/*
 * Scores a run's measures against a norm set or the laboratory's group, and words the scores.
 * MeasureValues comes first: its array follows the order of AllMeasures, and the three scoring
 * functions walk that same order, so one index picks the measure, its value and its rank counts.
 * Each score starts as NoData and changes only where the run has a value, which is how a missing
 * figure stays apart from a zero.
 */
#include "MeasureScore.h"

#include <cmath>

#include "Stens.h"

TMeasureValues MeasureValues(const TTestResults& results)
{
    TMeasureValues values;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i)
        values[i] = MeasureValue(results, AllMeasures[i]);
    return values;
}

std::vector<TMeasureScore> ScoreAgainstSet(const TNormSet& set, const TConfiguration& configuration,
                                           const TSubjectFacts& facts, const TMeasureValues& values)
{
    std::vector<TMeasureScore> scores;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        const TMeasure measure = AllMeasures[i];
        const TNormTableFor table = TableFor(set, configuration, facts, measure);
        // A measure without a table gets no entry, so the result can be shorter than AllMeasures
        // and must be matched by its Measure field, not by position.
        if (table.Outcome == TTableOutcome::NoTable)
            continue;
        TMeasureScore score;
        score.Measure = measure;
        score.Raw = values[i];
        // Without a value the score stays NoData, even if the subject also lacks facts or fits no
        // stratum. Its stratum is still named below.
        if (values[i]) {
            switch (table.Outcome) {
            case TTableOutcome::MissingFacts:
                score.Outcome = TScoreOutcome::MissingFacts;
                score.Missing = table.Missing;
                break;
            case TTableOutcome::OutsideStrata: score.Outcome = TScoreOutcome::OutsideStrata; break;
            case TTableOutcome::Found: {
                // The value is looked up only once a table is known to exist for the subject, so
                // anything but Scored here is reported as a value outside that table.
                const TNormLookup found = Lookup(set, configuration, facts, measure, *values[i]);
                score.Outcome =
                    found.Outcome == TLookupOutcome::Scored ? TScoreOutcome::Scored : TScoreOutcome::OutsideTable;
                score.Sten = found.Sten;
                // The table's percentile is in whole hundredths: 8462 becomes 84.62. A table may
                // give a sten, a percentile or both, so each is carried over on its own.
                if (found.Percentile)
                    score.Percentile = double(*found.Percentile) / 100.0;
                break;
            }
            // Never reached, as the loop has already passed over this outcome; it keeps the switch
            // complete.
            case TTableOutcome::NoTable: break;
            }
        }
        score.Stratum = StratumText(table.Stratum);
        scores.push_back(score);
    }
    return scores;
}

std::vector<TMeasureScore> ScoreAgainstGroup(std::span<const TRankCounts, AllMeasures.size()> counts,
                                             const TMeasureValues& values, const std::string& stratum)
{
    std::vector<TMeasureScore> scores;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        TMeasureScore score;
        score.Measure = AllMeasures[i];
        score.Raw = values[i];
        score.Stratum = stratum;
        // The counts of a measure without a value are left unread, so GroupSize stays 0 for it.
        if (values[i]) {
            score.GroupSize = counts[i].Total;
            score.Percentile = PercentileRank(counts[i]);
            score.Sten = StenOfRank(counts[i]);
            // With an empty group the percentile and the sten above are both empty as well, so
            // NoGroup never comes with a figure.
            score.Outcome = counts[i].Total > 0 ? TScoreOutcome::Scored : TScoreOutcome::NoGroup;
        }
        scores.push_back(score);
    }
    return scores;
}

std::vector<TMeasureScore> ScoreWithoutGroup(const TMeasureValues& values, TScoreOutcome outcome,
                                             const TMissingFacts& missing)
{
    std::vector<TMeasureScore> scores;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        TMeasureScore score;
        score.Measure = AllMeasures[i];
        score.Raw = values[i];
        // The given outcome explains why a value has no score; where there is no value, NoData
        // stands instead.
        if (values[i]) {
            score.Outcome = outcome;
            if (outcome == TScoreOutcome::MissingFacts)
                score.Missing = missing;
        }
        scores.push_back(score);
    }
    return scores;
}

// The number comes from a run's settings and may be outside 1 to 3, hence the empty result.
std::optional<TMeasure> MainMeasure(int programme)
{
    switch (programme) {
    case 1: return TMeasure::Poprawne;
    case 2: return TMeasure::Czas;
    case 3: return TMeasure::Bledy;
    default: return std::nullopt;
    }
}

// Only Scored leaves the switch; every other outcome returns its own words.
std::string ScoreWord(const TMeasureScore& score)
{
    switch (score.Outcome) {
    case TScoreOutcome::NoData: return "brak danych";
    case TScoreOutcome::OutsideTable: return "poza tabelą";
    case TScoreOutcome::NoGroup: return "brak grupy";
    case TScoreOutcome::MissingFacts: return MissingFactsText(score.Missing);
    case TScoreOutcome::OutsideStrata: return "poza grupami normy";
    case TScoreOutcome::Scored: break;
    }
    // A score with a percentile but no sten has no band to name.
    return score.Sten ? std::string(BandWord(BandOfSten(*score.Sten))) : std::string();
}

std::string PercentileText(double percentile)
{
    // Rounding to tenths before splitting lets the carry reach the whole part: 84.62 gives 846 and
    // "84,6", while 99.96 gives 1000 and "100".
    const long long tenths = std::llround(percentile * 10.0);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) {
        text += ',';
        text += char('0' + tenths % 10);
    }
    return text;
}
