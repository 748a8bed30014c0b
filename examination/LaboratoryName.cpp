/*
 * Reads and writes one value of the station's INI preferences. The value goes through the same
 * cleaning both ways, so one edited by hand in the file comes back as tidy as one saved here.
 */
#include "LaboratoryName.h"

#include <QSettings>

#include "Preferences.h"

namespace {

const QString Key = "Nazwa pracowni";

QString Cleaned(const QString& name)
{
    QString cleaned;
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            cleaned += c;
        else if (c == '\n' || c == '\t')
            cleaned += ' ';
    return cleaned.simplified().left(LaboratoryNameMaxLength);
}

}  // namespace

QString LaboratoryName()
{
    return Cleaned(QSettings(PreferencesPath(), QSettings::IniFormat).value(Key).toString());
}

bool SaveLaboratoryName(QString& name)
{
    name = Cleaned(name);
    MakePreferencesPrivate();
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    preferences.setValue(Key, name);
    preferences.sync();
    return preferences.status() == QSettings::NoError;
}
