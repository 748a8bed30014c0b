#pragma once

#include <QString>

// Subject codes with their results are personal data: the console's own folders (its
// data and its configuration folder), its journal with the journal's companions, its
// preferences and what it exports are its user's alone, whatever the umask. On systems
// without Unix permissions these do nothing.

// Creates the folder as needed and leaves it readable by its owner only; false when it
// cannot be made.
bool MakePrivateFolder(const QString& path);
// Takes every right to an existing file from everyone but its owner.
void MakePrivateFile(const QString& path);
