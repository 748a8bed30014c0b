#include "LabSchema.h"

#include <array>

std::span<const TMigration> LabMigrations()
{
    static const std::array<TMigration, 1> migrations{{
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
    }};
    return migrations;
}
