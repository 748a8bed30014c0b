#include "LabSettings.h"

#include <QSettings>
#include <QSysInfo>

#include "LabDbError.h"
#include "Preferences.h"

namespace {

const QString AddressKey = "Baza laboratorium";
const QString StationKey = "Stacja";
const char* const EnvironmentName = "VELMORA_DATABASE";

}  // namespace

TLabSettings TLabSettings::Load()
{
    const QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    TLabSettings settings;
    settings.SavedUri = preferences.value(AddressKey).toString().trimmed();
    settings.EnvironmentUri = qEnvironmentVariable(EnvironmentName).trimmed();
    settings.Station = preferences.value(StationKey).toString().trimmed();
    try {
        settings.Station = CheckedStation(settings.Station);
    } catch (const TLabDbError&) {
        settings.Station = DefaultStation();
    }
    return settings;
}

QString TLabSettings::DefaultStation()
{
    const QString host = QSysInfo::machineHostName().trimmed().left(MaxStationLength);
    return host.isEmpty() ? QString("stacja") : host;
}

QString TLabSettings::CheckedStation(const QString& name)
{
    const QString station = name.trimmed();
    if (station.isEmpty())
        throw TLabDbError("nazwa stacji nie może być pusta");
    if (station.size() > MaxStationLength)
        throw TLabDbError(QString("nazwa stacji może mieć najwyżej %1 znaków").arg(MaxStationLength));
    for (const QChar c : station)
        if (c.category() == QChar::Other_Control)
            throw TLabDbError("nazwa stacji nie może zawierać znaków sterujących");
    return station;
}

void TLabSettings::Save() const
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    preferences.setValue(AddressKey, SavedUri.trimmed());
    preferences.setValue(StationKey, Station);
    preferences.sync();
    if (preferences.status() != QSettings::NoError)
        throw TLabDbError(QString("nie można zapisać pliku preferencji %1").arg(preferences.fileName()));
}
