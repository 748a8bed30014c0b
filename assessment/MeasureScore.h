#pragma once

// What a run scores on each measure against a norm set or the laboratory's own group,
// as the stores keep it and the window, the report and the exports show it.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Configuration.h"
#include "LabNorms.h"
#include "Measures.h"
#include "NormTable.h"

enum class TScoreOutcome {
    Scored,
    // The run has no such figure: "brak danych", never 0.
    NoData,
    // The value falls in a gap of the set's table: "poza tabelą".
    OutsideTable,
    // The laboratory's group has no run with the measure.
    NoGroup,
    // The norms are for groups of subjects, and the run's subject lacks a fact that
    // tells which group is theirs: "brak wieku badanego". Never another group's sten.
    MissingFacts,
    // The norms are for groups of subjects, none of them the run's subject's: "poza
    // grupami normy".
    OutsideStrata,
};

struct TMeasureScore {
    TMeasure Measure = TMeasure::Czas;
    std::optional<long long> Raw;
    TScoreOutcome Outcome = TScoreOutcome::NoData;
    std::optional<int> Sten;
    std::optional<double> Percentile;
    // The laboratory's norms: the runs in the measure's group (N); 0 for a norm set.
    long long GroupSize = 0;
    // The subjects of the table, or of the laboratory's group, that scored it, in words
    // ("55–64 lata, K"); empty for all subjects.
    std::string Stratum = {};
    // What the subject lacked, for MissingFacts.
    TMissingFacts Missing = {};

    bool operator==(const TMeasureScore&) const = default;
};

// A run's value of every measure, in the order of AllMeasures.
using TMeasureValues = std::array<std::optional<long long>, AllMeasures.size()>;
TMeasureValues MeasureValues(const TTestResults& results);

// The measures the set has a table for in the configuration, in the order of
// AllMeasures; the others are left out. Each against the table for the subject
// (TableFor), naming its stratum.
std::vector<TMeasureScore> ScoreAgainstSet(const TNormSet& set, const TConfiguration& configuration,
                                           const TSubjectFacts& facts, const TMeasureValues& values);
// Every measure against the laboratory's group (of the stratum named); counts holds the
// run's rank counts per measure in the order of AllMeasures (unused where the run has no
// value).
std::vector<TMeasureScore> ScoreAgainstGroup(std::span<const TRankCounts, AllMeasures.size()> counts,
                                             const TMeasureValues& values, const std::string& stratum = {});
// Every measure of a run whose subject has no group of the laboratory's norms: outcome
// MissingFacts or OutsideStrata, "brak danych" where the run has no value.
std::vector<TMeasureScore> ScoreWithoutGroup(const TMeasureValues& values, TScoreOutcome outcome,
                                             const TMissingFacts& missing = {});

// The measure the main window shows first for a programme, and the histories list the
// sten of: "Poprawne" for PR 1, "Czas" for PR 2, "Błędy" for PR 3. Nothing for another
// number.
std::optional<TMeasure> MainMeasure(int programme);

// "niski", "przeciętny", "wysoki" for a score with a sten; "brak danych", "poza tabelą",
// "brak grupy", "brak wieku badanego" (and the other facts), "poza grupami normy"; empty
// for a score with a percentile alone.
std::string ScoreWord(const TMeasureScore& score);
// "84,6" with a decimal comma, one decimal; "85" for a whole percentile.
std::string PercentileText(double percentile);
