/*
 * Reads an examination from the station's journal and writes new conclusions to it. A subject code
 * is first widened to the spellings stored in the journal; these and the local day select the run
 * numbers, and the loaded runs then select their conclusions. Only runs with status 'ok' are
 * selected. Database access goes through the callbacks given to the journal's Read and Write, and
 * results leave them through captured variables.
 */
#include "JournalExamination.h"

#include <QSqlQuery>
#include <QTimeZone>

#include "Journal.h"
#include "JournalError.h"
#include "JournalMeasuredRuns.h"
#include "SqlStatements.h"

namespace {

// The first moment of a local day, as the journal keeps moments.
QString DayStart(const QDate& day)
{
    // Uses the zone's own start of day, which is not midnight where the clocks change at that
    // hour.
    return StoredTime(day.startOfDay(QTimeZone::systemTimeZone()));
}

QVariantList Values(const QStringList& texts)
{
    QVariantList values;
    for (const QString& text : texts)
        values << text;
    return values;
}

}  // namespace

TExamination ReadExamination(TJournal& journal, const TExaminationKey& key, const QString& station)
{
    // The runs must be read first, because the conclusions are looked up by each run's station and
    // number.
    TExamination examination{key, ExaminationRuns(journal, key), {}};
    examination.Conclusions = JournalConclusions(journal, examination.Runs, station);
    return examination;
}

std::vector<TJournalRun> ExaminationRuns(TJournal& journal, const TExaminationKey& key)
{
    std::vector<qint64> numbers;
    journal.Read([&](const QSqlDatabase& database) {
        const QStringList spellings = SubjectSpellings(database, key.Subject);
        // Without a known spelling the IN list would be empty, and an invalid day has no bounds;
        // either way no numbers are collected.
        if (spellings.isEmpty() || !key.Day.isValid())
            return;
        QVariantList values = Values(spellings);
        // The day runs from its start up to, but not including, the start of the next. Counting by
        // calendar day rather than 24 hours keeps days of 23 or 25 hours whole. The values must be
        // added in the order of the question marks: spellings, both bounds, then the station.
        values << DayStart(key.Day) << DayStart(key.Day.addDays(1));
        QString sql = "SELECT run FROM runs WHERE subject IN (" + Placeholders(spellings.size()) +
                      ") AND recorded_at >= ? AND recorded_at < ? AND status = 'ok'";
        if (!key.Station.isEmpty()) {
            sql += " AND station = ?";
            values << key.Station;
        }
        // The run number settles the order of runs recorded at the same moment, so the first run,
        // which becomes the anchor, is the same at each reading.
        QSqlQuery query = Prepare(database, sql + " ORDER BY recorded_at, run");
        for (const QVariant& value : values)
            query.addBindValue(value);
        Execute(query);
        while (query.next())
            numbers.push_back(query.value(0).toLongLong());
    });
    return journal.Load(numbers);
}

std::optional<TExaminationKey> NewestExamination(TJournal& journal, const QString& code)
{
    std::optional<TExaminationKey> key;
    journal.Read([&](const QSqlDatabase& database) {
        const QStringList spellings = SubjectSpellings(database, code);
        if (spellings.isEmpty())
            return;
        QSqlQuery query = Prepare(database, "SELECT station, recorded_at FROM runs WHERE subject IN (" +
                                                Placeholders(spellings.size()) +
                                                ") AND status = 'ok' ORDER BY recorded_at DESC, run DESC LIMIT 1");
        for (const QVariant& value : Values(spellings))
            query.addBindValue(value);
        Execute(query);
        // The key keeps the code as the caller wrote it, not the stored spelling, and names the
        // station of the newest run, so it stands for one station's examination. Without a
        // matching run the result stays empty.
        if (query.next())
            key = TExaminationKey{code, query.value(1).toDateTime().toLocalTime().date(), query.value(0).toString()};
    });
    return key;
}

std::vector<TConclusion> JournalConclusions(TJournal& journal, std::span<const TJournalRun> runs,
                                            const QString& station)
{
    std::vector<TConclusion> conclusions;
    journal.Read([&](const QSqlDatabase& database) {
        // Prepared once and run again for each run with new values.
        QSqlQuery query = Prepare(database, "SELECT id, text, at, operator FROM conclusions"
                                            " WHERE run_station = ? AND run = ?");
        for (const TJournalRun& run : runs) {
            query.addBindValue(run.Station);
            query.addBindValue(run.Run);
            Execute(query);
            // Two stations are involved: the given one is recorded as the conclusion's own, while
            // run.Station belongs to the run it is anchored to.
            while (query.next())
                conclusions.push_back({station, query.value(0).toLongLong(), run.Station, run.Run,
                                       query.value(1).toString(), query.value(2).toDateTime(),
                                       query.value(3).toString()});
            // Releases the finished result before the query is bound and executed again.
            query.finish();
        }
    });
    // Merging with an empty list is done for the sorting. The rows come grouped by run, so a
    // conclusion on the first run from 12:00 would otherwise stand before one on the second run
    // from 10:00.
    return MergeConclusions(std::move(conclusions), {});
}

TConclusion KeepConclusion(TJournal& journal, const TJournalRun& anchor, const QString& text,
                           const QString& operatorName, const QString& station)
{
    // The number is 0 and the moment empty until they are known further down.
    TConclusion conclusion{station, 0, anchor.Station, anchor.Run, CleanConclusion(text), {}, operatorName};
    // The limit applies to the cleaned text, the one that is stored, and is checked before
    // anything is written.
    if (conclusion.Text.size() > ConclusionMaxLength)
        throw TJournalError(QString("wnioski mogą mieć najwyżej %1 znaków").arg(ConclusionMaxLength));
    // To the millisecond, unlike a run's moment: the trail is in the order of the
    // moments, and two stations may write of one examination within a second.
    const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // Read back from the very text that is stored, so the returned conclusion carries the same
    // moment as the row.
    conclusion.At = QDateTime::fromString(at, Qt::ISODateWithMs);
    journal.Write([&](const QSqlDatabase& database) {
        QSqlQuery insert = Prepare(database, "INSERT INTO conclusions (run_station, run, text, at, operator)"
                                             " VALUES (?, ?, ?, ?, ?)");
        insert.addBindValue(conclusion.RunStation);
        insert.addBindValue(conclusion.Run);
        insert.addBindValue(conclusion.Text);
        insert.addBindValue(at);
        insert.addBindValue(conclusion.Operator);
        Execute(insert);
        // Taken from the same query right after the insert: this is the number the database gave
        // the row, and together with the station it identifies the conclusion in MergeConclusions.
        conclusion.Id = insert.lastInsertId().toLongLong();
    });
    return conclusion;
}
