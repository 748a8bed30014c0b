#include "ConclusionSchema.h"

QStringList ConclusionStatements()
{
    return {
        // Appended to, never changed: a changed conclusion is a newer row, the earlier
        // ones its trail. Anchored by the run's station and number, not by a reference:
        // the run may be another station's, which this journal does not have.
        "CREATE TABLE conclusions ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " run_station TEXT NOT NULL,"
        " run INTEGER NOT NULL,"
        " text TEXT NOT NULL,"
        " at TEXT NOT NULL,"
        " operator TEXT NOT NULL)",
        "CREATE INDEX conclusions_run ON conclusions(run_station, run)",
        "CREATE TRIGGER conclusions_not_changed BEFORE UPDATE ON conclusions"
        " BEGIN SELECT RAISE(ABORT, 'conclusions are never changed'); END",
        "CREATE TRIGGER conclusions_not_deleted BEFORE DELETE ON conclusions"
        " BEGIN SELECT RAISE(ABORT, 'conclusions are never deleted'); END",
        "CREATE TABLE forwarded_conclusions ("
        " target TEXT NOT NULL,"
        " id INTEGER NOT NULL REFERENCES conclusions(id),"
        " at TEXT NOT NULL,"
        " PRIMARY KEY (target, id)) WITHOUT ROWID",
    };
}
