#include "JournalNorms.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <map>

#include "Journal.h"
#include "JournalRun.h"
#include "SqlStatements.h"

namespace {

QVariant Optional(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

QVariant Optional(const std::optional<long long>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<qlonglong>());
}

template <class T>
std::optional<T> Read(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return T(value.toLongLong());
}

int NewestVersion(const QSqlDatabase& database, const QString& name)
{
    QSqlQuery query = Prepare(database, "SELECT coalesce(max(version), 0) FROM norm_sets WHERE name = ?");
    query.addBindValue(name);
    Execute(query);
    return query.next() ? query.value(0).toInt() : 0;
}

void Insert(const QSqlDatabase& database, const TStoredNormSet& stored)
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
    const qint64 id = set.lastInsertId().toLongLong();
    QSqlQuery row = Prepare(database, "INSERT INTO norm_rows (norm_set, line, programme, stimuli, tempo, measure,"
                                      " range_from, range_to, sten, percentile) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const TNormRow& norm : stored.Set.Rows) {
        row.addBindValue(id);
        row.addBindValue(norm.Line);
        row.addBindValue(norm.Programme);
        row.addBindValue(Optional(norm.Stimuli));
        row.addBindValue(Optional(norm.Tempo));
        row.addBindValue(QString::fromUtf8(MeasureName(norm.Measure).data()));
        row.addBindValue(Optional(norm.From));
        row.addBindValue(Optional(norm.To));
        row.addBindValue(Optional(norm.Sten));
        row.addBindValue(Optional(norm.Percentile));
        Execute(row);
    }
}

// The sets the condition picks, with their rows; values bound in order.
std::vector<TStoredNormSet> Select(const QSqlDatabase& database, const QString& condition, const QVariantList& values)
{
    QSqlQuery sets = Prepare(database, "SELECT id, name, version, fingerprint, imported_at, station, operator, source"
                                       " FROM norm_sets" + condition + " ORDER BY name, version");
    for (const QVariant& value : values)
        sets.addBindValue(value);
    Execute(sets);
    std::vector<TStoredNormSet> found;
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
        index[sets.value(0).toLongLong()] = found.size();
        found.push_back(std::move(stored));
    }
    if (found.empty())
        return found;
    QSqlQuery rows = Prepare(database, "SELECT norm_set, line, programme, stimuli, tempo, measure, range_from,"
                                       " range_to, sten, percentile FROM norm_rows"
                                       " WHERE norm_set IN (SELECT id FROM norm_sets" + condition + ")"
                                       " ORDER BY norm_set, line");
    for (const QVariant& value : values)
        rows.addBindValue(value);
    Execute(rows);
    while (rows.next()) {
        const auto at = index.find(rows.value(0).toLongLong());
        const std::optional<TMeasure> measure = MeasureFromName(rows.value(5).toString().toStdString());
        if (at == index.end() || !measure)
            continue;
        found[at->second].Set.Rows.push_back({rows.value(1).toInt(), rows.value(2).toInt(), Read<int>(rows.value(3)),
                                              Read<int>(rows.value(4)), *measure, Read<long long>(rows.value(6)),
                                              Read<long long>(rows.value(7)), Read<int>(rows.value(8)),
                                              Read<long long>(rows.value(9))});
    }
    return found;
}

}  // namespace

std::vector<TStoredNormSet> TJournalNorms::Import(std::vector<TNormSet> sets, const QString& source,
                                                  const TStationIdentity& identity)
{
    std::vector<TStoredNormSet> kept;
    FJournal.Write([&](const QSqlDatabase& database) {
        for (TNormSet& set : sets) {
            TStoredNormSet stored;
            set.Version = ::NewestVersion(database, QString::fromStdString(set.Name)) + 1;
            stored.Set = std::move(set);
            stored.Fingerprint = NormFingerprint(stored.Set);
            stored.ImportedAt = QDateTime::currentDateTimeUtc();
            stored.Station = identity.Station;
            stored.Operator = identity.Operator;
            stored.Source = source;
            Insert(database, stored);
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
        QSqlQuery known = Prepare(database, "SELECT 1 FROM norm_sets WHERE name = ? AND version = ?");
        for (const TStoredNormSet& stored : sets) {
            known.addBindValue(stored.Name());
            known.addBindValue(stored.Set.Version);
            Execute(known);
            const bool there = known.next();
            known.finish();
            if (!there)
                Insert(database, stored);
        }
    });
}

std::vector<TStoredNormSet> TJournalNorms::Sets()
{
    std::vector<TStoredNormSet> sets;
    FJournal.Read([&](const QSqlDatabase& database) { sets = Select(database, QString(), {}); });
    return sets;
}

std::optional<TStoredNormSet> TJournalNorms::Find(const QString& name, int version)
{
    std::vector<TStoredNormSet> sets;
    FJournal.Read([&](const QSqlDatabase& database) {
        const int wanted = version > 0 ? version : ::NewestVersion(database, name);
        sets = Select(database, " WHERE name = ? AND version = ?", {name, wanted});
    });
    if (sets.empty())
        return std::nullopt;
    return sets.front();
}

int TJournalNorms::NewestVersion(const QString& name)
{
    int version = 0;
    FJournal.Read([&](const QSqlDatabase& database) { version = ::NewestVersion(database, name); });
    return version;
}
