/*
 * Carries the station's norm choices, period and strata between memory and the "Normy" group of an
 * INI file. Load and Save share the keys below, so renaming one orphans what stations have saved
 * under it. In memory a configuration without a choice has no entry in the map, and
 * AdoptWhereUnchosen relies on that. Changes reach the file only when Save is called.
 */
#include "NormChoices.h"

#include <QSettings>

#include "Preferences.h"

namespace {

const QString Group = "Normy";
const QString LaboratoryValue = "pracownia";
const QString SetPrefix = "norma:";
const QString FromKey = "Okres od";
const QString ToKey = "Okres do";
const QString ByAgeKey = "Według wieku";
const QString BandsKey = "Przedziały wieku";
const QString BySexKey = "Według płci";
const QString ByGroupKey = "Według grupy";

// "18-24,25-34,65+": ASCII, as a person would type it in the file.
QString BandsValue(const std::vector<TAgeBand>& bands)
{
    // Load gives this text back to ReadAgeBands, so it has to stay readable there: "18–24, 25–34"
    // is written as "18-24,25-34".
    return QString::fromStdString(AgeBandsText(bands)).replace("–", "-").remove(' ');
}

// The inverse of ValueOf: "norma:ABC" gives the set "ABC". A bare "norma:" names no set and, like
// an unknown word or a missing key, reads as no choice.
TNormChoice FromValue(const QString& value)
{
    if (value == LaboratoryValue)
        return {TNormChoice::TKind::Laboratory, {}};
    if (value.startsWith(SetPrefix) && value.size() > SetPrefix.size())
        return {TNormChoice::TKind::Set, value.mid(SetPrefix.size())};
    return {};
}

QString ValueOf(const TNormChoice& choice)
{
    switch (choice.Kind) {
    case TNormChoice::TKind::Laboratory: return LaboratoryValue;
    case TNormChoice::TKind::Set: return SetPrefix + choice.Set;
    case TNormChoice::TKind::None: break;
    }
    return {};
}

}  // namespace

QString ConfigurationKey(const TConfiguration& configuration)
{
    QString key = QString("PR%1-%2").arg(configuration.Programme).arg(configuration.Stimuli);
    if (configuration.Tempo)
        key += QString("-%1").arg(*configuration.Tempo);
    return key;
}

TNormChoices TNormChoices::Load()
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    preferences.beginGroup(Group);
    TNormChoices choices;
    for (const TConfiguration& configuration : AllConfigurations()) {
        const TNormChoice choice = FromValue(preferences.value(ConfigurationKey(configuration)).toString());
        if (choice.Kind != TNormChoice::TKind::None)
            choices.FChoices[configuration] = choice;
    }
    // A missing or malformed date reads as an invalid QDate, which leaves that end of the period
    // open.
    choices.PeriodFrom = QDate::fromString(preferences.value(FromKey).toString(), Qt::ISODate);
    choices.PeriodTo = QDate::fromString(preferences.value(ToKey).toString(), Qt::ISODate);
    choices.Strata.ByAge = preferences.value(ByAgeKey, false).toBool();
    choices.Strata.BySex = preferences.value(BySexKey, false).toBool();
    choices.Strata.ByGroup = preferences.value(ByGroupKey, false).toBool();
    // Bands mangled by hand are the default ones, rather than norms by age in no band.
    const TAgeBandsRead bands = ReadAgeBands(preferences.value(BandsKey).toString().toStdString());
    if (bands.Problem.empty())
        choices.Strata.Bands = bands.Bands;
    return choices;
}

bool TNormChoices::Save() const
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    // The loop below writes only the choices that exist, and the dates only when valid. Without
    // clearing the group first, a withdrawn choice or period end would stay in the file and return
    // with the next Load.
    preferences.remove(Group);
    preferences.beginGroup(Group);
    for (const auto& [configuration, choice] : FChoices)
        preferences.setValue(ConfigurationKey(configuration), ValueOf(choice));
    if (PeriodFrom.isValid())
        preferences.setValue(FromKey, PeriodFrom.toString(Qt::ISODate));
    if (PeriodTo.isValid())
        preferences.setValue(ToKey, PeriodTo.toString(Qt::ISODate));
    preferences.setValue(ByAgeKey, Strata.ByAge);
    preferences.setValue(BySexKey, Strata.BySex);
    preferences.setValue(ByGroupKey, Strata.ByGroup);
    preferences.setValue(BandsKey, BandsValue(Strata.Bands));
    preferences.endGroup();
    // QSettings writes lazily; syncing here makes the status below tell of this write.
    preferences.sync();
    return preferences.status() == QSettings::NoError;
}

TNormChoice TNormChoices::For(const TConfiguration& configuration) const
{
    const auto found = FChoices.find(configuration);
    return found == FChoices.end() ? TNormChoice{} : found->second;
}

void TNormChoices::Choose(const TConfiguration& configuration, const TNormChoice& choice)
{
    // Erasing, rather than storing None, leaves the configuration open to AdoptWhereUnchosen.
    if (choice.Kind == TNormChoice::TKind::None)
        FChoices.erase(configuration);
    else
        FChoices[configuration] = choice;
}

std::vector<TConfiguration> TNormChoices::AdoptWhereUnchosen(const TNormSet& set)
{
    std::vector<TConfiguration> adopted;
    for (const TConfiguration& configuration : AllConfigurations()) {
        // A choice already made is kept, whether it is a set or the laboratory's own norms.
        if (!Covers(set, configuration) || FChoices.count(configuration))
            continue;
        FChoices[configuration] = {TNormChoice::TKind::Set, QString::fromStdString(set.Name)};
        adopted.push_back(configuration);
    }
    return adopted;
}
