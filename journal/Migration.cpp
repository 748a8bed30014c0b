/*
 * Brings a database's schema up to the last step's version inside one InTransaction call, where
 * the version is also read, and returns the version found before.
 */
#include "Migration.h"

#include "SqlStatements.h"

int MigrateSchema(const QSqlDatabase& database, const QString& begin, std::span<const TMigration> steps,
                  const std::function<int()>& readVersion, const std::function<void(int)>& writeVersion)
{
    int found = 0;
    InTransaction(database, begin, [&] {
        found = readVersion();
        // The last step is taken as the latest, so steps must not be empty and must ascend by
        // version.
        const int latest = steps.back().Version;
        if (found >= latest)
            return;
        for (const TMigration& step : steps) {
            if (step.Version <= found)
                continue;
            for (const QString& statement : step.Statements)
                Execute(database, statement);
            if (step.Transform)
                step.Transform(database);
            for (const QString& statement : step.Cleanup)
                Execute(database, statement);
        }
        writeVersion(latest);
    });
    return found;
}
