/*
 * Builds the SQL that defines and maintains first_runs, for either store and with or without the
 * subject's facts. Insert, Values and KeepEarlier are pieces of one upsert, while FirstRunOf is a
 * complete INSERT from runs. Insert names the columns that Values and Copied fill by position, so
 * a column added to one list needs the same place in the other.
 */
#include "FirstRunsSql.h"

#include <QStringList>

#include "MeasureColumns.h"

QString TFirstRunsSql::RunKey(const QString& prefix) const
{
    // With "NEW." this gives "NEW.run" for the journal and "NEW.station, NEW.local_run" for the
    // laboratory.
    return FDialect == TStoreDialect::Journal ? prefix + "run" : QString("%1station, %1local_run").arg(prefix);
}

QString TFirstRunsSql::SubjectKey(const QString& prefix) const
{
    return QString(FDialect == TStoreDialect::Journal ? "lower(trim(%1subject))" : "lower(btrim(%1subject))")
        .arg(prefix);
}

QString TFirstRunsSql::Columns(const QString& integer) const
{
    QStringList columns;
    if (FDialect == TStoreDialect::Journal)
        columns << " run " + integer + " NOT NULL," << " recorded_at TEXT NOT NULL,";
    else
        columns << " station text NOT NULL," << " local_run " + integer + " NOT NULL,"
                << " recorded_at timestamptz NOT NULL,";
    // Relies on MeasureColumns separating its names with a comma and exactly one space, as does
    // the split in KeepEarlier.
    for (const QString& column : MeasureColumns().split(", "))
        columns << QString(" %1 %2,").arg(column, integer);
    return columns.join("");
}

QString TFirstRunsSql::FactColumns()
{
    return "age, sex, subject_group";
}

QString TFirstRunsSql::Copied(const QString& prefix) const
{
    QString copied = QString("%1, %2recorded_at, %3").arg(RunKey(prefix), prefix, MeasureValuesSql(prefix));
    if (FKept == TKept::MeasuresAndFacts)
        copied += QString(", %1age, %1sex, %1subject_group").arg(prefix);
    return copied;
}

QString TFirstRunsSql::Insert() const
{
    QString columns = RunKey("") + ", recorded_at, " + MeasureColumns();
    if (FKept == TKept::MeasuresAndFacts)
        columns += ", " + FactColumns();
    return QString("INSERT INTO first_runs (programme, stimuli, tempo, subject_key, %1)").arg(columns);
}

QString TFirstRunsSql::Values(const QString& prefix) const
{
    // A missing tempo is stored as 0, because nulls in a unique key do not conflict with each
    // other and the upsert would miss the existing row.
    return QString("%1programme, %1stimuli, coalesce(%1tempo, 0), %2, %3").arg(prefix, SubjectKey(prefix), Copied(prefix));
}

QString TFirstRunsSql::KeepEarlier() const
{
    QString kept = RunKey("") + ", recorded_at, " + MeasureColumns();
    if (FKept == TKept::MeasuresAndFacts)
        kept += ", " + FactColumns();
    QStringList assignments;
    for (const QString& column : kept.split(", "))
        assignments << QString("%1 = excluded.%1").arg(column);
    // Compares the moment first and the run key second. A run 7 recorded at the same moment as a
    // stored run 5 does not replace it, and offering run 5 again changes nothing, as the
    // comparison is strict.
    return QString(" ON CONFLICT (programme, stimuli, tempo, subject_key) DO UPDATE SET %1"
                   " WHERE (excluded.recorded_at, %2) < (first_runs.recorded_at, %3)")
        .arg(assignments.join(", "), RunKey("excluded."), RunKey("first_runs."));
}

QString TFirstRunsSql::NormRun(const QString& prefix) const
{
    return QString("%1status = 'ok' AND %1programme IS NOT NULL AND %1stimuli IS NOT NULL AND %2 <> ''")
        .arg(prefix, SubjectKey(prefix));
}

QString TFirstRunsSql::FirstRunOf(const QString& row) const
{
    // Matches on the same expressions that Values stores as the key, and orders by moment and run
    // key, so it picks the run that KeepEarlier would have kept.
    return Insert() + " SELECT " + Values("") + " FROM runs WHERE " + NormRun("") +
           QString(" AND programme = %1.programme AND stimuli = %1.stimuli AND coalesce(tempo, 0) ="
                   " coalesce(%1.tempo, 0) AND %2 = %3 ORDER BY recorded_at, %4 LIMIT 1")
               .arg(row, SubjectKey(""), SubjectKey(row + "."), RunKey(""));
}
