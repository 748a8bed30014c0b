#pragma once

// What a norm of a group needs to know of the person examined besides their code: the
// age in whole years, the sex and the group of subjects (candidates for a licence,
// professional drivers, ...). Each is optional: a run records what the operator typed.

#include <optional>
#include <string>
#include <string_view>

enum class TSex { Female, Male };

inline constexpr int YoungestAge = 10;
inline constexpr int OldestAge = 110;
// Characters, not bytes.
inline constexpr int GroupMaxLength = 40;

struct TSubjectFacts {
    std::optional<int> Age;
    std::optional<TSex> Sex;
    // UTF-8, cleaned (CleanGroup); empty for none.
    std::string Group;

    bool IsEmpty() const { return !Age && !Sex && Group.empty(); }
    bool operator==(const TSubjectFacts&) const = default;
};

bool IsValidAge(int age);
// "K" and "M", as the forms and the stores write them.
std::string_view SexLetter(TSex sex);
// "K", "k", "M", "m", with spaces around; nothing for anything else.
std::optional<TSex> SexFromLetter(std::string_view letter);
// A group label as it is kept: without control characters, runs of spaces made one,
// trimmed, at most GroupMaxLength characters.
std::string CleanGroup(std::string_view utf8);
// The form groups compare in: "Kierowcy  Zawodowi" and "kierowcy zawodowi" are one group,
// as are spellings with and without Polish letters.
std::string GroupKey(std::string_view utf8);
