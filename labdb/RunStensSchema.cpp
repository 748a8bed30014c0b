/*
 * Builds the SQL for run_stens, its two triggers and its first fill from one list of measure
 * columns, so that all of them name the same measures in the same order. A new scoring claims the
 * run's row with its stens empty; each of its scores, inserted afterwards, then fills the one
 * column of its measure.
 */
#include "RunStensSchema.h"

#include "MeasureColumns.h"

namespace {

QStringList Measures()
{
    return MeasureColumns().split(", ");
}

// Repeats the pattern for each measure, at every %1 in it: for measures a and b, "%1 smallint"
// gives "a smallint, b smallint".
QString Joined(const QString& pattern)
{
    QStringList parts;
    for (const QString& measure : Measures())
        parts << pattern.arg(measure);
    return parts.join(", ");
}

}  // namespace

// The order matters: the index, the triggers and the fill need the table. A score finds its row by
// station and scoring, so one of a scoring that does not hold the row changes nothing. The fill
// takes the highest local_id per run: of scorings 3 and 7, the stens of 7.
QStringList RunStensStatements()
{
    return {
        "CREATE TABLE run_stens ("
        " station text NOT NULL,"
        " local_run bigint NOT NULL,"
        // The station's number of the scoring they come from.
        " scoring bigint NOT NULL, " +
            Joined("%1 smallint") +
            ","
            " PRIMARY KEY (station, local_run),"
            " FOREIGN KEY (station, local_run) REFERENCES runs (station, local_run))",
        "CREATE INDEX run_stens_scoring ON run_stens (station, scoring)",
        // A newer scoring of the run takes the row over, its stens to come with its
        // scores; one older than the row's (sent late) leaves it as it is.
        "CREATE OR REPLACE FUNCTION run_stens_scored() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
        " INSERT INTO run_stens (station, local_run, scoring) VALUES (NEW.station, NEW.local_run, NEW.local_id)"
        " ON CONFLICT (station, local_run) DO UPDATE SET scoring = excluded.scoring, " +
            Joined("%1 = NULL") + " WHERE excluded.scoring > run_stens.scoring; RETURN NULL; END $$",
        "CREATE TRIGGER run_stens_scored AFTER INSERT ON scorings FOR EACH ROW EXECUTE FUNCTION run_stens_scored()",
        "CREATE OR REPLACE FUNCTION run_stens_score() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
        " UPDATE run_stens SET " +
            Joined("%1 = CASE NEW.measure WHEN '%1' THEN NEW.sten ELSE %1 END") +
            " WHERE station = NEW.station AND scoring = NEW.local_id; RETURN NULL; END $$",
        "CREATE TRIGGER run_stens_score AFTER INSERT ON scores FOR EACH ROW EXECUTE FUNCTION run_stens_score()",
        "INSERT INTO run_stens (station, local_run, scoring, " + MeasureColumns() +
            ") SELECT DISTINCT ON (l.station, l.local_run) l.station, l.local_run, l.local_id, " +
            Joined("(SELECT s.sten FROM scores s WHERE s.station = l.station AND s.local_id = l.local_id"
                   " AND s.measure = '%1')") +
            " FROM scorings l ORDER BY l.station, l.local_run, l.local_id DESC",
    };
}

QString RunStensColumns()
{
    return Joined("t.%1");
}
