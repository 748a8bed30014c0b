/*
 * Stores two sets of judging thresholds in separate groups of one INI file and chooses between
 * them for a given target. Read and Write both walk the Keys table and work in whichever group the
 * caller has opened, so the group must be begun before either is called. The laboratory's set
 * counts only together with the name of the database it came from.
 */
#include "ValiditySettings.h"

#include <QSettings>
#include <array>

#include "Preferences.h"

namespace {

const QString StationGroup = "Wiarygodnosc";
const QString LaboratoryGroup = "Wiarygodnosc pracowni";
const QString TargetKey = "baza";

struct TKey {
    const char* Name;
    int TValidityThresholds::*Field;
    TThresholdLimits Limits;
};

// Name, field and limits stand side by side, so a threshold added as a row is both loaded and
// saved; the array size must grow with it.
const std::array<TKey, 5> Keys{{
    {"antycypacja_ponizej_setne", &TValidityThresholds::AnticipationBelow, AnticipationBelowLimits},
    {"antycypacje", &TValidityThresholds::DoubtfulAnticipations, DoubtfulAnticipationsLimits},
    {"krotnosc_mediany", &TValidityThresholds::LapseFactor, LapseFactorLimits},
    {"zahamowania_procent", &TValidityThresholds::DoubtfulLapsePercent, DoubtfulPercentLimits},
    {"pominiecia_procent", &TValidityThresholds::DoubtfulMissedPercent, DoubtfulPercentLimits},
}};

TValidityThresholds Read(QSettings& preferences)
{
    TValidityThresholds thresholds;
    for (const TKey& key : Keys) {
        bool ok = false;
        const int value = preferences.value(key.Name).toInt(&ok);
        // A missing or non-numeric value leaves ok false and the field at its default; the limits
        // themselves are allowed.
        if (ok && value >= key.Limits.Least && value <= key.Limits.Most)
            thresholds.*key.Field = value;
    }
    return thresholds;
}

void Write(QSettings& preferences, const TValidityThresholds& thresholds)
{
    for (const TKey& key : Keys)
        preferences.setValue(key.Name, thresholds.*key.Field);
}

bool Finish(QSettings& preferences)
{
    preferences.endGroup();
    preferences.sync();
    return preferences.status() == QSettings::NoError;
}

}  // namespace

TValiditySettings TValiditySettings::Load()
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    TValiditySettings settings;
    preferences.beginGroup(StationGroup);
    settings.Station = Read(preferences);
    preferences.endGroup();
    preferences.beginGroup(LaboratoryGroup);
    settings.LaboratoryTarget = preferences.value(TargetKey).toString();
    // Without a target Laboratory stays unset, which is different from a set of defaults.
    if (!settings.LaboratoryTarget.isEmpty())
        settings.Laboratory = Read(preferences);
    preferences.endGroup();
    return settings;
}

bool TValiditySettings::SaveStation() const
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    preferences.beginGroup(StationGroup);
    Write(preferences, Station);
    return Finish(preferences);
}

bool TValiditySettings::SaveLaboratory() const
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    // Clearing the group first means that with no laboratory set it stays empty, and the next Load
    // finds no target and so no laboratory thresholds.
    preferences.remove(LaboratoryGroup);
    preferences.beginGroup(LaboratoryGroup);
    if (Laboratory && !LaboratoryTarget.isEmpty()) {
        preferences.setValue(TargetKey, LaboratoryTarget);
        Write(preferences, *Laboratory);
    }
    return Finish(preferences);
}

TValidityThresholds TValiditySettings::InForce(const QString& target) const
{
    if (!target.isEmpty() && Laboratory && LaboratoryTarget == target)
        return *Laboratory;
    return Station;
}
