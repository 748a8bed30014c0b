#pragma once

// A norm set as a test publisher's manual prints it and a psychologist types it in: for
// a programme (and a number of stimuli and a tempo, or any), per measure, ranges of the
// raw value with the sten and/or the percentile (centyl) they score. Raw values and
// bounds are whole hundredths of the measure's unit, as Measures.h gives them.

#include <optional>
#include <string>
#include <vector>

#include "Configuration.h"
#include "Measures.h"
#include "NormStratum.h"

struct TNormRow {
    // Where it came from, for messages: the line of the file.
    int Line = 0;
    int Programme = 0;
    // Any number of stimuli, or any tempo, when empty. A tempo is PR 1's alone.
    std::optional<int> Stimuli;
    std::optional<int> Tempo;
    TMeasure Measure = TMeasure::Czas;
    // The inclusive range of the raw value; an empty end is open.
    std::optional<long long> From;
    std::optional<long long> To;
    std::optional<int> Sten;
    // The centyl in hundredths of a percent.
    std::optional<long long> Percentile;
    // The subjects its table is for; any subject when it gives nothing.
    TStratum Stratum = {};

    bool operator==(const TNormRow&) const = default;
};

struct TNormSet {
    std::string Name;
    // From 1, given by the store that keeps it; 0 before.
    int Version = 0;
    std::vector<TNormRow> Rows;
};

// A range of raw values; an empty end is open.
struct TRawRange {
    std::optional<long long> From;
    std::optional<long long> To;

    bool operator==(const TRawRange&) const = default;
};

// The table of a set that scores a measure of a run: of the tables for the run's
// configuration that cover its subject (every stratum they give matches the subject's
// facts), the one giving the most strata wins; among those giving as many, the one for
// the run's number of stimuli before one for any number, then the one for its tempo
// before one for any tempo, so that a publisher's general table and its special cases
// can live in one set. Tables that could both win for some subject are refused at
// import (NormRules), so the winner is one table. A table that would win once facts the
// subject lacks are known makes the outcome those missing facts; no table covering the
// subject, "poza grupami normy": never another table's sten.
enum class TTableOutcome {
    Found,
    // The set has no table for this measure of the configuration.
    NoTable,
    // A table that would win needs a fact the run's subject lacks.
    MissingFacts,
    // The set has tables for the configuration, none of them for the subject.
    OutsideStrata,
};

struct TNormTableFor {
    TTableOutcome Outcome = TTableOutcome::NoTable;
    // Ordered along the raw value, an open lower end first.
    std::vector<TNormRow> Rows;
    TStratum Stratum;
    TMissingFacts Missing;
};

TNormTableFor TableFor(const TNormSet& set, const TConfiguration& configuration, const TSubjectFacts& facts,
                       TMeasure measure);
// Whether the set has a table for any measure of the configuration, for any subject.
bool Covers(const TNormSet& set, const TConfiguration& configuration);

enum class TLookupOutcome {
    Scored,
    // The value falls between the ranges: never guessed, shown "poza tabelą".
    OutsideTable,
    // The set has no table for this measure of the configuration.
    NoTable,
    // The subject lacks a fact the set's tables ask for (Missing says which).
    MissingFacts,
    // No table of the set is for the subject.
    OutsideStrata,
};

struct TNormLookup {
    TLookupOutcome Outcome = TLookupOutcome::NoTable;
    std::optional<int> Sten;
    std::optional<long long> Percentile;
    // The table's subjects, when one was chosen.
    TStratum Stratum;
    TMissingFacts Missing;
};

TNormLookup Lookup(const TNormSet& set, const TConfiguration& configuration, const TSubjectFacts& facts,
                   TMeasure measure, long long value);

// The raw values a set scores as stens 4-7 (the average band) for a measure of the
// configuration and a subject: from the lowest bound to the highest of those rows of
// its table, open where one of them is. Nothing when the table has no such sten, or the
// set has no table for the subject.
std::optional<TRawRange> AverageBandRange(const TNormSet& set, const TConfiguration& configuration,
                                          const TSubjectFacts& facts, TMeasure measure);

// Hundredths as a decimal with a comma and no trailing zeros: 45 -> "0,45", 300 -> "3",
// 250 -> "2,5".
std::string DecimalText(long long hundredths);
// "0,45–0,55", "od 0,50", "do 0,49", "dowolna wartość".
std::string RangeText(const std::optional<long long>& from, const std::optional<long long>& to);
