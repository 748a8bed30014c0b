#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "GroupQuery.h"
#include "JournalRun.h"
#include "MeasuredRun.h"

class QSqlDatabase;
class QSqlQuery;

// Reading TMeasuredRun from the table runs, whose columns are the same in the local
// journal and in the laboratory database; the run number's column (run locally,
// local_run in the laboratory's), moments and the scorings are each store's own.

// The runs of one group, for "Zestawienie…": recorded in a period, by a station, in a
// programme and configuration, by an operator. Every condition left empty admits all.
struct TRunGroupFilter {
    // Local dates, both days included; an invalid date leaves that end open.
    QDate From;
    QDate To;
    QString Station;
    std::optional<int> Programme;
    std::optional<int> Stimuli;
    // PR 1's tempo.
    std::optional<int> Tempo;
    // Compared whatever its case and surrounding spaces.
    QString Operator;
};

// A statement and the values to bind to it, in order.
struct TMeasuredRunsQuery {
    QString Sql;
    QVariantList Values;
};

// How a store reads the stens of each run's newest scoring: what it joins to runs, and
// each measure's sten, comma-separated in the order of AllMeasures.
struct TStensSource {
    QString Join;
    QString Columns;
};
// The journal's: each run's newest scoring, and each of its scores looked up.
TStensSource JournalStens();

// The columns of a row per run in the workbooks and CSV files: the results CSV's names
// for what it has too, then each measure under its name, then each one's sten
// ("czas_sten").
QStringList MeasuredRunHeader();
// A measure's name as files name it: "sredni_czas".
QString MeasureFileName(TMeasure measure);
// A measure's unit as files give it: "s" or "liczba".
QString MeasureUnit(TMeasure measure);

// A run loaded whole (from a history or a run window), its measures from its frame and
// its stens from its newest scoring, when it has one.
TMeasuredRun MeasuredRunOf(const TJournalRun& run);

// The runs with results that meet condition (SQL on the columns of runs, each named
// runs.column, its placeholders bound to values), oldest first, with the stens of each
// one's newest scoring.
TMeasuredRunsQuery MeasuredRunsQuery(TStoreDialect dialect, const TStensSource& stens, const QString& condition,
                                     const QVariantList& values);
// The runs with results of a group, oldest first, but for the operator, which
// ReadGroupRuns compares: the stores fold only some letters' case.
TMeasuredRunsQuery GroupRunsQuery(TStoreDialect dialect, const TStensSource& stens, const TRunGroupFilter& filter);
bool OperatorMatches(const TRunGroupFilter& filter, const QString& operatorName);

// Runs the query and reads its runs; throws TSqlFailure.
std::vector<TMeasuredRun> ReadMeasuredRuns(const QSqlDatabase& database, const TMeasuredRunsQuery& query);
// The runs of the group, its operator compared too.
std::vector<TMeasuredRun> ReadGroupRuns(const QSqlDatabase& database, TStoreDialect dialect, const TStensSource& stens,
                                        const TRunGroupFilter& filter);
