#include "LabValiditySchema.h"

#include "LabThresholds.h"
#include "ValidityRows.h"

QStringList LabValidityStatements()
{
    return {
        "CREATE TABLE validity ("
        " station text NOT NULL,"
        " local_run bigint NOT NULL, " +
            ValidityTableColumns() +
            ","
            " arrived_at timestamptz NOT NULL DEFAULT now(),"
            " PRIMARY KEY (station, local_run),"
            " FOREIGN KEY (station, local_run) REFERENCES runs (station, local_run))",
        ValidityViewStatement(TStoreDialect::Laboratory),
        // Settings of the whole laboratory, one row each, set by its owner in SQL or from
        // a station's dialog; what is not there has the program's default.
        "CREATE TABLE laboratory_settings ("
        " name text PRIMARY KEY,"
        " value text NOT NULL,"
        " changed_at timestamptz NOT NULL DEFAULT now(),"
        " changed_by text NOT NULL DEFAULT current_user,"
        " CONSTRAINT laboratory_settings_thresholds CHECK (" +
            ThresholdsCheck() + "))",
    };
}
