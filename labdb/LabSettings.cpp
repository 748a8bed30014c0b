/*
 * Reads a station's database address and name from the INI preferences and writes them back. Load
 * keeps the environment's address apart from the kept one, and Save writes only the kept one, so
 * an override lasting for one session is not made permanent by saving.
 */
#include "LabSettings.h"

#include <QSettings>

#include "LabDbError.h"
#include "Preferences.h"
#include "StationIdentity.h"

namespace {

const QString AddressKey = "Baza laboratorium";
const QString StationKey = "Stacja";
const QString StationName = "nazwa stacji";
const char* const EnvironmentName = "VELMORA_DATABASE";

}  // namespace

TLabSettings TLabSettings::Load()
{
    const QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    TLabSettings settings;
    settings.SavedUri = preferences.value(AddressKey).toString().trimmed();
    settings.EnvironmentUri = qEnvironmentVariable(EnvironmentName).trimmed();
    settings.Station = TStationIdentity::Load().Station;
    return settings;
}

QString TLabSettings::DefaultStation()
{
    return TStationIdentity::DefaultStation();
}

QString TLabSettings::CheckedStation(const QString& name)
{
    const QString problem = TStationIdentity::NameProblem(name, StationName);
    if (!problem.isEmpty())
        throw TLabDbError(problem);
    return name.trimmed();
}

void TLabSettings::Save() const
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    preferences.setValue(AddressKey, SavedUri.trimmed());
    preferences.setValue(StationKey, Station);
    // QSettings otherwise writes later, on its own; syncing now makes status() tell of a failed
    // write while the caller can still be told.
    preferences.sync();
    if (preferences.status() != QSettings::NoError)
        throw TLabDbError(QString("nie można zapisać pliku preferencji %1").arg(preferences.fileName()));
}
