#include "JournalSchema.h"

#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <utility>
#include <vector>

#include "RunRows.h"
#include "SqlStatements.h"

namespace {

const QStringList FigureColumns{"longest", "shortest", "mean", "median", "std_dev"};

QStringList FigureStatements(const QString& pattern)
{
    QStringList statements;
    for (const QString& column : FigureColumns)
        statements << pattern.arg(column);
    return statements;
}

// The figures were kept as the window's texts ("00,44", "--,--") and in hundredths with
// fractions; they become whole hundredths computed from the frame, which is the truth
// they were made from, and the settings' bytes are made from the settings kept.
void ComputeFromFrames(const QSqlDatabase& database)
{
    QSqlQuery runs = Execute(database, "SELECT run, status, frame, programme, tempo, hand, layout, stimuli FROM runs");
    QSqlQuery update = Prepare(database, "UPDATE runs SET longest_cs = ?, shortest_cs = ?, mean_cs = ?,"
                                         " median_cs = ?, std_dev_cs = ?, sent = ?, tempo = ? WHERE run = ?");
    std::vector<std::pair<qint64, QVariantList>> changes;
    while (runs.next()) {
        TJournalRun run;
        run.Settings = SettingsFromColumns(runs.value(3), runs.value(4), runs.value(5), runs.value(6), runs.value(7));
        run.Frame = runs.value(2).toByteArray();
        run.Results = ResultsFromFrame(runs.value(1).toString(), run.Frame);
        QVariantList values = StoredFigures(run);
        values << SentBytes(run.Settings) << OptionalValue(run.UsedTempo());
        changes.emplace_back(runs.value(0).toLongLong(), values);
    }
    runs.finish();
    for (const auto& [number, values] : changes) {
        for (const QVariant& value : values)
            update.addBindValue(value);
        update.addBindValue(number);
        Execute(update);
    }
}

}  // namespace

std::span<const TMigration> JournalMigrations()
{
    static const std::array<TMigration, 3> migrations{{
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
        {3,
         QStringList{
             // Whose and where: the station and operator, and the program's version.
             "ALTER TABLE runs ADD COLUMN station TEXT",
             "ALTER TABLE runs ADD COLUMN operator TEXT",
             "ALTER TABLE runs ADD COLUMN software TEXT",
             // The two bytes PRZEŚLIJ PARAMETRY sent: the tempo column keeps only a
             // tempo the programme used.
             "ALTER TABLE runs ADD COLUMN sent BLOB",
             // The code recorded, once a correction changed subject, and the last note;
             // the corrections keep how they came to be.
             "ALTER TABLE runs ADD COLUMN original_subject TEXT",
             "ALTER TABLE runs ADD COLUMN note TEXT",
             // Times were text; they become hundredths, NULL where nothing was
             // reported, and the time of recording UTC.
             "UPDATE runs SET recorded_at = coalesce(strftime('%Y-%m-%dT%H:%M:%SZ', recorded_at), recorded_at)",
             "UPDATE forwarded SET at = coalesce(strftime('%Y-%m-%dT%H:%M:%SZ', at), at)",
             // Appended to, never changed: field is "subject" or "note".
             "CREATE TABLE corrections ("
             " id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " run INTEGER NOT NULL REFERENCES runs(run),"
             " field TEXT NOT NULL,"
             " old TEXT,"
             " new TEXT NOT NULL,"
             " reason TEXT NOT NULL,"
             " at TEXT NOT NULL,"
             " operator TEXT NOT NULL)",
             "CREATE INDEX corrections_run ON corrections(run)",
             "CREATE TRIGGER corrections_not_changed BEFORE UPDATE ON corrections"
             " BEGIN SELECT RAISE(ABORT, 'corrections are never changed'); END",
             "CREATE TRIGGER corrections_not_deleted BEFORE DELETE ON corrections"
             " BEGIN SELECT RAISE(ABORT, 'corrections are never deleted'); END",
             "CREATE TABLE forwarded_corrections ("
             " target TEXT NOT NULL,"
             " id INTEGER NOT NULL REFERENCES corrections(id),"
             " at TEXT NOT NULL,"
             " PRIMARY KEY (target, id)) WITHOUT ROWID",
         } + FigureStatements("ALTER TABLE runs ADD COLUMN %1_cs INTEGER"),
         ComputeFromFrames,
         FigureStatements("ALTER TABLE runs DROP COLUMN %1") +
             FigureStatements("ALTER TABLE runs RENAME COLUMN %1_cs TO %1")},
    }};
    return migrations;
}
