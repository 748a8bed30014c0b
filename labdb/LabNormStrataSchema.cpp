#include "LabNormStrataSchema.h"

QStringList LabNormStrataStatements()
{
    return {
        // Replaced, not dropped, so the grants of the analysis role stay; a view may only
        // gain columns at its end.
        "CREATE OR REPLACE VIEW run_scores AS SELECT s.station, s.local_run AS run,"
        " coalesce(s.norm_name, 'normy pracowni') AS norm_set, s.norm_version, c.measure,"
        " round(c.raw / 100.0, 2) AS raw, c.sten, round(c.percentile::numeric, 1) AS percentile, c.outcome,"
        " c.group_size, s.group_source, s.period_from, s.period_to, s.scored_at, s.operator,"
        " s.local_id AS scoring, s.local_id = (SELECT max(l.local_id) FROM scorings l WHERE l.station = s.station"
        " AND l.local_run = s.local_run) AS latest, c.stratum"
        " FROM scorings s JOIN scores c ON c.station = s.station AND c.local_id = s.local_id",
    };
}
