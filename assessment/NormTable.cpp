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

int Specificity(const TNormRow& row)
{
    return (row.Stimuli ? 2 : 0) + (row.Tempo ? 1 : 0);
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

std::vector<TNormRow> TableFor(const TNormSet& set, const TConfiguration& configuration, TMeasure measure)
{
    int best = -1;
    for (const TNormRow& row : set.Rows)
        if (Applies(row, configuration, measure))
            best = std::max(best, Specificity(row));
    std::vector<TNormRow> table;
    for (const TNormRow& row : set.Rows)
        if (Applies(row, configuration, measure) && Specificity(row) == best)
            table.push_back(row);
    // An open lower end comes first.
    std::sort(table.begin(), table.end(), [](const TNormRow& a, const TNormRow& b) {
        if (a.From.has_value() != b.From.has_value())
            return !a.From.has_value();
        return a.From != b.From ? a.From < b.From : a.Line < b.Line;
    });
    return table;
}

bool Covers(const TNormSet& set, const TConfiguration& configuration)
{
    return std::any_of(AllMeasures.begin(), AllMeasures.end(), [&](TMeasure measure) {
        return std::any_of(set.Rows.begin(), set.Rows.end(),
                           [&](const TNormRow& row) { return Applies(row, configuration, measure); });
    });
}

TNormLookup Lookup(const TNormSet& set, const TConfiguration& configuration, TMeasure measure, long long value)
{
    const std::vector<TNormRow> table = TableFor(set, configuration, measure);
    if (table.empty())
        return {};
    for (const TNormRow& row : table)
        if (Contains(row, value))
            return {TLookupOutcome::Scored, row.Sten, row.Percentile};
    return {TLookupOutcome::OutsideTable, std::nullopt, std::nullopt};
}

std::optional<TRawRange> AverageBandRange(const TNormSet& set, const TConfiguration& configuration, TMeasure measure)
{
    std::optional<TRawRange> band;
    for (const TNormRow& row : TableFor(set, configuration, measure)) {
        if (!InAverageBand(row))
            continue;
        if (!band) {
            band = TRawRange{row.From, row.To};
            continue;
        }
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
