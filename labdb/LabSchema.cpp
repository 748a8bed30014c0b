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
    static const std::array<TMigration, 2> migrations{{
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
    }};
    return migrations;
}
