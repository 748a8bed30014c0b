/*
 * Runs SQL through Qt and throws TSqlFailure where Qt would only return false, so callers need not
 * check each step.
 */
#include "SqlStatements.h"

#include <QStringList>

QSqlQuery Execute(const QSqlDatabase& database, const QString& sql)
{
    QSqlQuery query(database);
    // Rows can then be read only once, from first to last.
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw TSqlFailure{query.lastError()};
    return query;
}

void Execute(QSqlQuery& query)
{
    if (!query.exec())
        throw TSqlFailure{query.lastError()};
}

QSqlQuery Prepare(const QSqlDatabase& database, const QString& sql)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw TSqlFailure{query.lastError()};
    return query;
}

QVariant SingleValue(const QSqlDatabase& database, const QString& sql)
{
    QSqlQuery query = Execute(database, sql);
    // A fresh query stands before its first row, so next must come first.
    return query.next() ? query.value(0) : QVariant();
}

QString Placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << "?";
    return marks.join(", ");
}

void InTransaction(const QSqlDatabase& database, const QString& begin, const std::function<void()>& work)
{
    // Outside the try: if begin fails, there is no transaction to roll back.
    Execute(database, begin);
    try {
        work();
        Execute(database, "COMMIT");
    } catch (...) {
        // Its own failure is ignored, so the first error reaches the caller.
        QSqlQuery(database).exec("ROLLBACK");
        throw;
    }
}
