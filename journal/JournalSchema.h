#pragma once

#include <QStringList>
#include <span>

// One step of the journal's schema: the statements that bring a database of version
// Version - 1 to Version (PRAGMA user_version). A database is brought up to date by
// the steps above its version, in order, in one transaction that also sets the new
// version, so a failed step leaves it as it was. Steps are only ever appended: the
// data outlives every release, and readers of older releases keep to the columns of
// version 1.
struct TMigration {
    int Version;
    QStringList Statements;
};

// The steps from an empty file to the schema this console writes.
std::span<const TMigration> JournalMigrations();
