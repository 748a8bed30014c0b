#pragma once

#include <QString>

#include "StoreDialect.h"

// The statements that keep first_runs, each subject's first run per configuration, in a
// store's dialect: the journal keys a run by its number, the laboratory by station and
// number; subjects compare as lower(trim(code)) (SQLite's trim, PostgreSQL's btrim).
class TFirstRunsSql {
public:
    // The table kept the measures alone at first; the subject's facts came later, and
    // a migration's statements must stay those it was written with.
    enum class TKept { Measures, MeasuresAndFacts };

    TFirstRunsSql(TStoreDialect dialect, TKept kept) : FDialect(dialect), FKept(kept) {}

    // The columns of the table after its key, the run's and its measures', typed.
    QString Columns(const QString& integer) const;
    // The subject's facts the run was recorded with, kept beside its measures.
    static QString FactColumns();
    // "INSERT INTO first_runs (...)".
    QString Insert() const;
    // A run of runs as the table keeps it; prefix names the row ("NEW." in a trigger).
    QString Values(const QString& prefix) const;
    // Of two runs of a subject and configuration, the earlier stays.
    QString KeepEarlier() const;
    // A run that can stand in the laboratory's own norms.
    QString NormRun(const QString& prefix) const;
    QString SubjectKey(const QString& prefix) const;
    // The first run of the subject of a row (OLD, NEW) found again among runs, once a
    // correction changed a code.
    QString FirstRunOf(const QString& row) const;

private:
    // The run's key columns, and the order of runs recorded at one moment.
    QString RunKey(const QString& prefix) const;
    // The columns copied from a run: its key, moment and measures, and its facts.
    QString Copied(const QString& prefix) const;

    TStoreDialect FDialect;
    TKept FKept;
};
