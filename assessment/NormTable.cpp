/*
 * Picks the one table of a norm set that fits a run's configuration and its subject, and reads
 * scores from it. TableFor makes the choice and copies out the rows; Lookup and AverageBandRange
 * both go through it, so a score and an average band come from the same table. Rows carry no table
 * number: a table is whatever rows share programme, measure, stimuli, tempo and stratum. The text
 * functions at the end turn hundredths into decimals and ranges in Polish.
 */
#include "NormTable.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Applies(const TNormRow& row, const TConfiguration& configuration, TMeasure measure)
{
    return row.Measure == measure && row.Programme == configuration.Programme &&
           (!row.Stimuli || *row.Stimuli == configuration.Stimuli) &&
           (!row.Tempo || row.Tempo == configuration.Tempo);
}

// Strata before stimuli before tempo: a table naming the subject's group is one of
// their group's norms whatever number of stimuli it is for; among tables for as many
// strata, the one for the run's configuration is the closer.
int Precedence(const TNormRow& row)
{
    // Stimuli and tempo add at most 3, less than the 4 of a single stratum fact, so they only
    // break ties: a row giving just a group scores 4 and beats one giving stimuli and tempo but no
    // stratum, at 3.
    return row.Stratum.Given() * 4 + (row.Stimuli ? 2 : 0) + (row.Tempo ? 1 : 0);
}

bool SameTable(const TNormRow& a, const TNormRow& b)
{
    // The group is compared by its key, so rows whose labels differ just in case or spacing still
    // form one table; TStratum's own == would split them.
    return a.Stimuli == b.Stimuli && a.Tempo == b.Tempo && a.Stratum.AgeFrom == b.Stratum.AgeFrom &&
           a.Stratum.AgeTo == b.Stratum.AgeTo && a.Stratum.Sex == b.Stratum.Sex &&
           GroupKey(a.Stratum.Group) == GroupKey(b.Stratum.Group);
}

bool Contains(const TNormRow& row, long long value)
{
    return (!row.From || *row.From <= value) && (!row.To || value <= *row.To);
}

bool InAverageBand(const TNormRow& row)
{
    return row.Sten && *row.Sten >= 4 && *row.Sten <= 7;
}

}  // namespace

TNormTableFor TableFor(const TNormSet& set, const TConfiguration& configuration, const TSubjectFacts& facts,
                       TMeasure measure)
{
    TNormTableFor found;
    bool applies = false;
    // Below the lowest precedence, 0, so a fully general table can win; with no winner, every
    // uncertain table counts in the second pass.
    int best = -1;
    const TNormRow* winner = nullptr;
    for (const TNormRow& row : set.Rows) {
        if (!Applies(row, configuration, measure))
            continue;
        applies = true;
        // Rows of one table tie, and the strict comparison keeps the first of them to stand for
        // the table.
        if (FitOf(row.Stratum, facts) == TStratumFit::Covers && Precedence(row) > best) {
            best = Precedence(row);
            winner = &row;
        }
    }
    if (!applies)
        return found;
    // A table the subject might be in would win over the best one they are in: which
    // table is theirs is not known without the facts they lack.
    for (const TNormRow& row : set.Rows) {
        // Fresh for each row, so that only facts of rows passing the whole test below are
        // gathered.
        TMissingFacts missing;
        if (Applies(row, configuration, measure) && Precedence(row) > best &&
            FitOf(row.Stratum, facts, &missing) == TStratumFit::Unknown)
            found.Missing |= missing;
    }
    if (found.Missing.Any()) {
        found.Outcome = TTableOutcome::MissingFacts;
        return found;
    }
    if (!winner) {
        found.Outcome = TTableOutcome::OutsideStrata;
        return found;
    }
    found.Outcome = TTableOutcome::Found;
    found.Stratum = winner->Stratum;
    for (const TNormRow& row : set.Rows)
        if (Applies(row, configuration, measure) && SameTable(row, *winner))
            found.Rows.push_back(row);
    // An open lower end comes first.
    std::sort(found.Rows.begin(), found.Rows.end(), [](const TNormRow& a, const TNormRow& b) {
        if (a.From.has_value() != b.From.has_value())
            return !a.From.has_value();
        // Line settles equal lower ends, since std::sort does not keep the order of equal
        // elements.
        return a.From != b.From ? a.From < b.From : a.Line < b.Line;
    });
    return found;
}

bool Covers(const TNormSet& set, const TConfiguration& configuration)
{
    return std::any_of(AllMeasures.begin(), AllMeasures.end(), [&](TMeasure measure) {
        return std::any_of(set.Rows.begin(), set.Rows.end(),
                           [&](const TNormRow& row) { return Applies(row, configuration, measure); });
    });
}

TNormLookup Lookup(const TNormSet& set, const TConfiguration& configuration, const TSubjectFacts& facts,
                   TMeasure measure, long long value)
{
    const TNormTableFor table = TableFor(set, configuration, facts, measure);
    TNormLookup found;
    found.Stratum = table.Stratum;
    found.Missing = table.Missing;
    switch (table.Outcome) {
    case TTableOutcome::NoTable: return found;
    case TTableOutcome::MissingFacts: found.Outcome = TLookupOutcome::MissingFacts; return found;
    case TTableOutcome::OutsideStrata: found.Outcome = TLookupOutcome::OutsideStrata; return found;
    case TTableOutcome::Found: break;
    }
    // Holds until a row contains the value. Should ranges overlap, the first in TableFor's order
    // scores, the one with the lower From.
    found.Outcome = TLookupOutcome::OutsideTable;
    for (const TNormRow& row : table.Rows)
        if (Contains(row, value)) {
            found.Outcome = TLookupOutcome::Scored;
            found.Sten = row.Sten;
            found.Percentile = row.Percentile;
            break;
        }
    return found;
}

std::optional<TRawRange> AverageBandRange(const TNormSet& set, const TConfiguration& configuration,
                                          const TSubjectFacts& facts, TMeasure measure)
{
    std::optional<TRawRange> band;
    for (const TNormRow& row : TableFor(set, configuration, facts, measure).Rows) {
        if (!InAverageBand(row))
            continue;
        if (!band) {
            band = TRawRange{row.From, row.To};
            continue;
        }
        // An end once open stays open, because band->From is then empty for every later row. Rows
        // of 30–39 and 40–55 merge into 30–55; a gap between two average rows is covered too.
        band->From = band->From && row.From ? std::min(band->From, row.From) : std::nullopt;
        band->To = band->To && row.To ? std::max(band->To, row.To) : std::nullopt;
    }
    return band;
}

std::string DecimalText(long long hundredths)
{
    const long long whole = std::llabs(hundredths) / 100;
    const long long part = std::llabs(hundredths) % 100;
    std::string text;
    // The sign is written apart because whole is 0 for small values: -5 has whole 0 and part 5,
    // hence "-0,05".
    if (hundredths < 0)
        text += '-';
    text += std::to_string(whole);
    if (part == 0)
        return text;
    text += ',';
    text += char('0' + part / 10);
    if (part % 10)
        text += char('0' + part % 10);
    return text;
}

std::string RangeText(const std::optional<long long>& from, const std::optional<long long>& to)
{
    std::string text;
    if (from && to)
        text.append(DecimalText(*from)).append("–").append(DecimalText(*to));
    else if (from)
        text.append("od ").append(DecimalText(*from));
    else if (to)
        text.append("do ").append(DecimalText(*to));
    else
        text = "dowolna wartość";
    return text;
}
