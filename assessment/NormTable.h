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

// The rows that score a measure of a run of the configuration, ordered along the raw
// value. Of the tables that apply, the one for the run's number of stimuli goes before
// one for any number, then the one for its tempo before one for any tempo, so a
// publisher's general table and its special cases can live in one set. Empty when the
// set has no table for them.
std::vector<TNormRow> TableFor(const TNormSet& set, const TConfiguration& configuration, TMeasure measure);
// Whether the set has a table for any measure of the configuration.
bool Covers(const TNormSet& set, const TConfiguration& configuration);

enum class TLookupOutcome {
    Scored,
    // The value falls between the ranges: never guessed, shown "poza tabelą".
    OutsideTable,
    // The set has no table for this measure of the configuration.
    NoTable,
};

struct TNormLookup {
    TLookupOutcome Outcome = TLookupOutcome::NoTable;
    std::optional<int> Sten;
    std::optional<long long> Percentile;
};

TNormLookup Lookup(const TNormSet& set, const TConfiguration& configuration, TMeasure measure, long long value);

// The raw values a set scores as stens 4-7 (the average band) for a measure of the
// configuration: from the lowest bound to the highest of those rows, open where one of
// them is. Nothing when the table has no such sten.
std::optional<TRawRange> AverageBandRange(const TNormSet& set, const TConfiguration& configuration,
                                          TMeasure measure);

// Hundredths as a decimal with a comma and no trailing zeros: 45 -> "0,45", 300 -> "3",
// 250 -> "2,5".
std::string DecimalText(long long hundredths);
// "0,45–0,55", "od 0,50", "do 0,49", "dowolna wartość".
std::string RangeText(const std::optional<long long>& from, const std::optional<long long>& to);
