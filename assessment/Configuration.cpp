/*
 * Reduces a run's settings to the key by which norms are told apart, lists the valid keys and
 * words them in Polish. ConfigurationOf and AllConfigurations use the same three arrays and both
 * leave Tempo empty outside programme 1, so a key from the first is always among those of the
 * second.
 */
#include "Configuration.h"

#include <algorithm>

#include "PolishPlural.h"

namespace {

template <std::size_t N>
bool OneOf(const int (&choices)[N], int value)
{
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices);
}

}  // namespace

std::optional<TConfiguration> ConfigurationOf(const TTestSettings& settings)
{
    if (!OneOf(Programmes, settings.Programme) || !OneOf(StimulusCounts, settings.Stimuli))
        return std::nullopt;
    // The tempo is neither checked nor kept here, so two PR 2 runs sent with different tempos
    // compare equal.
    if (settings.Programme != 1)
        return TConfiguration{settings.Programme, settings.Stimuli, std::nullopt};
    if (!OneOf(Tempos, settings.Tempo))
        return std::nullopt;
    return TConfiguration{settings.Programme, settings.Stimuli, settings.Tempo};
}

std::vector<TConfiguration> AllConfigurations()
{
    std::vector<TConfiguration> all;
    // Three counts by four tempos give 12 entries for PR 1, and the other two programmes add three
    // each: 18 in all.
    for (const int programme : Programmes)
        for (const int stimuli : StimulusCounts) {
            if (programme != 1) {
                all.push_back({programme, stimuli, std::nullopt});
                continue;
            }
            for (const int tempo : Tempos)
                all.push_back({programme, stimuli, tempo});
        }
    return all;
}

std::string ConfigurationText(const TConfiguration& configuration)
{
    std::string text = "PR " + std::to_string(configuration.Programme) + ", " +
                       PolishCount(configuration.Stimuli, {"bodziec", "bodźce", "bodźców"});
    if (configuration.Tempo)
        text += ", tempo " + std::to_string(*configuration.Tempo);
    return text;
}
