#pragma once

// opcje.opt: one line, the port to reopen at start-up, in single-byte text with CR LF.

#include <QString>
#include <optional>

// Beside the executable when that folder is writable and no system folder (/usr/...),
// else in the user's configuration folder, where an installed program has to keep it.
// Read from where it is written.
QString SettingsFilePath();

// Line 1 of the file, or nothing when the file is missing, unreadable or empty, or when
// its first line cannot be a port name (too long, control or non-ASCII characters).
std::optional<QString> ReadSavedPortName(const QString& path);

// Replaces the file whole, so a crash or a full disk never leaves it cut or empty.
// Throws std::runtime_error with the reason when it cannot be written.
void WriteSavedPortName(const QString& path, const QString& name);

// Removes what a console killed while writing the file left behind: temporaries of the
// file's own pattern (opcje.opt.XXXXXX) older than a minute, so that another console's
// write in progress is never touched.
void RemoveStaleTemporaries(const QString& path);
