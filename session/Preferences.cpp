#include "Preferences.h"

#include <QDir>
#include <QStandardPaths>

QString PreferencesPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("preferencje.ini");
}
