#include "JournalSchema.h"

#include <array>

std::span<const TMigration> JournalMigrations()
{
    static const std::array<TMigration, 2> migrations{{
        {1,
         {
             // AUTOINCREMENT: a run number is never given twice, not even after the last
             // run was deleted, since copies of the journal elsewhere are keyed on it.
             "CREATE TABLE runs ("
             " run INTEGER PRIMARY KEY AUTOINCREMENT,"
             " recorded_at TEXT NOT NULL,"
             " subject TEXT NOT NULL,"
             " port TEXT NOT NULL,"
             " programme INTEGER,"
             " tempo INTEGER,"
             " hand TEXT,"
             " layout TEXT,"
             " stimuli INTEGER,"
             " status TEXT NOT NULL,"
             " total_time INTEGER,"
             " errors INTEGER,"
             " correct INTEGER,"
             " longest TEXT,"
             " shortest TEXT,"
             " mean TEXT,"
             " answered INTEGER,"
             " missed INTEGER,"
             " median REAL,"
             " std_dev REAL,"
             " frame BLOB NOT NULL)",
             "CREATE TABLE stimuli ("
             " run INTEGER NOT NULL REFERENCES runs(run),"
             " number INTEGER NOT NULL,"
             " time INTEGER,"
             " PRIMARY KEY (run, number)) WITHOUT ROWID",
             "CREATE INDEX runs_subject ON runs(subject)",
         }},
        {2,
         {
             // The runs each laboratory database (host:port/name) has acknowledged, so
             // that every run reaches every database it is forwarded to once.
             "CREATE TABLE forwarded ("
             " target TEXT NOT NULL,"
             " run INTEGER NOT NULL REFERENCES runs(run),"
             " at TEXT NOT NULL,"
             " PRIMARY KEY (target, run)) WITHOUT ROWID",
         }},
    }};
    return migrations;
}
