/*
 * Stores the validity judged for a station's runs and reads it back for one run. ValidityColumns
 * names the columns for both the insert and the select, so the two keep one order.
 */
#include "LabValidity.h"

#include <QSqlQuery>
#include <QVariant>

#include "LabDatabase.h"
#include "SqlStatements.h"
#include "ValidityRows.h"

void StoreValidity(TLabDatabase& database, const QString& station, std::span<const TForwardedValidity> judged)
{
    database.Work([&](const QSqlDatabase& connection) {
        InTransaction(connection, "BEGIN", [&] {
            // Commas plus one give the validity columns, and two more stand for station and
            // local_run: "a, b, c" has 2 commas, hence 5 placeholders. A run already stored keeps
            // its first row, so sending a batch again changes nothing.
            QSqlQuery insert = Prepare(connection, "INSERT INTO validity (station, local_run, " + ValidityColumns() +
                                                       ") VALUES (" + Placeholders(ValidityColumns().count(',') + 3) +
                                                       ") ON CONFLICT (station, local_run) DO NOTHING");
            for (const TForwardedValidity& forwarded : judged) {
                insert.addBindValue(station);
                insert.addBindValue(forwarded.Run);
                // The values must come in the order of ValidityColumns, since they are bound by
                // position.
                for (const QVariant& value : ValidityValues(forwarded.Validity))
                    insert.addBindValue(value);
                Execute(insert);
            }
        });
    });
}

std::optional<TRunValidity> ReadLabValidity(const QSqlDatabase& database, const TLabRunKey& key)
{
    QSqlQuery query =
        Prepare(database, "SELECT " + ValidityColumns() + " FROM validity WHERE station = ? AND local_run = ?");
    query.addBindValue(key.Station);
    query.addBindValue(key.Run);
    Execute(query);
    if (!query.next())
        return std::nullopt;
    return ReadValidityRow(query, 0);
}
