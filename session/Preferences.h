#pragma once

#include <QString>

// preferencje.ini in the user's configuration folder: what the console remembers for
// the operator beside opcje.opt (the subject code, the laboratory database, the folder
// of the last export).
QString PreferencesPath();

// The preferences are a few short lines. A file far larger than that (a mistake, another
// program's file) would hold up every start and every saved key, and one QSettings cannot
// read would lose what the console keeps there: such a file is set aside, as a damaged
// journal is, and the console starts with none. Returns what to tell the operator; empty
// when the file is usable or absent.
QString SetAsideUnusablePreferences();

// The configuration folder and the preferences are the user's alone: the file holds the
// last subject code. A missing file is made empty and private, so QSettings, which keeps
// a file's permissions when it rewrites it, never makes it readable to others.
void MakePreferencesPrivate();
