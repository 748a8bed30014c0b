#pragma once

// What a query read, for comparing with what a test expects.

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

// Every column of every row as text, "NULL" for none; one row "<error>" and the reason
// when the query failed.
inline QList<QStringList> TextRows(QSqlQuery& query)
{
    QList<QStringList> rows;
    if (query.lastError().isValid())
        rows << QStringList{"<error>", query.lastError().text()};
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.value(i).isNull() ? QString("NULL") : query.value(i).toString());
        rows << row;
    }
    return rows;
}
