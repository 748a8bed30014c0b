#include "NormStrataSchema.h"

QStringList NormStrataStatements()
{
    return {
        // As version 4 made it, with the stratum last: what read it by position reads the
        // same.
        "DROP VIEW run_scores",
        "CREATE VIEW run_scores AS SELECT r.station, s.run, coalesce(n.name, 'normy pracowni') AS norm_set,"
        " n.version AS norm_version, c.measure, round(c.raw / 100.0, 2) AS raw, c.sten,"
        " round(c.percentile, 1) AS percentile, c.outcome, c.group_size, s.group_source, s.period_from,"
        " s.period_to, s.scored_at, s.operator, s.id AS scoring,"
        " s.id = (SELECT max(l.id) FROM scorings l WHERE l.run = s.run) AS latest, c.stratum"
        " FROM scorings s JOIN scores c ON c.scoring = s.id JOIN runs r ON r.run = s.run"
        " LEFT JOIN norm_sets n ON n.id = s.norm_set",
    };
}
