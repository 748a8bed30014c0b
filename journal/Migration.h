#pragma once

#include <QStringList>
#include <functional>
#include <span>

class QSqlDatabase;

// One step of a database's schema: the statements that bring a database of version
// Version - 1 to Version, then, for what SQL alone cannot compute, Transform, and after
// it the statements of Cleanup. Steps are only ever appended: the data outlives every
// release.
struct TMigration {
    int Version;
    QStringList Statements;
    std::function<void(const QSqlDatabase&)> Transform = {};
    QStringList Cleanup = {};
};

// Brings a database up to date in one transaction, opened with begin, so that a failed
// step leaves it as it was: readVersion tells the version it has (inside the
// transaction, so that two programs starting together migrate once), the statements of
// every step above it run in order, and writeVersion records the newest. A database
// that is not behind is not written to. Returns the version found.
int MigrateSchema(const QSqlDatabase& database, const QString& begin, std::span<const TMigration> steps,
                  const std::function<int()>& readVersion, const std::function<void(int)>& writeVersion);
