/*
 * Finds the console's preferences file, moves it away when it can't be used, and keeps it private
 * to its owner. The functions share no state; they meet only at the path PreferencesPath builds.
 * When an unusable file has been renamed away, MakePreferencesPrivate finds none there and creates
 * an empty one.
 */
#include "Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "AsideName.h"
#include "PrivateFiles.h"

namespace {

// Far above what the console writes (a few hundred bytes).
constexpr qint64 LargestPreferences = 64 * 1024;

}  // namespace

QString PreferencesPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("preferencje.ini");
}

QString SetAsideUnusablePreferences()
{
    const QString path = PreferencesPath();
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    QString reason;
    // The size is checked before QSettings parses anything, so an oversized file is never read;
    // one of exactly 65536 bytes still passes.
    if (!file.isFile())
        reason = "to nie jest zwykły plik";
    else if (file.size() > LargestPreferences)
        reason = QString("ma %1 bajtów, a ustawienia zajmują kilkaset").arg(file.size());
    else if (QSettings(path, QSettings::IniFormat).status() != QSettings::NoError)
        reason = "nie da się go odczytać";
    else
        return {};
    const QString aside = AsideName(path);
    if (!QFile::rename(path, aside))
        return QString("Plik ustawień %1 jest nieużyteczny (%2) i nie można go odłożyć: ustawienia nie będą "
                       "zapamiętywane")
            .arg(QDir::toNativeSeparators(path), reason);
    return QString("Plik ustawień %1 był nieużyteczny (%2). Odłożono go jako %3; konsola zaczyna bez zapamiętanych "
                   "ustawień")
        .arg(QDir::toNativeSeparators(path), reason, QDir::toNativeSeparators(aside));
}

void MakePreferencesPrivate()
{
    const QString path = PreferencesPath();
    if (!MakePrivateFolder(QFileInfo(path).absolutePath()))
        return;
    if (!QFileInfo::exists(path)) {
        // NewOnly makes the open fail if the file has appeared since the check, so its contents
        // are never truncated.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    MakePrivateFile(path);
}
