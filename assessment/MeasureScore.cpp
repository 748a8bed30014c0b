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
                                           const TMeasureValues& values)
{
    std::vector<TMeasureScore> scores;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        const TMeasure measure = AllMeasures[i];
        if (TableFor(set, configuration, measure).empty())
            continue;
        TMeasureScore score;
        score.Measure = measure;
        score.Raw = values[i];
        if (values[i]) {
            const TNormLookup found = Lookup(set, configuration, measure, *values[i]);
            score.Outcome =
                found.Outcome == TLookupOutcome::Scored ? TScoreOutcome::Scored : TScoreOutcome::OutsideTable;
            score.Sten = found.Sten;
            if (found.Percentile)
                score.Percentile = double(*found.Percentile) / 100.0;
        }
        scores.push_back(score);
    }
    return scores;
}

std::vector<TMeasureScore> ScoreAgainstGroup(std::span<const TRankCounts, AllMeasures.size()> counts,
                                             const TMeasureValues& values)
{
    std::vector<TMeasureScore> scores;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        TMeasureScore score;
        score.Measure = AllMeasures[i];
        score.Raw = values[i];
        if (values[i]) {
            score.GroupSize = counts[i].Total;
            score.Percentile = PercentileRank(counts[i]);
            score.Sten = StenOfRank(counts[i]);
            score.Outcome = counts[i].Total > 0 ? TScoreOutcome::Scored : TScoreOutcome::NoGroup;
        }
        scores.push_back(score);
    }
    return scores;
}

std::optional<TMeasure> MainMeasure(int programme)
{
    switch (programme) {
    case 1: return TMeasure::Poprawne;
    case 2: return TMeasure::Czas;
    case 3: return TMeasure::Bledy;
    default: return std::nullopt;
    }
}

std::string ScoreWord(const TMeasureScore& score)
{
    switch (score.Outcome) {
    case TScoreOutcome::NoData: return "brak danych";
    case TScoreOutcome::OutsideTable: return "poza tabelą";
    case TScoreOutcome::NoGroup: return "brak grupy";
    case TScoreOutcome::Scored: break;
    }
    return score.Sten ? std::string(BandWord(BandOfSten(*score.Sten))) : std::string();
}

std::string PercentileText(double percentile)
{
    const long long tenths = std::llround(percentile * 10.0);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) {
        text += ',';
        text += char('0' + tenths % 10);
    }
    return text;
}
