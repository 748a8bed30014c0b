#pragma once

// The group of subjects a norm table is for, as publishers' manuals print them: an age
// band, a sex, a group of subjects (professional drivers, candidates for a licence), or
// any of them; and how a subject's facts stand to it.

#include <optional>
#include <string>

#include "SubjectFacts.h"

struct TStratum {
    // Whole years, inclusive; an empty end is open. No age given when both are empty.
    std::optional<int> AgeFrom;
    std::optional<int> AgeTo;
    std::optional<TSex> Sex;
    // As CleanGroup keeps it; empty for any group. Groups compare by GroupKey.
    std::string Group;

    bool HasAge() const { return AgeFrom.has_value() || AgeTo.has_value(); }
    // How many of age, sex and group it gives: a table giving more is the more specific.
    int Given() const;
    bool IsAny() const { return Given() == 0; }
    bool operator==(const TStratum&) const = default;
};

// The facts of a subject a stratum asks for and the subject's run does not have.
struct TMissingFacts {
    bool Age = false;
    bool Sex = false;
    bool Group = false;

    bool Any() const { return Age || Sex || Group; }
    TMissingFacts& operator|=(const TMissingFacts& other);
    bool operator==(const TMissingFacts&) const = default;
};

enum class TStratumFit {
    // Every stratum it gives matches the subject.
    Covers,
    // The facts the subject has match, and some it asks for are missing: it might.
    Unknown,
    // A fact the subject has does not match.
    Outside,
};

// How a subject stands to a stratum; the facts it lacks for an unknown fit.
TStratumFit FitOf(const TStratum& stratum, const TSubjectFacts& facts, TMissingFacts* missing = nullptr);
// Whether some subject is in both: overlapping (or open) ages, the same sex or either
// any, the same group or either any.
bool Overlap(const TStratum& a, const TStratum& b);

// "55–64 lata, K, kierowcy zawodowi", as the subject's facts are written ("63 lata, K,
// kierowcy zawodowi"), leaving out what it does not give; empty for any.
std::string StratumText(const TStratum& stratum);
// "55–64 lata", "od 65 lat", "do 17 lat", "20 lat"; empty for no age.
std::string AgeRangeText(const std::optional<int>& from, const std::optional<int>& to);
// "brak wieku badanego", "brak wieku i płci badanego", "brak wieku, płci i grupy
// badanego"; empty for none.
std::string MissingFactsText(const TMissingFacts& missing);
