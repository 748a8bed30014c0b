#pragma once

// Where opcje.opt may live and how it reaches the disk: the platform's part of it.

#include <QByteArray>
#include <QString>

// Whether this user can make files in `folder` now.
bool FolderWritable(const QString& folder);

// The user's own folder for the file, where the executable's folder is not writable:
// ~/.config/Velmora on Linux, %APPDATA%\Velmora on Windows.
QString UserSettingsFolder();

// Replaces the file whole with `content`, so a crash or a full disk never leaves it cut
// or empty: the content goes to a temporary of the pattern <file>.XXXXXX beside it, is
// forced to the disk and only then takes the file's name. Throws std::runtime_error
// with the reason when it cannot be written.
void ReplaceFileWhole(const QString& path, const QByteArray& content);
