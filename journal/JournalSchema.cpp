#include "JournalSchema.h"

#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <utility>
#include <vector>

#include "ConclusionSchema.h"
#include "FactsIndexes.h"
#include "FirstRunsSql.h"
#include "NormStrataSchema.h"
#include "RunRows.h"
#include "SqlStatements.h"
#include "ValiditySchema.h"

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

// The triggers that keep first_runs as runs are recorded and their codes corrected.
QStringList FirstRunsTriggers(const TFirstRunsSql& firstRuns)
{
    return {
        "CREATE TRIGGER first_runs_recorded AFTER INSERT ON runs WHEN " + firstRuns.NormRun("NEW.") + " BEGIN " +
            firstRuns.Insert() + " VALUES (" + firstRuns.Values("NEW.") + ")" + firstRuns.KeepEarlier() + "; END",
        "CREATE TRIGGER first_runs_corrected AFTER UPDATE OF subject ON runs WHEN " + firstRuns.SubjectKey("OLD.") +
            " <> " + firstRuns.SubjectKey("NEW.") +
            " AND NEW.programme IS NOT NULL AND NEW.stimuli IS NOT NULL BEGIN"
            " DELETE FROM first_runs WHERE programme = NEW.programme AND stimuli = NEW.stimuli"
            " AND tempo = coalesce(NEW.tempo, 0) AND subject_key IN (" +
            firstRuns.SubjectKey("OLD.") + ", " + firstRuns.SubjectKey("NEW.") + "); " + firstRuns.FirstRunOf("OLD") +
            "; " + firstRuns.FirstRunOf("NEW") + "; END",
    };
}

QStringList AssessmentStatements()
{
    const TFirstRunsSql firstRuns(TStoreDialect::Journal, TFirstRunsSql::TKept::Measures);
    return QStringList{
        // Norm sets, each version kept for good: the runs it scored point at it.
        "CREATE TABLE norm_sets ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " name TEXT NOT NULL,"
        " version INTEGER NOT NULL,"
        " fingerprint TEXT NOT NULL,"
        " imported_at TEXT NOT NULL,"
        " station TEXT,"
        " operator TEXT,"
        " source TEXT,"
        " UNIQUE (name, version))",
        // Bounds in hundredths of the measure's unit, NULL for an open end; the centyl
        // in hundredths of a percent.
        "CREATE TABLE norm_rows ("
        " norm_set INTEGER NOT NULL REFERENCES norm_sets(id),"
        " line INTEGER NOT NULL,"
        " programme INTEGER NOT NULL,"
        " stimuli INTEGER,"
        " tempo INTEGER,"
        " measure TEXT NOT NULL,"
        " range_from INTEGER,"
        " range_to INTEGER,"
        " sten INTEGER,"
        " percentile INTEGER,"
        " PRIMARY KEY (norm_set, line)) WITHOUT ROWID",
        "CREATE TRIGGER norm_sets_not_changed BEFORE UPDATE ON norm_sets"
        " BEGIN SELECT RAISE(ABORT, 'norm sets are never changed'); END",
        "CREATE TRIGGER norm_sets_not_deleted BEFORE DELETE ON norm_sets"
        " BEGIN SELECT RAISE(ABORT, 'norm sets are never deleted'); END",
        "CREATE TRIGGER norm_rows_not_changed BEFORE UPDATE ON norm_rows"
        " BEGIN SELECT RAISE(ABORT, 'norm sets are never changed'); END",
        "CREATE TRIGGER norm_rows_not_deleted BEFORE DELETE ON norm_rows"
        " BEGIN SELECT RAISE(ABORT, 'norm sets are never deleted'); END",
        // The sets a laboratory database has taken, or refused (refused says why: it has
        // another set under the same name and version); refused sets, and the scorings
        // made with them, stay at the station.
        "CREATE TABLE forwarded_norm_sets ("
        " target TEXT NOT NULL,"
        " norm_set INTEGER NOT NULL REFERENCES norm_sets(id),"
        " at TEXT NOT NULL,"
        " refused TEXT,"
        " PRIMARY KEY (target, norm_set)) WITHOUT ROWID",
        // Every scoring of a run; a NULL set is the laboratory's own norms, made from the
        // group given (laboratory, journal) in the period given.
        "CREATE TABLE scorings ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " run INTEGER NOT NULL REFERENCES runs(run),"
        " norm_set INTEGER REFERENCES norm_sets(id),"
        " group_source TEXT,"
        " period_from TEXT,"
        " period_to TEXT,"
        " scored_at TEXT NOT NULL,"
        " operator TEXT NOT NULL)",
        "CREATE INDEX scorings_run ON scorings(run)",
        // raw in hundredths of the measure's unit; outcome scored, no_data,
        // outside_table or no_group.
        "CREATE TABLE scores ("
        " scoring INTEGER NOT NULL REFERENCES scorings(id),"
        " measure TEXT NOT NULL,"
        " raw INTEGER,"
        " outcome TEXT NOT NULL,"
        " sten INTEGER,"
        " percentile REAL,"
        " group_size INTEGER,"
        " PRIMARY KEY (scoring, measure)) WITHOUT ROWID",
        "CREATE TABLE forwarded_scorings ("
        " target TEXT NOT NULL,"
        " scoring INTEGER NOT NULL REFERENCES scorings(id),"
        " at TEXT NOT NULL,"
        " PRIMARY KEY (target, scoring)) WITHOUT ROWID",
        // The laboratory's own norms take each subject's first run in a configuration:
        // kept here as runs are recorded and codes corrected, so a score reads a row per
        // subject instead of every run. Codes compare in lower case without surrounding
        // spaces; tempo 0 stands for none.
        "CREATE TABLE first_runs ("
        " programme INTEGER NOT NULL,"
        " stimuli INTEGER NOT NULL,"
        " tempo INTEGER NOT NULL,"
        " subject_key TEXT NOT NULL," +
            firstRuns.Columns("INTEGER") + " PRIMARY KEY (programme, stimuli, tempo, subject_key)) WITHOUT ROWID",
        "CREATE INDEX runs_subject_key ON runs(" + firstRuns.SubjectKey("") + ")",
        firstRuns.Insert() + " SELECT " + firstRuns.Values("") + " FROM runs WHERE " + firstRuns.NormRun("") +
            firstRuns.KeepEarlier(),
    } + FirstRunsTriggers(firstRuns) + QStringList{
        // For analysis: a row per measure of every scoring, the raw value in the
        // measure's unit (seconds, counts), latest for the newest scoring of its run.
        "CREATE VIEW run_scores AS SELECT r.station, s.run, coalesce(n.name, 'normy pracowni') AS norm_set,"
        " n.version AS norm_version, c.measure, round(c.raw / 100.0, 2) AS raw, c.sten,"
        " round(c.percentile, 1) AS percentile, c.outcome, c.group_size, s.group_source, s.period_from,"
        " s.period_to, s.scored_at, s.operator, s.id AS scoring,"
        " s.id = (SELECT max(l.id) FROM scorings l WHERE l.run = s.run) AS latest"
        " FROM scorings s JOIN scores c ON c.scoring = s.id JOIN runs r ON r.run = s.run"
        " LEFT JOIN norm_sets n ON n.id = s.norm_set",
    };
}

// Who is examined, besides the code: the age in whole years, the sex (K, M) and the
// group, recorded with each run and corrected as codes are; the laboratory's norms of a
// group read them from each subject's first run.
QStringList SubjectFactsStatements()
{
    const TFirstRunsSql firstRuns(TStoreDialect::Journal, TFirstRunsSql::TKept::MeasuresAndFacts);
    return QStringList{
               "ALTER TABLE runs ADD COLUMN age INTEGER CHECK (age BETWEEN 10 AND 110)",
               "ALTER TABLE runs ADD COLUMN sex TEXT CHECK (sex IN ('K', 'M'))",
               "ALTER TABLE runs ADD COLUMN subject_group TEXT",
               "ALTER TABLE first_runs ADD COLUMN age INTEGER",
               "ALTER TABLE first_runs ADD COLUMN sex TEXT",
               "ALTER TABLE first_runs ADD COLUMN subject_group TEXT",
               "DROP TRIGGER first_runs_recorded",
               "DROP TRIGGER first_runs_corrected",
           } +
           FirstRunsTriggers(firstRuns) +
           QStringList{
               "CREATE TRIGGER first_runs_facts_corrected AFTER UPDATE OF age, sex, subject_group ON runs BEGIN"
               " UPDATE first_runs SET age = NEW.age, sex = NEW.sex, subject_group = NEW.subject_group"
               " WHERE run = NEW.run; END",
               // A norm table may be for a group: an age band (whole years, inclusive, an
               // open end NULL), a sex, a group of subjects; NULL for any. Each score names
               // the table, or the laboratory's stratum, that made it.
               "ALTER TABLE norm_rows ADD COLUMN age_from INTEGER",
               "ALTER TABLE norm_rows ADD COLUMN age_to INTEGER",
               "ALTER TABLE norm_rows ADD COLUMN sex TEXT",
               "ALTER TABLE norm_rows ADD COLUMN subject_group TEXT",
               "ALTER TABLE scores ADD COLUMN stratum TEXT",
           };
}

}  // namespace

std::span<const TMigration> JournalMigrations()
{
    static const std::array<TMigration, 5> migrations{{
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
        {4, AssessmentStatements()},
        {5, SubjectFactsStatements() + JournalFactsIndexes() + NormStrataStatements() + ConclusionStatements() +
                ValidityStatements(),
         JudgeRecordedRuns},
    }};
    return migrations;
}
