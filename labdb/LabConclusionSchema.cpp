#include "LabConclusionSchema.h"

QStringList LabConclusionStatements()
{
    return {
        // Each station's conclusions, in the order it wrote them; appended to, never
        // changed. The run a conclusion is anchored to may be another station's, and is
        // named, not referred to: a conclusion never waits for a run to arrive.
        "CREATE TABLE conclusions ("
        " station text NOT NULL,"
        " local_id bigint NOT NULL,"
        " run_station text NOT NULL,"
        " local_run bigint NOT NULL,"
        " text text NOT NULL,"
        " at timestamptz NOT NULL,"
        " operator text NOT NULL,"
        " arrived_at timestamptz NOT NULL DEFAULT now(),"
        " PRIMARY KEY (station, local_id))",
        "CREATE INDEX conclusions_run ON conclusions (run_station, local_run)",
        "CREATE FUNCTION conclusions_kept() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
        " RAISE EXCEPTION 'conclusions are never changed or deleted'; END $$",
        "CREATE TRIGGER conclusions_kept BEFORE UPDATE OR DELETE ON conclusions"
        " FOR EACH ROW EXECUTE FUNCTION conclusions_kept()",
    };
}
