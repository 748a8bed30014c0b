#include "MeasuredRuns.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTimeZone>

#include "JournalRun.h"
#include "SqlStatements.h"

namespace {

// Each measure's column, in whole hundredths of its unit and in the order of
// AllMeasures, NULL where MeasureValue gives "brak danych": counts are kept whole, and a
// reaction time of a run without an answered stimulus means nothing (the apparatus
// reports 00,00 for it). The median is NULL then already, the deviation below two.
QString MeasureColumns()
{
    QStringList columns;
    for (const TMeasure measure : AllMeasures) {
        switch (measure) {
        case TMeasure::Czas: columns << "total_time * 100"; break;
        case TMeasure::Bledy: columns << "errors * 100"; break;
        case TMeasure::Poprawne: columns << "correct * 100"; break;
        case TMeasure::SredniCzas: columns << "CASE WHEN answered > 0 THEN mean END"; break;
        case TMeasure::MedianaCzasu: columns << "median"; break;
        case TMeasure::OdchylenieCzasu: columns << "std_dev"; break;
        case TMeasure::NajdluzszyCzas: columns << "CASE WHEN answered > 0 THEN longest END"; break;
        case TMeasure::NajkrotszyCzas: columns << "CASE WHEN answered > 0 THEN shortest END"; break;
        case TMeasure::Pominiete: columns << "missed * 100"; break;
        }
    }
    return columns.join(", ");
}

constexpr int FirstMeasure = 10;

std::optional<int> OptionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// The first moment of a local day, as the stores keep moments.
QString DayStart(const QDate& day)
{
    return StoredTime(day.startOfDay(QTimeZone::systemTimeZone()));
}

}  // namespace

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
    if (run.Settings) {
        measured.Programme = run.Settings->Programme;
        measured.Stimuli = run.Settings->Stimuli;
    }
    measured.Tempo = run.UsedTempo();
    measured.Damaged = run.IsDamaged();
    if (run.Results)
        for (const TMeasure measure : AllMeasures)
            measured.Values[std::size_t(measure)] = MeasureValue(*run.Results, measure);
    return measured;
}

QString MeasuredRunColumns(const QString& runColumn)
{
    return QString("station, %1, recorded_at, subject, original_subject, operator, note, programme, tempo, stimuli, %2")
        .arg(runColumn, MeasureColumns());
}

TMeasuredRun ReadMeasuredRun(const QSqlQuery& query)
{
    TMeasuredRun run;
    run.Station = query.value(0).toString();
    run.Run = query.value(1).toLongLong();
    run.RecordedAt = query.value(2).toDateTime().toLocalTime();
    run.Subject = query.value(3).toString();
    run.SubjectCorrected = !query.value(4).isNull();
    run.OriginalSubject = query.value(4).toString();
    run.Operator = query.value(5).toString();
    run.Note = query.value(6).toString();
    run.Programme = OptionalInt(query.value(7));
    run.Tempo = OptionalInt(query.value(8));
    run.Stimuli = OptionalInt(query.value(9));
    for (std::size_t measure = 0; measure < run.Values.size(); ++measure) {
        const QVariant value = query.value(FirstMeasure + int(measure));
        if (!value.isNull())
            run.Values[measure] = value.toLongLong();
    }
    return run;
}

TMeasuredRunsQuery MeasuredRunsQuery(const QString& runColumn, const QString& condition, const QVariantList& values)
{
    return {QString("SELECT %1 FROM runs WHERE status = 'ok'%2 ORDER BY recorded_at, station, %3")
                .arg(MeasuredRunColumns(runColumn), condition.isEmpty() ? QString() : " AND (" + condition + ")",
                     runColumn),
            values};
}

TMeasuredRunsQuery GroupRunsQuery(const QString& runColumn, const TRunGroupFilter& filter, const QString& momentCast)
{
    QStringList conditions;
    QVariantList values;
    if (filter.From.isValid()) {
        conditions << "recorded_at >= ?" + momentCast;
        values << DayStart(filter.From);
    }
    if (filter.To.isValid()) {
        conditions << "recorded_at < ?" + momentCast;
        values << DayStart(filter.To.addDays(1));
    }
    const auto equal = [&](const QString& column, const QVariant& value) {
        conditions << column + " = ?";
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
    return MeasuredRunsQuery(runColumn, conditions.join(" AND "), values);
}

bool OperatorMatches(const TRunGroupFilter& filter, const QString& operatorName)
{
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
    while (statement.next())
        runs.push_back(ReadMeasuredRun(statement));
    if (statement.lastError().isValid())
        throw TSqlFailure{statement.lastError()};
    return runs;
}

std::vector<TMeasuredRun> ReadGroupRuns(const QSqlDatabase& database, const QString& runColumn,
                                        const TRunGroupFilter& filter, const QString& momentCast)
{
    std::vector<TMeasuredRun> runs = ReadMeasuredRuns(database, GroupRunsQuery(runColumn, filter, momentCast));
    std::erase_if(runs, [&](const TMeasuredRun& run) { return !OperatorMatches(filter, run.Operator); });
    return runs;
}
