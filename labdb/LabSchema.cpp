#include "LabSchema.h"

#include <array>

namespace {

// "01,23" -> 123, "01,150" -> 250 (the bytes as they came), "--,--" -> NULL.
QString HundredthsFromText(const QString& column)
{
    return QString("ALTER TABLE runs ALTER COLUMN %1 TYPE integer USING CASE WHEN %1 ~ '^[0-9]+,[0-9]+$'"
                   " THEN split_part(%1, ',', 1)::integer * 100 + split_part(%1, ',', 2)::integer END")
        .arg(column);
}

}  // namespace

std::span<const TMigration> LabMigrations()
{
    static const std::array<TMigration, 3> migrations{{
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
    }};
    return migrations;
}
