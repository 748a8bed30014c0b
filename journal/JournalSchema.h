#pragma once

#include <span>

#include "Migration.h"

// The steps from an empty file to the schema this console writes; its version is
// SQLite's PRAGMA user_version.
std::span<const TMigration> JournalMigrations();
