#pragma once

// What a run was set to, as far as norms tell runs apart: the programme, the number of
// stimuli and, for PR 1 alone, the tempo (PR 2 and PR 3 go at the subject's pace).

#include <compare>
#include <optional>
#include <string>
#include <vector>

#include "Protocol.h"

struct TConfiguration {
    int Programme = 0;
    int Stimuli = 0;
    std::optional<int> Tempo;

    auto operator<=>(const TConfiguration&) const = default;
};

inline constexpr int Programmes[] = {1, 2, 3};
inline constexpr int StimulusCounts[] = {49, 73, 98};
inline constexpr int Tempos[] = {30, 50, 70, 90};

// The configuration a run was sent with; nothing for settings outside the apparatus's
// choices.
std::optional<TConfiguration> ConfigurationOf(const TTestSettings& settings);
// Every configuration the console can send, PR 1's tempos first.
std::vector<TConfiguration> AllConfigurations();
// "PR 1, 49 bodźców, tempo 30", "PR 2, 98 bodźców" (UTF-8).
std::string ConfigurationText(const TConfiguration& configuration);
