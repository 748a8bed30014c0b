#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

#include "RunValidity.h"
#include "StoreDialect.h"

class QSqlDatabase;

// A run's validity written into and read back from the table validity, whose columns
// the local journal and the laboratory database share beside the run's key: the figures
// as judged, the reasons (their codes, and their words for people reading the view
// run_validity) and the thresholds that judged them. Read back as stored, never judged
// again.

// The columns ValidityValues gives and ReadValidityRow takes, in their order.
QString ValidityColumns();
QVariantList ValidityValues(const TRunValidity& judged);
TRunValidity ReadValidityRow(const QSqlQuery& query, int first);

// The statements both stores share: the table's columns after the run's key, and the
// view run_validity over it (station and run first; times in seconds as numbers).
QString ValidityTableColumns();
QString ValidityViewStatement(TStoreDialect dialect);

// Reads runs' validity on a connection to the journal, its statement prepared once for
// many reads. Throws TSqlFailure.
class TValidityReader {
public:
    explicit TValidityReader(const QSqlDatabase& database);
    std::optional<TRunValidity> Read(qint64 run);

private:
    QSqlQuery FQuery;
};

// Keeps runs' validity in the journal, in the transaction that records the run, its
// statement prepared once for many. Throws TSqlFailure.
class TValidityWriter {
public:
    explicit TValidityWriter(const QSqlDatabase& database);
    void Write(qint64 run, const TRunValidity& judged);

private:
    QSqlQuery FInsert;
};
