#pragma once

// Running statements through Qt SQL where a failure is an exception: the local journal and
// the laboratory database turn it into their own errors at their public operations.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

// A statement failed.
struct TSqlFailure {
    QSqlError Error;
};

QSqlQuery Execute(const QSqlDatabase& database, const QString& sql);
void Execute(QSqlQuery& query);
QSqlQuery Prepare(const QSqlDatabase& database, const QString& sql);
// The first column of the first row, or an invalid value when there is no row.
QVariant SingleValue(const QSqlDatabase& database, const QString& sql);
// "?, ?, ?": count placeholders for a list of values.
QString Placeholders(qsizetype count);
// Runs work between begin (BEGIN, or SQLite's BEGIN IMMEDIATE) and COMMIT; whatever work
// throws rolls the transaction back and goes on.
void InTransaction(const QSqlDatabase& database, const QString& begin, const std::function<void()>& work);
