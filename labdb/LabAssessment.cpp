/*
 * Writes norm sets and scorings to the laboratory database and reads them back, with the SQL for a
 * row's columns and values shared through NormRows.h and ScoreRows.h. The class's methods pass a
 * lambda to TLabDatabase::Work, which hands it the connection, and carry results out through a
 * captured local. The two storing methods work in one transaction and let the insert itself tell a
 * new record from one already there; norm rows and scores are written only after a parent that was
 * just inserted. ReadNewestLabScoring works instead on a connection its caller gives it.
 */
#include "LabAssessment.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "LabDatabase.h"
#include "LabDbError.h"
#include "NormRows.h"
#include "ScoreRows.h"
#include "SqlStatements.h"

namespace {

// Writes the rows of a set whose norm_sets record was inserted just before, inside the caller's
// transaction, so a set and its rows appear together or not at all.
void InsertRows(const QSqlDatabase& database, const TStoredNormSet& stored)
{
    // A list of n columns has n - 1 commas, and name and version come on top: "a, b, c" has 2
    // commas and needs 2 + 3 = 5 placeholders.
    QSqlQuery row = Prepare(database, "INSERT INTO norm_rows (name, version, " + NormRowColumns() + ") VALUES (" +
                                          Placeholders(NormRowColumns().count(',') + 3) + ")");
    for (const TNormRow& norm : stored.Set.Rows) {
        // Values are bound by position: name and version first, then NormRowValues in the order of
        // NormRowColumns.
        row.addBindValue(stored.Name());
        row.addBindValue(stored.Set.Version);
        for (const QVariant& value : NormRowValues(norm))
            row.addBindValue(value);
        Execute(row);
    }
}

}  // namespace

// Each set is tried as an insert first, and compared by fingerprint only when its name and version
// are taken. A refusal is no failure: the other sets of the call are still stored.
std::vector<TRefusedNormSet> TLabAssessment::StoreSets(const std::vector<TStoredNormSet>& sets)
{
    std::vector<TRefusedNormSet> refused;
    FDatabase.Work([&](const QSqlDatabase& database) {
        // Should the work be run again, refusals from the earlier run must not be listed twice.
        refused.clear();
        InTransaction(database, "BEGIN", [&] {
            QSqlQuery insert = Prepare(database, "INSERT INTO norm_sets (name, version, fingerprint, imported_at,"
                                                 " station, operator, source) VALUES (?, ?, ?, ?, ?, ?, ?)"
                                                 " ON CONFLICT (name, version) DO NOTHING RETURNING version");
            QSqlQuery existing = Prepare(database, "SELECT fingerprint, station FROM norm_sets"
                                                   " WHERE name = ? AND version = ?");
            for (const TStoredNormSet& stored : sets) {
                insert.addBindValue(stored.Name());
                insert.addBindValue(stored.Set.Version);
                insert.addBindValue(stored.Fingerprint);
                // In UTC the text ends in "Z", so the moment does not depend on the station's time
                // zone.
                insert.addBindValue(stored.ImportedAt.toUTC().toString(Qt::ISODate));
                insert.addBindValue(stored.Station);
                insert.addBindValue(stored.Operator);
                insert.addBindValue(stored.Source);
                Execute(insert);
                // With DO NOTHING, RETURNING gives a row only when the insert took place; a
                // conflict gives none and raises no error.
                const bool inserted = insert.next();
                insert.finish();
                if (inserted) {
                    InsertRows(database, stored);
                    continue;
                }
                existing.addBindValue(stored.Name());
                existing.addBindValue(stored.Set.Version);
                Execute(existing);
                existing.next();
                const QString fingerprint = existing.value(0).toString();
                const QString station = existing.value(1).toString();
                existing.finish();
                // An equal fingerprint means the set is already there, and nothing is reported. If
                // version 2 is stored with fingerprint "a", sending "a" again passes silently,
                // while "b" is refused, even when both come in the same call.
                if (fingerprint != stored.Fingerprint)
                    refused.push_back({{stored.Name(), stored.Set.Version, stored.Fingerprint},
                                       QString("w bazie laboratorium jest już inna norma „%1” w wersji %2 (ze stacji "
                                               "%3)")
                                           .arg(stored.Name())
                                           .arg(stored.Set.Version)
                                           .arg(station)});
            }
        });
    });
    return refused;
}

std::vector<TNormSetKey> TLabAssessment::SetKeys()
{
    std::vector<TNormSetKey> keys;
    FDatabase.Work([&](const QSqlDatabase& database) {
        QSqlQuery query = Execute(database, "SELECT name, version, fingerprint FROM norm_sets ORDER BY name, version");
        while (query.next())
            keys.push_back({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString()});
    });
    return keys;
}

// Sets come back in the order of the keys, but a key the database lacks is skipped, so the result
// can be shorter and must not be matched to keys by index. The lookup ignores the key's
// fingerprint; the one returned is the database's.
std::vector<TStoredNormSet> TLabAssessment::Sets(const std::vector<TNormSetKey>& keys)
{
    std::vector<TStoredNormSet> sets;
    FDatabase.Work([&](const QSqlDatabase& database) {
        sets.clear();
        QSqlQuery set = Prepare(database, "SELECT fingerprint, imported_at, station, operator, source FROM norm_sets"
                                          " WHERE name = ? AND version = ?");
        QSqlQuery rows = Prepare(database, "SELECT " + NormRowColumns() +
                                               " FROM norm_rows WHERE name = ? AND version = ? ORDER BY line");
        for (const TNormSetKey& key : keys) {
            set.addBindValue(key.Name);
            set.addBindValue(key.Version);
            Execute(set);
            if (!set.next())
                continue;
            TStoredNormSet stored;
            stored.Set.Name = key.Name.toStdString();
            stored.Set.Version = key.Version;
            stored.Fingerprint = set.value(0).toString();
            stored.ImportedAt = set.value(1).toDateTime();
            stored.Station = set.value(2).toString();
            stored.Operator = set.value(3).toString();
            stored.Source = set.value(4).toString();
            set.finish();
            rows.addBindValue(key.Name);
            rows.addBindValue(key.Version);
            Execute(rows);
            // A row for which ReadNormRow gives nothing is passed over; the rest stay in order of
            // line.
            while (rows.next())
                if (const std::optional<TNormRow> row = ReadNormRow(rows, 0))
                    stored.Set.Rows.push_back(*row);
            rows.finish();
            sets.push_back(std::move(stored));
        }
    });
    return sets;
}

void TLabAssessment::StoreScorings(const QString& station, const std::vector<TForwardedScoring>& scorings)
{
    FDatabase.Work([&](const QSqlDatabase& database) {
        InTransaction(database, "BEGIN", [&] {
            // The ten placeholders are the five columns named here and five from
            // ScoringValueColumns, whose second and third are cast to dates. A change to that list
            // must be matched here.
            QSqlQuery insert = Prepare(database, "INSERT INTO scorings (station, local_id, local_run, norm_name,"
                                                 " norm_version, " + ScoringValueColumns() +
                                                 ") VALUES (?, ?, ?, ?, ?, ?, ?::date, ?::date, ?, ?)"
                                                 " ON CONFLICT (station, local_id) DO NOTHING RETURNING local_id");
            QSqlQuery score = Prepare(database, "INSERT INTO scores (station, local_id, " + ScoreColumns() +
                                                    ") VALUES (" + Placeholders(ScoreColumns().count(',') + 3) + ")");
            for (const TForwardedScoring& forwarded : scorings) {
                const TRunScoring& scoring = forwarded.Scoring;
                insert.addBindValue(station);
                insert.addBindValue(scoring.Id);
                insert.addBindValue(forwarded.Run);
                // A scoring against the laboratory's own norms has no norm set to name, so name
                // and version are stored as typed nulls.
                insert.addBindValue(scoring.IsLaboratory() ? QVariant(QMetaType::fromType<QString>())
                                                           : QVariant(scoring.NormSet));
                insert.addBindValue(scoring.IsLaboratory() ? QVariant(QMetaType::fromType<int>())
                                                           : QVariant(scoring.Version));
                for (const QVariant& value : ScoringValues(scoring))
                    insert.addBindValue(value);
                Execute(insert);
                const bool inserted = insert.next();
                insert.finish();
                // The scores of a scoring already there were committed together with it, so they
                // are not inserted again.
                if (!inserted)
                    continue;
                for (const TMeasureScore& measured : scoring.Scores) {
                    score.addBindValue(station);
                    score.addBindValue(scoring.Id);
                    for (const QVariant& value : ScoreValues(scoring, measured))
                        score.addBindValue(value);
                    Execute(score);
                }
            }
        });
    });
}

// The result is assigned whole, so a repeated run of the work replaces the counts instead of
// adding to them.
TGroupCounts TLabAssessment::GroupCounts(const TGroupQuery& query)
{
    TGroupCounts counts{};
    FDatabase.Work(
        [&](const QSqlDatabase& database) { counts = CountGroup(database, query, TStoreDialect::Laboratory); });
    return counts;
}

std::vector<TStratumSize> TLabAssessment::StratumSizes(const TStrataQuery& query)
{
    std::vector<TStratumSize> sizes;
    FDatabase.Work(
        [&](const QSqlDatabase& database) { sizes = CountStrata(database, query, TStoreDialect::Laboratory); });
    return sizes;
}

std::optional<TRunScoring> ReadNewestLabScoring(const QSqlDatabase& database, const TLabRunKey& key)
{
    // Newest means the highest local_id, not the latest date: of a run's scorings 4 and 9, 9 is
    // read. A run without any scoring gives nullopt.
    QSqlQuery scoring = Prepare(database, "SELECT " + ScoringColumns("s.local_id", "s.norm_name", "s.norm_version") +
                                              " FROM scorings s WHERE s.station = ? AND s.local_run = ?"
                                              " ORDER BY s.local_id DESC LIMIT 1");
    scoring.addBindValue(key.Station);
    scoring.addBindValue(key.Run);
    Execute(scoring);
    if (!scoring.next())
        return std::nullopt;
    TRunScoring found = ReadScoringRow(scoring);
    scoring.finish();
    // Local ids are numbered per station, so the station is part of the condition here too.
    QSqlQuery scores = Prepare(database, "SELECT " + ScoreColumns() + " FROM scores WHERE station = ? AND local_id = ?");
    scores.addBindValue(key.Station);
    scores.addBindValue(found.Id);
    Execute(scores);
    while (scores.next())
        found.Scores.push_back(ReadScoreRow(scores));
    // The query sets no order of its own, so the scores are sorted here.
    SortScores(found.Scores);
    return found;
}
