#pragma once

#include <optional>
#include <string>

#include "SubjectFacts.h"

// The histories' filter on who was examined: an age range (whole years, both ends
// inclusive, either open), a sex and a group, each optional. A run whose subject lacks
// a fact the filter asks about does not match it.
struct TFactsFilter {
    // Each defaulted, so that a filter may name only what it asks about.
    std::optional<int> AgeFrom = {};
    std::optional<int> AgeTo = {};
    std::optional<TSex> Sex = {};
    // As typed; groups compare by GroupKey.
    std::string Group = {};

    bool IsEmpty() const { return !AgeFrom && !AgeTo && !Sex && GroupKey(Group).empty(); }
    bool Matches(const TSubjectFacts& facts) const;
    bool operator==(const TFactsFilter&) const = default;
};
