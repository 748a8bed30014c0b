/*
 * Keeps the station's and the operator's names in the INI preferences and judges them by one rule,
 * NameProblem. Load passes each stored name through it and falls back to the machine's or the
 * login's name. Save only trims, so a name the rule refuses is written as it is and gives way to
 * the default at the next Load.
 */
#include "StationIdentity.h"

#include <QSettings>
#include <QSysInfo>

#include "Preferences.h"

namespace {

const QString StationKey = "Stacja";
const QString OperatorKey = "Operator";

QString KeptOr(const QSettings& preferences, const QString& key, const QString& fallback)
{
    const QString name = preferences.value(key).toString().trimmed();
    // An absent key reads as an empty string, which NameProblem refuses, so missing and unusable
    // names take the same path. Its message is dropped here, hence the empty second argument.
    return TStationIdentity::NameProblem(name, QString()).isEmpty() ? name : fallback;
}

}  // namespace

TStationIdentity TStationIdentity::Load()
{
    const QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    return {KeptOr(preferences, StationKey, DefaultStation()), KeptOr(preferences, OperatorKey, DefaultOperator())};
}

QString TStationIdentity::DefaultStation()
{
    const QString host = QSysInfo::machineHostName().trimmed().left(MaxNameLength);
    return host.isEmpty() ? QString("stacja") : host;
}

QString TStationIdentity::DefaultOperator()
{
    // USERNAME on Windows, USER or LOGNAME elsewhere.
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed().left(MaxNameLength);
        if (NameProblem(name, QString()).isEmpty())
            return name;
    }
    return "operator";
}

QString TStationIdentity::NameProblem(const QString& name, const QString& what)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QString("%1 nie może być pusta").arg(what);
    if (trimmed.size() > MaxNameLength)
        return QString("%1 może mieć najwyżej %2 znaków").arg(what).arg(MaxNameLength);
    for (const QChar c : trimmed)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return QString("%1 nie może zawierać znaków sterujących").arg(what);
    return {};
}

bool TStationIdentity::Save() const
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    preferences.setValue(StationKey, Station.trimmed());
    preferences.setValue(OperatorKey, Operator.trimmed());
    // QSettings may delay writing; without sync the status could not yet report a failed write.
    preferences.sync();
    return preferences.status() == QSettings::NoError;
}
