/*
 * Keeps the validity thresholds as rows of text in laboratory_settings. The Settings array ties
 * each row's name to a field and its limits, and the table's check, the reading and the saving all
 * loop over it, so they agree on names and ranges. A check already created in a database does not
 * follow a later change of the array.
 */
#include "LabThresholds.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <array>

#include "LabDatabase.h"
#include "LabDbError.h"
#include "SqlStatements.h"

namespace {

struct TSetting {
    // A row's name is its identity in the database: renamed here, the stored value is no longer
    // found and the default returns.
    const char* Name;
    int TValidityThresholds::*Field;
    TThresholdLimits Limits;
};

const std::array<TSetting, 5> Settings{{
    {"validity_anticipation_below", &TValidityThresholds::AnticipationBelow, AnticipationBelowLimits},
    {"validity_doubtful_anticipations", &TValidityThresholds::DoubtfulAnticipations, DoubtfulAnticipationsLimits},
    {"validity_lapse_factor", &TValidityThresholds::LapseFactor, LapseFactorLimits},
    {"validity_doubtful_lapse_percent", &TValidityThresholds::DoubtfulLapsePercent, DoubtfulPercentLimits},
    {"validity_doubtful_missed_percent", &TValidityThresholds::DoubtfulMissedPercent, DoubtfulPercentLimits},
}};

constexpr const char* InsufficientPrivilege = "42501";

}  // namespace

QString ThresholdsCheck()
{
    // The pattern takes one to three digits, so the cast cannot overflow, but a limit above 999
    // could not be reached: '1000' and '-5' both give false.
    QString check = "CASE name";
    // CASE decides in order: a value is cast only once it is known to be digits.
    for (const TSetting& setting : Settings)
        check += QString(" WHEN '%1' THEN CASE WHEN value ~ '^[0-9]{1,3}$' THEN value::integer BETWEEN %2 AND %3"
                         " ELSE false END")
                     .arg(setting.Name)
                     .arg(setting.Limits.Least)
                     .arg(setting.Limits.Most);
    return check + " ELSE true END";
}

TValidityThresholds ReadLabThresholds(TLabDatabase& database)
{
    TValidityThresholds thresholds;
    database.Work([&](const QSqlDatabase& connection) {
        // Starts from the defaults on each run of the block, so nothing read by an earlier run
        // remains.
        thresholds = {};
        // The backslash makes the underscore literal; bare, it would match any single character in
        // LIKE.
        QSqlQuery query = Execute(connection, "SELECT name, value FROM laboratory_settings"
                                              " WHERE name LIKE 'validity\\_%'");
        while (query.next())
            for (const TSetting& setting : Settings)
                if (query.value(0).toString() == setting.Name) {
                    bool ok = false;
                    const int value = query.value(1).toString().toInt(&ok);
                    // Text that is no number, or a number outside the limits, is passed over and
                    // the default stays.
                    if (ok && value >= setting.Limits.Least && value <= setting.Limits.Most)
                        thresholds.*setting.Field = value;
                }
    });
    return thresholds;
}

void SaveLabThresholds(TLabDatabase& database, const TValidityThresholds& thresholds, const QString& changedBy)
{
    // A refusal leaves the block as a flag, not an exception, so Work sees a normal end and the
    // caller gets the wording below.
    bool refused = false;
    database.Work([&](const QSqlDatabase& connection) {
        try {
            InTransaction(connection, "BEGIN", [&] {
                // The WHERE skips a row whose value is unchanged: saving 20 over '20' keeps its
                // changed_at and changed_by.
                QSqlQuery upsert = Prepare(
                    connection, "INSERT INTO laboratory_settings AS s (name, value, changed_by) VALUES (?, ?, ?)"
                                " ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value, changed_at = now(),"
                                " changed_by = EXCLUDED.changed_by WHERE s.value IS DISTINCT FROM EXCLUDED.value");
                for (const TSetting& setting : Settings) {
                    // Binding is by position, in the order name, value, changed_by; after each
                    // execution it begins again at the first placeholder.
                    upsert.addBindValue(QString(setting.Name));
                    upsert.addBindValue(QString::number(thresholds.*setting.Field));
                    upsert.addBindValue(changedBy);
                    Execute(upsert);
                }
            });
        } catch (const TSqlFailure& failure) {
            if (failure.Error.nativeErrorCode() != InsufficientPrivilege)
                throw;
            refused = true;
        }
    });
    if (refused)
        throw TLabDbError(QString("rola %1 nie może zmieniać ustawień pracowni: progi ustawia właściciel bazy albo rola "
                                  "z prawem INSERT i UPDATE do tabeli laboratory_settings")
                              .arg(database.Address().User.isEmpty() ? QString("bieżącego użytkownika systemu")
                                                                      : "„" + database.Address().User + "”"));
}
