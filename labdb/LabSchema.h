#pragma once

#include <span>

#include "Migration.h"

// The steps from an empty PostgreSQL database to the laboratory schema this console
// writes, numbered in the table schema_version. As with the local journal, steps are
// only ever appended, and a database is brought up to date in one transaction.
std::span<const TMigration> LabMigrations();
