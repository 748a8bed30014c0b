/*
 * Keeps norm sets in two tables, a header in norm_sets and its rows in norm_rows, and puts them
 * together again when read. The class opens the journal through Read or Write and leaves the SQL
 * to the free functions, which work on whatever connection they are given. Import numbers the sets
 * itself, while AddCopies keeps the versions the sets came with; both end in InsertNormSet. Sets
 * and Find both go through SelectNormSets.
 */
#include "JournalNorms.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <map>

#include "Journal.h"
#include "JournalRun.h"
#include "NormRows.h"
#include "SqlStatements.h"

namespace {

// max() over no rows is NULL, which coalesce turns into 0, so the first import of a name becomes
// version 1.
int NewestVersion(const QSqlDatabase& database, const QString& name)
{
    QSqlQuery query = Prepare(database, "SELECT coalesce(max(version), 0) FROM norm_sets WHERE name = ?");
    query.addBindValue(name);
    Execute(query);
    return query.next() ? query.value(0).toInt() : 0;
}

}  // namespace

// Opens no transaction itself, so the caller must hold one: a failure among the rows would
// otherwise leave a header with part of its rows, and the triggers on both tables forbid deleting
// it.
void InsertNormSet(const QSqlDatabase& database, TStoredNormSet& stored)
{
    QSqlQuery set = Prepare(database, "INSERT INTO norm_sets (name, version, fingerprint, imported_at, station,"
                                      " operator, source) VALUES (?, ?, ?, ?, ?, ?, ?)");
    set.addBindValue(stored.Name());
    set.addBindValue(stored.Set.Version);
    set.addBindValue(stored.Fingerprint);
    set.addBindValue(StoredTime(stored.ImportedAt));
    set.addBindValue(stored.Station);
    set.addBindValue(stored.Operator);
    set.addBindValue(stored.Source);
    Execute(set);
    // The rows refer to the header by this number, so the header has to be inserted first.
    stored.Id = set.lastInsertId().toLongLong();
    // A list with n commas names n + 1 columns, and norm_set comes before them: "a, b, c" has 2
    // commas and needs 4 placeholders. NormRowValues must give its values in the order of
    // NormRowColumns.
    QSqlQuery row = Prepare(database, "INSERT INTO norm_rows (norm_set, " + NormRowColumns() + ") VALUES (" +
                                          Placeholders(NormRowColumns().count(',') + 2) + ")");
    for (const TNormRow& norm : stored.Set.Rows) {
        row.addBindValue(stored.Id);
        for (const QVariant& value : NormRowValues(norm))
            row.addBindValue(value);
        Execute(row);
    }
}

std::vector<TStoredNormSet> SelectNormSets(const QSqlDatabase& database, const QString& condition,
                                           const QVariantList& values)
{
    // A set may have been refused by several targets; LIMIT 1 takes the reason of one of them.
    QSqlQuery sets = Prepare(database, "SELECT id, name, version, fingerprint, imported_at, station, operator, source,"
                                       " (SELECT refused FROM forwarded_norm_sets f WHERE f.norm_set = norm_sets.id"
                                       " AND f.refused IS NOT NULL LIMIT 1)"
                                       " FROM norm_sets" + condition + " ORDER BY name, version");
    for (const QVariant& value : values)
        sets.addBindValue(value);
    Execute(sets);
    std::vector<TStoredNormSet> found;
    // Set number to position in found. The sets come by name and version but their rows by set
    // number, so the two results can't be walked side by side. Positions also stay valid when
    // found grows, as pointers would not.
    std::map<qint64, std::size_t> index;
    while (sets.next()) {
        TStoredNormSet stored;
        stored.Set.Name = sets.value(1).toString().toStdString();
        stored.Set.Version = sets.value(2).toInt();
        stored.Fingerprint = sets.value(3).toString();
        stored.ImportedAt = sets.value(4).toDateTime();
        stored.Station = sets.value(5).toString();
        stored.Operator = sets.value(6).toString();
        stored.Source = sets.value(7).toString();
        stored.Refused = sets.value(8).toString();
        stored.Id = sets.value(0).toLongLong();
        index[stored.Id] = found.size();
        found.push_back(std::move(stored));
    }
    if (found.empty())
        return found;
    // The condition is repeated inside the subquery, which is why the same values are bound a
    // second time.
    QSqlQuery rows = Prepare(database, "SELECT norm_set, " + NormRowColumns() + " FROM norm_rows"
                                       " WHERE norm_set IN (SELECT id FROM norm_sets" + condition + ")"
                                       " ORDER BY norm_set, line");
    for (const QVariant& value : values)
        rows.addBindValue(value);
    Execute(rows);
    while (rows.next()) {
        // Column 0 is the set's number, so the norm row is read from column 1 on. A row that
        // ReadNormRow gives nothing for, or whose set is not in found, is left out.
        const auto at = index.find(rows.value(0).toLongLong());
        if (const std::optional<TNormRow> row = ReadNormRow(rows, 1); row && at != index.end())
            found[at->second].Set.Rows.push_back(*row);
    }
    return found;
}

std::vector<TStoredNormSet> TJournalNorms::Import(std::vector<TNormSet> sets, const QString& source,
                                                  const TStationIdentity& identity)
{
    std::vector<TStoredNormSet> kept;
    FJournal.Write([&](const QSqlDatabase& database) {
        for (TNormSet& set : sets) {
            TStoredNormSet stored;
            // Asked anew for each set, after the one before it was inserted: two sets of one name
            // in a file, with version 3 the newest, become 4 and 5.
            set.Version = ::NewestVersion(database, QString::fromStdString(set.Name)) + 1;
            stored.Set = std::move(set);
            stored.Fingerprint = NormFingerprint(stored.Set);
            stored.ImportedAt = QDateTime::currentDateTimeUtc();
            stored.Station = identity.Station;
            stored.Operator = identity.Operator;
            stored.Source = source;
            InsertNormSet(database, stored);
            kept.push_back(std::move(stored));
        }
    });
    return kept;
}

void TJournalNorms::AddCopies(const std::vector<TStoredNormSet>& sets)
{
    if (sets.empty())
        return;
    FJournal.Write([&](const QSqlDatabase& database) {
        // The table allows a name and version only once, so inserting a known one would fail and
        // undo the other copies too.
        QSqlQuery known = Prepare(database, "SELECT 1 FROM norm_sets WHERE name = ? AND version = ?");
        for (const TStoredNormSet& stored : sets) {
            known.addBindValue(stored.Name());
            known.addBindValue(stored.Set.Version);
            Execute(known);
            const bool there = known.next();
            // Ends the lookup before the insert and leaves the statement ready for the next set's
            // values.
            known.finish();
            if (!there) {
                // InsertNormSet writes the journal's own number into the set it is given; the copy
                // keeps the caller's set unchanged.
                TStoredNormSet copy = stored;
                InsertNormSet(database, copy);
            }
        }
    });
}

std::vector<TStoredNormSet> TJournalNorms::Sets()
{
    std::vector<TStoredNormSet> sets;
    FJournal.Read([&](const QSqlDatabase& database) { sets = SelectNormSets(database, QString(), {}); });
    return sets;
}

std::optional<TStoredNormSet> TJournalNorms::Find(const QString& name, int version)
{
    std::vector<TStoredNormSet> sets;
    FJournal.Read([&](const QSqlDatabase& database) {
        // An unknown name gives 0 here; imports number from 1, so the select then finds no
        // imported set. Name and version are unique together, so at most one set comes back.
        const int wanted = version > 0 ? version : ::NewestVersion(database, name);
        sets = SelectNormSets(database, " WHERE name = ? AND version = ?", {name, wanted});
    });
    if (sets.empty())
        return std::nullopt;
    return sets.front();
}

int TJournalNorms::NewestVersion(const QString& name)
{
    int version = 0;
    // The :: reaches the free function, which the method of the same name hides.
    FJournal.Read([&](const QSqlDatabase& database) { version = ::NewestVersion(database, name); });
    return version;
}
