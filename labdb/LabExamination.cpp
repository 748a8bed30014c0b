/*
 * Gathers what the laboratory database holds on one subject's examination of one local day, and
 * stores conclusions about runs. LabExaminationOf reads the runs first and notes each one's place
 * in the result by station and number; the scorings, scores, validity and conclusions read after
 * that are attached through those places. The queries share one condition, DayRuns, and so the
 * same three bound values in the same order. Rows for runs not in the map are dropped, which keeps
 * the console's own comparison of subject codes decisive.
 */
#include "LabExamination.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "LabDatabase.h"
#include "RunRows.h"
#include "ScoreRows.h"
#include "SqlStatements.h"
#include "SubjectCode.h"
#include "ValidityRows.h"

namespace {

// The subject's runs with results of the day, named r: found through the index
// runs_subject_key; the server's lower() follows the database's locale, so the codes are
// compared again in the console as it folds them.
const QString DayRuns = "lower(btrim(r.subject)) = lower(btrim(?)) AND r.recorded_at >= ?::timestamptz"
                        " AND r.recorded_at < ?::timestamptz AND r.status = 'ok'";

// Each run's newest scoring, of the day's runs.
const QString NewestScorings = "SELECT DISTINCT ON (s.station, s.local_run) %1 FROM scorings s"
                               " JOIN runs r ON r.station = s.station AND r.local_run = s.local_run"
                               " WHERE " + DayRuns + " ORDER BY s.station, s.local_run, s.local_id DESC";

// The first moment of a local day, as the database compares moments.
QString DayStart(const QDate& day)
{
    return StoredTime(day.startOfDay(QTimeZone::systemTimeZone()));
}

QSqlQuery Select(const QSqlDatabase& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = Prepare(connection, sql);
    // Bound by position, so the statement must contain as many placeholders as there are values.
    for (const QVariant& value : values)
        query.addBindValue(value);
    Execute(query);
    return query;
}

// Columns of a list ("a, b, c"): where the ones after them start.
int Count(const QString& columns)
{
    // "a, b, c" gives 3, the zero-based index of the first column added after them. It counts
    // commas, so a column written as an expression with a comma inside would shift the result.
    return int(columns.split(',').size());
}

using TRunKey = std::pair<QString, qint64>;

}  // namespace

TLabExamination LabExaminationOf(TLabDatabase& database, const QString& code, const QDate& day)
{
    TLabExamination examination;
    const QString folded = FoldedSubjectCode(code);
    // These fill the three placeholders of DayRuns. The end is the start of the next calendar day
    // and is itself excluded, so a run at midnight belongs to one day only, and days of 23 or 25
    // hours come out right.
    const QVariantList values{CleanSubjectCode(code), DayStart(day), DayStart(day.addDays(1))};
    database.Work([&](const QSqlDatabase& connection) {
        const int number = Count(RunColumns());
        QSqlQuery runs = Select(connection,
                                QString("SELECT %1, r.local_run FROM runs r WHERE %2"
                                        " ORDER BY r.recorded_at, r.station, r.local_run")
                                    .arg(RunColumns(), DayRuns),
                                values);
        // Maps a run's station and number to its index in examination.Runs. Indexes stay valid
        // while the vector grows, where pointers would not.
        std::map<TRunKey, std::size_t> places;
        while (runs.next()) {
            TJournalRun run = ReadRun(runs);
            // The server's folding may accept a code that the console tells apart, so such a run
            // is left out here and never enters places.
            if (FoldedSubjectCode(run.Subject) != folded)
                continue;
            run.Run = runs.value(number).toLongLong();
            places[{run.Station, run.Run}] = examination.Runs.size();
            examination.Runs.push_back(std::move(run));
        }
        // Without runs there is nothing to attach, so the remaining queries are spared and the
        // examination comes back empty.
        if (places.empty())
            return;

        const QString scoringColumns = ScoringColumns("s.local_id", "s.norm_name", "s.norm_version");
        // DISTINCT ON keeps the first row for each run, and the descending local_id makes that the
        // newest: of scorings 3 and 7 of one run, 7 is read.
        QSqlQuery scorings =
            Select(connection, NewestScorings.arg(scoringColumns + ", s.station, s.local_run"), values);
        const int key = Count(scoringColumns);
        // Leads from a scoring's station and id to its run, because the rows of scores name the
        // scoring and not the run.
        std::map<TRunKey, TRunKey> scored;
        while (scorings.next()) {
            // The server may return scorings of runs that the console's comparison left out.
            const auto place = places.find({scorings.value(key).toString(), scorings.value(key + 1).toLongLong()});
            if (place == places.end())
                continue;
            TJournalRun& run = examination.Runs[place->second];
            run.Scoring = ReadScoringRow(scorings);
            scored[{run.Station, run.Scoring->Id}] = place->first;
        }
        // The scoring's station and id follow the score columns, at owner and owner + 1.
        const int owner = Count(ScoreColumns());
        QSqlQuery scores = Select(connection,
                                  QString("SELECT %1, c.station, c.local_id FROM scores c WHERE (c.station, c.local_id)"
                                          " IN (%2)")
                                      .arg(ScoreColumns(), NewestScorings.arg("s.station, s.local_id")),
                                  values);
        // Runs after the scorings have been read: a score whose scoring is not in scored is passed
        // over, so the Scoring used below is set.
        while (scores.next())
            if (const auto run = scored.find({scores.value(owner).toString(), scores.value(owner + 1).toLongLong()});
                run != scored.end())
                examination.Runs[places[run->second]].Scoring->Scores.push_back(ReadScoreRow(scores));
        // The query gives the scores no order, so they are sorted once all have been collected.
        for (TJournalRun& run : examination.Runs)
            if (run.Scoring)
                SortScores(run.Scoring->Scores);

        const int judged = Count(ValidityColumns());
        QSqlQuery validity = Select(connection,
                                    QString("SELECT %1, station, local_run FROM validity WHERE (station, local_run)"
                                            " IN (SELECT r.station, r.local_run FROM runs r WHERE %2)")
                                        .arg(ValidityColumns(), DayRuns),
                                    values);
        // The columns of the judgement start at 0, with the run's key behind them.
        while (validity.next())
            if (const auto place =
                    places.find({validity.value(judged).toString(), validity.value(judged + 1).toLongLong()});
                place != places.end())
                examination.Runs[place->second].Validity = ReadValidityRow(validity, 0);

        // A conclusion has two stations: station, which with local_id identifies the conclusion,
        // and run_station, which with local_run names the run it is about.
        QSqlQuery conclusions = Select(connection,
                                       "SELECT c.station, c.local_id, c.run_station, c.local_run, c.text, c.at,"
                                       " c.operator FROM conclusions c JOIN runs r ON r.station = c.run_station"
                                       " AND r.local_run = c.local_run WHERE " +
                                           DayRuns,
                                       values);
        while (conclusions.next())
            if (places.contains({conclusions.value(2).toString(), conclusions.value(3).toLongLong()}))
                examination.Conclusions.push_back({conclusions.value(0).toString(),
                                                   conclusions.value(1).toLongLong(), conclusions.value(2).toString(),
                                                   conclusions.value(3).toLongLong(), conclusions.value(4).toString(),
                                                   conclusions.value(5).toDateTime(), conclusions.value(6).toString()});
    });
    // The query sets no order. Station and id settle conclusions of the same moment, so repeated
    // reads list them alike.
    std::sort(examination.Conclusions.begin(), examination.Conclusions.end(),
              [](const TConclusion& a, const TConclusion& b) {
                  return std::tie(a.At, a.Station, a.Id) < std::tie(b.At, b.Station, b.Id);
              });
    return examination;
}

void StoreConclusions(TLabDatabase& database, const QString& station, std::span<const TConclusion> conclusions)
{
    database.Use([&](const QSqlDatabase& connection) {
        InTransaction(connection, "BEGIN", [&] {
            // A conclusion already stored under this station and id is skipped without an error,
            // so a batch can be sent again; its text is not updated.
            QSqlQuery insert = Prepare(connection, "INSERT INTO conclusions (station, local_id, run_station, local_run,"
                                                   " text, at, operator) VALUES (?, ?, ?, ?, ?, ?, ?)"
                                                   " ON CONFLICT (station, local_id) DO NOTHING");
            for (const TConclusion& conclusion : conclusions) {
                // The station given by the caller is written, not the one in conclusion.Station.
                insert.addBindValue(station);
                insert.addBindValue(conclusion.Id);
                insert.addBindValue(conclusion.RunStation);
                insert.addBindValue(conclusion.Run);
                insert.addBindValue(conclusion.Text);
                // Sent in UTC with milliseconds, so that conclusions written within the same
                // second keep their order when read back.
                insert.addBindValue(conclusion.At.toUTC().toString(Qt::ISODateWithMs));
                insert.addBindValue(conclusion.Operator);
                Execute(insert);
            }
        });
    });
}
