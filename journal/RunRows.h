#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "Correction.h"
#include "HistoryRow.h"
#include "JournalRun.h"
#include "StoreDialect.h"

class QSqlQuery;

// A run written into and read back from the table runs, whose columns are the same in
// the local journal and in the laboratory database.

// The columns ReadRun takes, in its order.
QString RunColumns();
// The run in the current row of a query that selected RunColumns() first. Its number
// is the caller's to set.
TJournalRun ReadRun(const QSqlQuery& query);
// What the history lists of the run in the current row, whose columns from first on are
// its number and HistoryColumns(), of runs named runs in the statement.
THistoryRow ReadHistoryRow(const QSqlQuery& query, int first);
QString HistoryColumns(TStoreDialect dialect);

// The settings kept in the columns programme, tempo, hand, layout and stimuli, when all
// are there.
std::optional<TTestSettings> SettingsFromColumns(const QVariant& programme, const QVariant& tempo,
                                                 const QVariant& hand, const QVariant& layout,
                                                 const QVariant& stimuli);
// The decoded frame of a run whose status is "ok".
std::optional<TTestResults> ResultsFromFrame(const QString& status, const QByteArray& frame);

// What is stored of a run: the columns longest, shortest, mean, median and std_dev in
// whole hundredths, NULL where there is no figure.
QVariantList StoredFigures(const TJournalRun& run);
// The column sent: the two bytes the settings went to the apparatus as.
QVariant SentBytes(const std::optional<TTestSettings>& settings);
QVariant OptionalValue(const std::optional<int>& value);

// The columns age, sex and subject_group of the subject's facts, NULL where there is none.
QVariantList StoredFacts(const TSubjectFacts& facts);
TSubjectFacts FactsFromColumns(const QVariant& age, const QVariant& sex, const QVariant& group);

// The statement that sets a run's column to a correction's new value: its first value
// is the value, then the run's key (the journal's number; the laboratory's station and
// number). A code corrected keeps the code recorded in original_subject.
QString CorrectionUpdate(TCorrection::TField field, TStoreDialect dialect);
