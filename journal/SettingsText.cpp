/*
 * Puts a run's settings into one Polish line: programme, tempo where it applies, hand, layout and
 * number of stimuli.
 */
#include "SettingsText.h"

#include "JournalRun.h"

QString ProgrammeText(int programme)
{
    switch (programme) {
    case 1: return "PR 1 - tempo wymuszone";
    case 2: return "PR 2 - tempo dowolne";
    case 3: return "PR 3 - program testowy";
    // Any other number is still shown, so 7 gives PR 7.
    default: return QString("PR %1").arg(programme);
    }
}

QString SettingsText(const std::optional<TTestSettings>& settings)
{
    if (!settings)
        return "nieznane (START bez PRZEŚLIJ PARAMETRY)";
    // The Polish noun changes with the number: 73 bodźce, but 50 bodźców.
    const QString count = settings->Stimuli == 73 ? "73 bodźce" : QString("%1 bodźców").arg(settings->Stimuli);
    // The tempo a free-tempo programme was sent with goes out unused.
    const QString tempo =
        ProgrammeHasTempo(settings->Programme) ? QString("; %1 próbek na minutę").arg(settings->Tempo) : QString();
    // The tempo brings its own separator, so leaving it out leaves no gap.
    return QString("%1%2; ręka %3; %4; %5")
        .arg(ProgrammeText(settings->Programme), tempo)
        .arg(settings->Hand == THand::Left ? "lewa" : "prawa")
        .arg(settings->Layout == TLayout::Random ? "układ losowy" : "układ stały")
        .arg(count);
}
