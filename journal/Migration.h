#pragma once

#include <QStringList>
#include <functional>
#include <span>

class QSqlDatabase;

// One step of a database's schema: the statements that bring a database of version
// Version - 1 to Version. Steps are only ever appended: the data outlives every
// release, and readers of older releases keep to the columns of version 1.
struct TMigration {
    int Version;
    QStringList Statements;
};

// Brings a database up to date in one transaction, opened with begin, so that a failed
// step leaves it as it was: readVersion tells the version it has (inside the
// transaction, so that two programs starting together migrate once), the statements of
// every step above it run in order, and writeVersion records the newest. A database
// that is not behind is not written to. Returns the version found.
int MigrateSchema(const QSqlDatabase& database, const QString& begin, std::span<const TMigration> steps,
                  const std::function<int()>& readVersion, const std::function<void(int)>& writeVersion);
