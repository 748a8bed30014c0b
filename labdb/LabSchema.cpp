#include "LabSchema.h"

#include <QStringList>
#include <array>

#include "FirstRunsSql.h"
#include "LabConclusionSchema.h"
#include "LabFactsSql.h"
#include "LabNormStrataSchema.h"
#include "LabValiditySchema.h"
#include "RunStensSchema.h"

namespace {

// "01,23" -> 123, "01,150" -> 250 (the bytes as they came), "--,--" -> NULL.
QString HundredthsFromText(const QString& column)
{
    return QString("ALTER TABLE runs ALTER COLUMN %1 TYPE integer USING CASE WHEN %1 ~ '^[0-9]+,[0-9]+$'"
                   " THEN split_part(%1, ',', 1)::integer * 100 + split_part(%1, ',', 2)::integer END")
        .arg(column);
}

// Each subject's first run per configuration among the runs of a table; one row each, so
// that an upsert touches a row once.
QString FirstRunsOf(const TFirstRunsSql& firstRuns, const QString& table)
{
    const QString key = "programme, stimuli, coalesce(tempo, 0), " + firstRuns.SubjectKey("");
    return QString("SELECT DISTINCT ON (%1) %2 FROM %3 WHERE %4 ORDER BY %1, recorded_at, station, local_run")
        .arg(key, firstRuns.Values(""), table, firstRuns.NormRun(""));
}

// The functions behind the triggers that keep first_runs as runs arrive and their codes
// are corrected.
QStringList FirstRunsFunctions(const TFirstRunsSql& firstRuns)
{
    return {
        // Once per statement, for all the runs it brought: a station's batch, or a
        // million runs copied in at once, is one upsert.
        "CREATE OR REPLACE FUNCTION first_runs_arrived() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " +
            firstRuns.Insert() + " " + FirstRunsOf(firstRuns, "arrived") + firstRuns.KeepEarlier() +
            "; RETURN NULL; END $$",
        "CREATE OR REPLACE FUNCTION first_runs_corrected() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
        " DELETE FROM first_runs WHERE programme = NEW.programme AND stimuli = NEW.stimuli"
        " AND tempo = coalesce(NEW.tempo, 0) AND subject_key IN (" +
            firstRuns.SubjectKey("OLD.") + ", " + firstRuns.SubjectKey("NEW.") + "); " + firstRuns.FirstRunOf("OLD") +
            "; " + firstRuns.FirstRunOf("NEW") + "; RETURN NULL; END $$",
    };
}

QStringList AssessmentStatements()
{
    const TFirstRunsSql firstRuns(TStoreDialect::Laboratory, TFirstRunsSql::TKept::Measures);
    return QStringList{
        // The norm sets of every station, each version kept for good; a set is known by
        // its name and version across the laboratory, its fingerprint tells a copy from
        // another set given the same.
        "CREATE TABLE norm_sets ("
        " name text NOT NULL,"
        " version integer NOT NULL,"
        " fingerprint text NOT NULL,"
        " imported_at timestamptz NOT NULL,"
        " station text,"
        " operator text,"
        " source text,"
        " arrived_at timestamptz NOT NULL DEFAULT now(),"
        " PRIMARY KEY (name, version))",
        "CREATE TABLE norm_rows ("
        " name text NOT NULL,"
        " version integer NOT NULL,"
        " line integer NOT NULL,"
        " programme integer NOT NULL,"
        " stimuli integer,"
        " tempo integer,"
        " measure text NOT NULL,"
        " range_from bigint,"
        " range_to bigint,"
        " sten integer,"
        " percentile bigint,"
        " PRIMARY KEY (name, version, line),"
        " FOREIGN KEY (name, version) REFERENCES norm_sets (name, version))",
        // Each station's scorings of its runs; no set for the laboratory's own norms.
        "CREATE TABLE scorings ("
        " station text NOT NULL,"
        " local_id bigint NOT NULL,"
        " local_run bigint NOT NULL,"
        " norm_name text,"
        " norm_version integer,"
        " group_source text,"
        " period_from date,"
        " period_to date,"
        " scored_at timestamptz NOT NULL,"
        " operator text NOT NULL,"
        " arrived_at timestamptz NOT NULL DEFAULT now(),"
        " PRIMARY KEY (station, local_id),"
        " FOREIGN KEY (station, local_run) REFERENCES runs (station, local_run),"
        " FOREIGN KEY (norm_name, norm_version) REFERENCES norm_sets (name, version))",
        "CREATE INDEX scorings_run ON scorings (station, local_run, local_id DESC)",
        "CREATE TABLE scores ("
        " station text NOT NULL,"
        " local_id bigint NOT NULL,"
        " measure text NOT NULL,"
        " raw bigint,"
        " outcome text NOT NULL,"
        " sten integer,"
        " percentile double precision,"
        " group_size bigint,"
        " PRIMARY KEY (station, local_id, measure),"
        " FOREIGN KEY (station, local_id) REFERENCES scorings (station, local_id))",
        // Each subject's first run in a configuration across the laboratory, kept as runs
        // arrive and codes are corrected, for the laboratory's own norms: a score reads a
        // row per subject instead of a million runs. Tempo 0 stands for none.
        "CREATE TABLE first_runs ("
        " programme integer NOT NULL,"
        " stimuli integer NOT NULL,"
        " tempo integer NOT NULL,"
        " subject_key text NOT NULL," +
            firstRuns.Columns("bigint") + " PRIMARY KEY (programme, stimuli, tempo, subject_key))",
        "CREATE INDEX runs_subject_key ON runs (" + firstRuns.SubjectKey("") + ")",
        firstRuns.Insert() + " " + FirstRunsOf(firstRuns, "runs"),
    } + FirstRunsFunctions(firstRuns) + QStringList{
        "CREATE TRIGGER first_runs_arrived AFTER INSERT ON runs REFERENCING NEW TABLE AS arrived"
        " FOR EACH STATEMENT EXECUTE FUNCTION first_runs_arrived()",
        "CREATE TRIGGER first_runs_corrected AFTER UPDATE OF subject ON runs FOR EACH ROW WHEN (" +
            firstRuns.SubjectKey("OLD.") + " IS DISTINCT FROM " + firstRuns.SubjectKey("NEW.") +
            " AND NEW.programme IS NOT NULL AND NEW.stimuli IS NOT NULL) EXECUTE FUNCTION first_runs_corrected()",
        // For analysis: a row per measure of every scoring, the raw value in the
        // measure's unit (seconds, counts), latest for the newest scoring of its run.
        "CREATE VIEW run_scores AS SELECT s.station, s.local_run AS run,"
        " coalesce(s.norm_name, 'normy pracowni') AS norm_set, s.norm_version, c.measure,"
        " round(c.raw / 100.0, 2) AS raw, c.sten, round(c.percentile::numeric, 1) AS percentile, c.outcome,"
        " c.group_size, s.group_source, s.period_from, s.period_to, s.scored_at, s.operator,"
        " s.local_id AS scoring, s.local_id = (SELECT max(l.local_id) FROM scorings l WHERE l.station = s.station"
        " AND l.local_run = s.local_run) AS latest"
        " FROM scorings s JOIN scores c ON c.station = s.station AND c.local_id = s.local_id",
    };
}

// Who is examined, besides the code: the age in whole years, the sex (K, M) and the
// group, as the stations record and correct them; the analysis views show them, and the
// laboratory's norms of a group read them from each subject's first run.
QStringList SubjectFactsStatements()
{
    const TFirstRunsSql firstRuns(TStoreDialect::Laboratory, TFirstRunsSql::TKept::MeasuresAndFacts);
    return QStringList{
               "ALTER TABLE runs ADD COLUMN age integer CHECK (age BETWEEN 10 AND 110),"
               " ADD COLUMN sex text CHECK (sex IN ('K', 'M')), ADD COLUMN subject_group text",
               "ALTER TABLE corrections DROP CONSTRAINT corrections_field_check, ADD CONSTRAINT corrections_field_check"
               " CHECK (field IN ('subject', 'note', 'age', 'sex', 'subject_group'))",
               "ALTER TABLE first_runs ADD COLUMN age integer, ADD COLUMN sex text, ADD COLUMN subject_group text",
           } +
           FirstRunsFunctions(firstRuns) +
           QStringList{
               "CREATE FUNCTION first_runs_facts_corrected() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
               " UPDATE first_runs SET age = NEW.age, sex = NEW.sex, subject_group = NEW.subject_group"
               " WHERE station = NEW.station AND local_run = NEW.local_run; RETURN NULL; END $$",
               "CREATE TRIGGER first_runs_facts_corrected AFTER UPDATE OF age, sex, subject_group ON runs"
               " FOR EACH ROW EXECUTE FUNCTION first_runs_facts_corrected()",
               // A norm table may be for a group: an age band (whole years, inclusive, an
               // open end NULL), a sex, a group of subjects; NULL for any. Each score names
               // the table, or the laboratory's stratum, that made it.
               "ALTER TABLE norm_rows ADD COLUMN age_from integer, ADD COLUMN age_to integer, ADD COLUMN sex text,"
               " ADD COLUMN subject_group text",
               "ALTER TABLE scores ADD COLUMN stratum text",
               "CREATE OR REPLACE VIEW run_summary AS SELECT station, local_run AS run, recorded_at, subject,"
               " original_subject, operator, programme, tempo, hand, layout, stimuli, status, total_time, errors,"
               " correct, answered, missed, round(longest / 100.0, 2) AS longest_s,"
               " round(shortest / 100.0, 2) AS shortest_s, round(mean / 100.0, 2) AS mean_s,"
               " round(median / 100.0, 2) AS median_s, round(std_dev / 100.0, 2) AS std_dev_s, note, software,"
               " age, sex, subject_group FROM runs",
               "CREATE OR REPLACE VIEW stimulus_times AS SELECT s.station, s.local_run AS run, r.recorded_at,"
               " r.subject, s.number, round(s.time / 100.0, 2) AS time_s, r.age, r.sex, r.subject_group"
               " FROM stimuli s JOIN runs r ON r.station = s.station AND r.local_run = s.local_run",
           };
}

}  // namespace

std::span<const TMigration> LabMigrations()
{
    static const std::array<TMigration, 5> migrations{{
        {1,
         {
             // The local journal's runs, each under the station that recorded it and the
             // number its journal gave it.
             "CREATE TABLE runs ("
             " station text NOT NULL,"
             " local_run bigint NOT NULL,"
             " recorded_at text NOT NULL,"
             " subject text NOT NULL,"
             " port text NOT NULL,"
             " programme integer,"
             " tempo integer,"
             " hand text,"
             " layout text,"
             " stimuli integer,"
             " status text NOT NULL,"
             " total_time integer,"
             " errors integer,"
             " correct integer,"
             " longest text,"
             " shortest text,"
             " mean text,"
             " answered integer,"
             " missed integer,"
             " median double precision,"
             " std_dev double precision,"
             " frame bytea NOT NULL,"
             // In the order the runs arrived, and when.
             " arrival bigint GENERATED ALWAYS AS IDENTITY UNIQUE,"
             " arrived_at timestamptz NOT NULL DEFAULT now(),"
             " PRIMARY KEY (station, local_run))",
             "CREATE TABLE stimuli ("
             " station text NOT NULL,"
             " local_run bigint NOT NULL,"
             " number integer NOT NULL,"
             " time integer,"
             " PRIMARY KEY (station, local_run, number),"
             " FOREIGN KEY (station, local_run) REFERENCES runs (station, local_run))",
             "CREATE INDEX runs_subject ON runs (subject)",
         }},
        {2,
         {
             // Times were the window's texts ("00,44", "--,--") and fractions of
             // hundredths; they become whole hundredths, NULL where nothing was reported,
             // and the time of recording a timestamp.
             "ALTER TABLE runs ALTER COLUMN recorded_at TYPE timestamptz USING recorded_at::timestamptz",
             HundredthsFromText("longest"),
             HundredthsFromText("shortest"),
             HundredthsFromText("mean"),
             "ALTER TABLE runs ALTER COLUMN median TYPE integer USING round(median)::integer",
             "ALTER TABLE runs ALTER COLUMN std_dev TYPE integer USING round(std_dev)::integer",
             "ALTER TABLE runs ADD COLUMN operator text, ADD COLUMN software text, ADD COLUMN sent bytea,"
             " ADD COLUMN original_subject text, ADD COLUMN note text",
             // The bytes the settings went to the apparatus as; the tempo column keeps
             // only a tempo the programme used.
             "UPDATE runs SET sent = set_byte(set_byte('\\x0000'::bytea, 0,"
             " 129 | CASE programme WHEN 3 THEN 32 WHEN 2 THEN 16 ELSE 0 END"
             " | CASE tempo WHEN 90 THEN 12 WHEN 70 THEN 8 WHEN 50 THEN 4 ELSE 0 END"
             " | CASE layout WHEN 'fixed' THEN 2 ELSE 0 END), 1,"
             " 193 | CASE hand WHEN 'right' THEN 32 ELSE 0 END"
             " | CASE stimuli WHEN 73 THEN 16 WHEN 98 THEN 8 ELSE 0 END)"
             " WHERE programme IS NOT NULL AND tempo IS NOT NULL AND hand IS NOT NULL AND layout IS NOT NULL"
             " AND stimuli IS NOT NULL",
             "UPDATE runs SET tempo = NULL WHERE programme IS DISTINCT FROM 1",
             // A station's corrections of subject codes and its notes, in the order it
             // made them; appended to, never changed.
             "CREATE TABLE corrections ("
             " station text NOT NULL,"
             " local_id bigint NOT NULL,"
             " local_run bigint NOT NULL,"
             " field text NOT NULL CHECK (field IN ('subject', 'note')),"
             " old text,"
             " new text NOT NULL,"
             " reason text NOT NULL,"
             " at timestamptz NOT NULL,"
             " operator text NOT NULL,"
             " arrived_at timestamptz NOT NULL DEFAULT now(),"
             " PRIMARY KEY (station, local_id),"
             " FOREIGN KEY (station, local_run) REFERENCES runs (station, local_run))",
             // The history's order, whole and by station.
             "CREATE INDEX runs_newest ON runs (recorded_at DESC, station, local_run DESC)",
             "CREATE INDEX runs_station_newest ON runs (station, recorded_at DESC, local_run DESC)",
             // The history finds any part of a subject code, in any case, among a million
             // runs through the code's trigrams. pg_trgm is a trusted extension: the
             // database's owner may create it without being a superuser.
             "CREATE EXTENSION IF NOT EXISTS pg_trgm",
             "CREATE INDEX runs_subject_part ON runs USING gin (lower(subject) gin_trgm_ops)",
             // For analysis: seconds as numbers, the current subject code.
             "CREATE VIEW run_summary AS SELECT station, local_run AS run, recorded_at, subject,"
             " original_subject, operator, programme, tempo, hand, layout, stimuli, status, total_time, errors,"
             " correct, answered, missed, round(longest / 100.0, 2) AS longest_s,"
             " round(shortest / 100.0, 2) AS shortest_s, round(mean / 100.0, 2) AS mean_s,"
             " round(median / 100.0, 2) AS median_s, round(std_dev / 100.0, 2) AS std_dev_s, note, software"
             " FROM runs",
             "CREATE VIEW stimulus_times AS SELECT s.station, s.local_run AS run, r.recorded_at, r.subject,"
             " s.number, round(s.time / 100.0, 2) AS time_s"
             " FROM stimuli s JOIN runs r ON r.station = s.station AND r.local_run = s.local_run",
         }},
        {3,
         {
             // What each station is doing now, for the board: one row per station with its
             // newest state and the last result it presented.
             "CREATE TABLE station_state ("
             " station text PRIMARY KEY,"
             " state text NOT NULL,"
             " since timestamptz NOT NULL,"
             " operator text NOT NULL,"
             " subject text NOT NULL,"
             " programme integer,"
             " expected_end timestamptz,"
             " run bigint,"
             " result_programme integer,"
             " measure text,"
             " figure text,"
             " sten integer,"
             " result_at timestamptz,"
             " software text,"
             " heartbeat_at timestamptz NOT NULL DEFAULT now())",
             // Every change is told to those who listen on the channel station_states, at
             // its commit: the station's name and whether the state changed or only the
             // heartbeat came. The board reads the row itself, through its privileges.
             "CREATE FUNCTION station_state_notify() RETURNS trigger LANGUAGE plpgsql AS $$"
             " BEGIN"
             " PERFORM pg_notify('station_states', json_build_object("
             " 'station', CASE WHEN TG_OP = 'DELETE' THEN OLD.station ELSE NEW.station END,"
             " 'change', CASE WHEN TG_OP = 'DELETE' THEN 'removed'"
             " WHEN TG_OP = 'UPDATE' AND to_jsonb(OLD) - 'heartbeat_at' = to_jsonb(NEW) - 'heartbeat_at'"
             " THEN 'heartbeat' ELSE 'state' END)::text);"
             " RETURN NULL;"
             " END $$",
             "CREATE TRIGGER station_state_changed AFTER INSERT OR UPDATE OR DELETE ON station_state"
             " FOR EACH ROW EXECUTE FUNCTION station_state_notify()",
             "CREATE VIEW station_states AS SELECT station, state, since, subject, run, heartbeat_at, operator,"
             " programme, expected_end, result_programme, measure, figure, sten, result_at, software"
             " FROM station_state",
             // Every subject code of the runs in lower case, and how many runs carry it:
             // the history looks a part of a code up among the laboratory's codes, a few
             // thousand, instead of among its runs. Kept by the triggers below in the
             // transaction that changes the runs, whoever changes them.
             "CREATE TABLE subject_codes (code text PRIMARY KEY, runs bigint NOT NULL)",
             "INSERT INTO subject_codes (code, runs) SELECT lower(subject), count(*) FROM runs GROUP BY 1",
             "CREATE FUNCTION subject_codes_added() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
             " SET search_path = pg_catalog, pg_temp AS $$"
             " BEGIN"
             // In the codes' order, so that stations adding runs at once never wait for
             // one another in a circle.
             " INSERT INTO public.subject_codes AS c (code, runs)"
             " SELECT lower(subject), count(*) FROM added GROUP BY 1 ORDER BY 1"
             " ON CONFLICT (code) DO UPDATE SET runs = c.runs + EXCLUDED.runs;"
             " RETURN NULL;"
             " END $$",
             "CREATE FUNCTION subject_codes_changed() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
             " SET search_path = pg_catalog, pg_temp AS $$"
             " BEGIN"
             " INSERT INTO public.subject_codes AS c (code, runs)"
             " SELECT code, sum(delta) FROM ("
             " SELECT lower(o.subject) AS code, -1 AS delta FROM before_change o"
             " JOIN after_change n USING (station, local_run) WHERE lower(o.subject) <> lower(n.subject)"
             " UNION ALL SELECT lower(n.subject), 1 FROM before_change o"
             " JOIN after_change n USING (station, local_run) WHERE lower(o.subject) <> lower(n.subject)) moved"
             " GROUP BY code HAVING sum(delta) <> 0 ORDER BY code"
             " ON CONFLICT (code) DO UPDATE SET runs = c.runs + EXCLUDED.runs;"
             " RETURN NULL;"
             " END $$",
             "CREATE FUNCTION subject_codes_removed() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
             " SET search_path = pg_catalog, pg_temp AS $$"
             " BEGIN"
             " UPDATE public.subject_codes c SET runs = c.runs - r.runs"
             " FROM (SELECT lower(subject) AS code, count(*) AS runs FROM removed GROUP BY 1) r WHERE c.code = r.code;"
             " RETURN NULL;"
             " END $$",
             "CREATE FUNCTION subject_codes_emptied() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
             " SET search_path = pg_catalog, pg_temp AS $$"
             " BEGIN"
             " TRUNCATE public.subject_codes;"
             " RETURN NULL;"
             " END $$",
             "CREATE TRIGGER runs_codes_added AFTER INSERT ON runs REFERENCING NEW TABLE AS added"
             " FOR EACH STATEMENT EXECUTE FUNCTION subject_codes_added()",
             "CREATE TRIGGER runs_codes_changed AFTER UPDATE ON runs"
             " REFERENCING OLD TABLE AS before_change NEW TABLE AS after_change"
             " FOR EACH STATEMENT EXECUTE FUNCTION subject_codes_changed()",
             "CREATE TRIGGER runs_codes_removed AFTER DELETE ON runs REFERENCING OLD TABLE AS removed"
             " FOR EACH STATEMENT EXECUTE FUNCTION subject_codes_removed()",
             "CREATE TRIGGER runs_codes_emptied AFTER TRUNCATE ON runs"
             " FOR EACH STATEMENT EXECUTE FUNCTION subject_codes_emptied()",
             // A code's runs newest first, read from the index alone: subject is in it
             // only because the planner would otherwise fetch every run to compute
             // lower(subject) again.
             "CREATE INDEX runs_subject_newest ON runs (lower(subject), recorded_at DESC, station, local_run DESC)"
             " INCLUDE (subject)",
             // The codes took the trigrams' place.
             "DROP INDEX runs_subject_part",
         }},
        {4, AssessmentStatements() + RunStensStatements()},
        {5, SubjectFactsStatements() + LabFactsIndexes() + LabNormStrataStatements() + LabConclusionStatements() +
                LabValidityStatements()},
    }};
    return migrations;
}
