#pragma once

#include <QString>

// preferencje.ini in the user's configuration folder: what the console remembers for
// the operator beside opcje.opt (the subject code, the laboratory database, the folder
// of the last export).
QString PreferencesPath();
