/*
 * Turns rows of runs into TMeasuredRun for either store and builds the SQL that selects them. A
 * TStensSource supplies the joins and sten columns, GroupRunsQuery turns a filter into conditions
 * with bound values, and MeasuredRunsQuery puts both into one SELECT. ReadMeasuredRuns executes it
 * and reads each row by column position, so the SELECT list and ReadMeasuredRun must change
 * together. ReadGroupRuns then compares the operator in memory. A run already loaded reaches the
 * same structure through MeasuredRunOf.
 */
#include "MeasuredRuns.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTimeZone>

#include "JournalRun.h"
#include "MeasureColumns.h"
#include "RunRows.h"
#include "SqlStatements.h"

namespace {

// Ten columns, 0 to 9, precede the measures in MeasuredRunsQuery. With nine measures the stens
// start at 19 and the facts at 28.
constexpr int FirstMeasure = 10;
constexpr int FirstSten = FirstMeasure + int(AllMeasures.size());
constexpr int FirstFact = FirstSten + int(AllMeasures.size());

QString RunColumn(TStoreDialect dialect)
{
    return dialect == TStoreDialect::Journal ? "run" : "local_run";
}

// The moment as seconds since 1970: a number reads many times faster than a moment's
// text, which counts among the tens of thousands of runs of a month.
QString MomentSeconds(TStoreDialect dialect)
{
    return dialect == TStoreDialect::Journal ? "CAST(strftime('%s', recorded_at) AS INTEGER)"
                                             : "extract(epoch FROM recorded_at)::bigint";
}

std::optional<int> OptionalInt(const QVariant& value)
{
    // toInt() gives 0 for NULL, which would pass for a recorded zero.
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// The first moment of a local day, as the store compares moments.
QString DayStart(const QDate& day)
{
    // startOfDay also copes with days whose midnight is skipped by a clock change.
    return StoredTime(day.startOfDay(QTimeZone::systemTimeZone()));
}

// Damaged keeps its default false, since the query admits only runs with status 'ok'.
TMeasuredRun ReadMeasuredRun(const QSqlQuery& query)
{
    TMeasuredRun run;
    run.Station = query.value(0).toString();
    run.Run = query.value(1).toLongLong();
    run.RecordedAt = QDateTime::fromSecsSinceEpoch(query.value(2).toLongLong(), Qt::UTC);
    run.Subject = query.value(3).toString();
    // A NULL original_subject means that no correction changed the code.
    run.SubjectCorrected = !query.value(4).isNull();
    run.OriginalSubject = query.value(4).toString();
    run.Operator = query.value(5).toString();
    run.Note = query.value(6).toString();
    run.Programme = OptionalInt(query.value(7));
    run.Tempo = OptionalInt(query.value(8));
    run.Stimuli = OptionalInt(query.value(9));
    // Positions follow AllMeasures while Value() and Sten() index by the enum's number, so the two
    // orders must agree.
    for (std::size_t measure = 0; measure < run.Values.size(); ++measure) {
        const QVariant value = query.value(FirstMeasure + int(measure));
        if (!value.isNull())
            run.Values[measure] = value.toLongLong();
    }
    for (std::size_t measure = 0; measure < run.Stens.size(); ++measure)
        run.Stens[measure] = OptionalInt(query.value(FirstSten + int(measure)));
    run.Facts = FactsFromColumns(query.value(FirstFact), query.value(FirstFact + 1), query.value(FirstFact + 2));
    return run;
}

}  // namespace

QStringList MeasuredRunHeader()
{
    // MeasuredRunsCsv fills its fields in this order, which differs from the SELECT's: a new
    // column must take the same place in the header and in those fields.
    QStringList header{"station",  "run",       "recorded_at", "subject", "original_subject", "age",
                       "sex",      "subject_group", "operator", "programme", "tempo",         "stimuli",
                       "status",   "note"};
    for (const TMeasure measure : AllMeasures)
        header << MeasureFileName(measure);
    for (const TMeasure measure : AllMeasures)
        header << MeasureFileName(measure) + "_sten";
    return header;
}

QString MeasureFileName(TMeasure measure)
{
    return QString::fromUtf8(MeasureName(measure).data(), qsizetype(MeasureName(measure).size()));
}

QString MeasureUnit(TMeasure measure)
{
    return IsReactionTime(measure) || measure == TMeasure::Czas ? "s" : "liczba";
}

// Settings, Results and Scoring may each be missing; the values taken from them then stay empty.
TMeasuredRun MeasuredRunOf(const TJournalRun& run)
{
    TMeasuredRun measured;
    measured.Station = run.Station;
    measured.Run = run.Run;
    measured.RecordedAt = run.RecordedAt;
    measured.Subject = run.Subject;
    measured.SubjectCorrected = run.SubjectCorrected;
    measured.OriginalSubject = run.OriginalSubject;
    measured.Operator = run.Operator;
    measured.Note = run.Note;
    measured.Facts = run.Facts;
    if (run.Settings) {
        measured.Programme = run.Settings->Programme;
        measured.Stimuli = run.Settings->Stimuli;
    }
    measured.Tempo = run.UsedTempo();
    measured.Damaged = run.IsDamaged();
    if (run.Results)
        for (const TMeasure measure : AllMeasures)
            measured.Values[std::size_t(measure)] = MeasureValue(*run.Results, measure);
    if (run.Scoring)
        for (const TMeasureScore& score : run.Scoring->Scores)
            measured.Stens[std::size_t(score.Measure)] = score.Sten;
    return measured;
}

// The subquery gives each run its highest scoring id, and each measure joins scores under its own
// alias, such as s_sredni_czas. LEFT JOINs keep runs without a scoring, their stens NULL. A run
// stays one row only while a scoring has at most one score per measure.
TStensSource JournalStens()
{
    QString join =
        "LEFT JOIN (SELECT run AS scored, max(id) AS newest FROM scorings GROUP BY run) n"
        " ON n.scored = runs.run";
    QStringList columns;
    for (const TMeasure measure : AllMeasures) {
        const QString score = "s_" + MeasureFileName(measure);
        join += QString(" LEFT JOIN scores %1 ON %1.scoring = n.newest AND %1.measure = '%2'")
                    .arg(score, MeasureFileName(measure));
        columns << score + ".sten";
    }
    return {join, columns.join(", ")};
}

TMeasuredRunsQuery MeasuredRunsQuery(TStoreDialect dialect, const TStensSource& stens, const QString& condition,
                                     const QVariantList& values)
{
    const QString run = "runs." + RunColumn(dialect);
    // The parentheses keep an OR inside condition from escaping the status test. The
    // multi-argument arg() fills all places in one pass, so the '%s' in the inserted SQL is left
    // alone.
    return {QString("SELECT runs.station, %1, %2, subject, original_subject, operator, note, programme, tempo, stimuli,"
                    " %3, %4, runs.age, runs.sex, runs.subject_group FROM runs%5 WHERE runs.status = 'ok'%6"
                    " ORDER BY runs.recorded_at, runs.station, %1")
                .arg(run, MomentSeconds(dialect), MeasureValuesSql(), stens.Columns,
                     stens.Join.isEmpty() ? QString() : " " + stens.Join,
                     condition.isEmpty() ? QString() : " AND (" + condition + ")"),
            values};
}

TMeasuredRunsQuery GroupRunsQuery(TStoreDialect dialect, const TStensSource& stens, const TRunGroupFilter& filter)
{
    // The laboratory database has the bound text cast to a moment before it compares.
    const QString moment = dialect == TStoreDialect::Journal ? "?" : "?::timestamptz";
    QStringList conditions;
    QVariantList values;
    if (filter.From.isValid()) {
        conditions << "runs.recorded_at >= " + moment;
        values << DayStart(filter.From);
    }
    if (filter.To.isValid()) {
        // The end is exclusive: a To of 31 March admits runs before the first moment of 1 April,
        // so that whole day counts.
        conditions << "runs.recorded_at < " + moment;
        values << DayStart(filter.To.addDays(1));
    }
    // Adds the condition and its value together, because the placeholders are bound by position.
    const auto equal = [&](const QString& column, const QVariant& value) {
        conditions << "runs." + column + " = ?";
        values << value;
    };
    if (!filter.Station.isEmpty())
        equal("station", filter.Station);
    if (filter.Programme)
        equal("programme", *filter.Programme);
    if (filter.Stimuli)
        equal("stimuli", *filter.Stimuli);
    if (filter.Tempo)
        equal("tempo", *filter.Tempo);
    return MeasuredRunsQuery(dialect, stens, conditions.join(" AND "), values);
}

bool OperatorMatches(const TRunGroupFilter& filter, const QString& operatorName)
{
    // A blank wanted name admits every operator; otherwise " ŻB " matches "żb".
    const QString wanted = filter.Operator.trimmed();
    return wanted.isEmpty() || operatorName.trimmed().toCaseFolded() == wanted.toCaseFolded();
}

std::vector<TMeasuredRun> ReadMeasuredRuns(const QSqlDatabase& database, const TMeasuredRunsQuery& query)
{
    QSqlQuery statement = Prepare(database, query.Sql);
    for (const QVariant& value : query.Values)
        statement.addBindValue(value);
    Execute(statement);
    std::vector<TMeasuredRun> runs;
    // size() is -1 when the driver cannot tell the count, as with SQLite; cast to std::size_t,
    // that would ask reserve for an impossible amount.
    if (statement.size() > 0)
        runs.reserve(std::size_t(statement.size()));
    while (statement.next())
        runs.push_back(ReadMeasuredRun(statement));
    if (statement.lastError().isValid())
        throw TSqlFailure{statement.lastError()};
    return runs;
}

std::vector<TMeasuredRun> ReadGroupRuns(const QSqlDatabase& database, TStoreDialect dialect, const TStensSource& stens,
                                        const TRunGroupFilter& filter)
{
    std::vector<TMeasuredRun> runs = ReadMeasuredRuns(database, GroupRunsQuery(dialect, stens, filter));
    std::erase_if(runs, [&](const TMeasuredRun& run) { return !OperatorMatches(filter, run.Operator); });
    return runs;
}
