/*
 * Translates runs between their C++ form and the columns of the table runs, and builds the SQL for
 * the history and for corrections. Readers take columns by position, so a column list and its
 * reader must change together. The dialect decides how a run is found: by its number in the
 * journal, by station and local number in the laboratory database. Missing values are stored as
 * NULL and come back as empty optionals or empty text.
 */
#include "RunRows.h"

#include <QSqlQuery>
#include <cmath>
#include <cstdint>
#include <span>

#include "MeasureScore.h"
#include "RunStatistics.h"
#include "TimeText.h"

namespace {

QVariant Rounded(const std::optional<double>& value)
{
    // Halves round away from zero: a median of 52.5 hundredths is stored as 53.
    return value ? QVariant(int(std::lround(*value))) : QVariant();
}

std::optional<TTestSettings> SettingsFromBytes(const QByteArray& bytes)
{
    // A NULL column arrives as an empty array, fails this test and sends ReadRun to the separate
    // settings columns.
    if (bytes.size() != 2)
        return std::nullopt;
    return DecodeSettings({std::uint8_t(bytes[0]), std::uint8_t(bytes[1])});
}

// The sten of the programme's main measure in the run's newest scoring.
QString MainSten(TStoreDialect dialect)
{
    // The CASE picks the measure from the programme of the outer statement's row. Each entry of
    // Programmes needs a main measure, since the result is dereferenced at once. A programme
    // outside that list matches no WHEN, the CASE gives NULL, and so does the whole subquery.
    QString measure = "CASE runs.programme";
    for (const int programme : Programmes) {
        const std::string_view name = MeasureName(*MainMeasure(programme));
        measure += QString(" WHEN %1 THEN '%2'").arg(programme).arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    measure += " END";
    // The newest scoring is the one with the highest id. If it holds no row for the measure the
    // sten is NULL; an older scoring is not searched.
    if (dialect == TStoreDialect::Journal)
        return "(SELECT c.sten FROM scores c WHERE c.scoring = (SELECT max(g.id) FROM scorings g"
               " WHERE g.run = runs.run) AND c.measure = " + measure + ")";
    return "(SELECT c.sten FROM scores c WHERE c.station = runs.station AND c.local_id = (SELECT max(g.local_id)"
           " FROM scorings g WHERE g.station = runs.station AND g.local_run = runs.local_run) AND c.measure = " +
           measure + ")";
}

// A fact as the run was recorded with it, once a correction changed it: the value
// before the first correction of its field (empty for none); NULL while none did.
QString RecordedFact(TStoreDialect dialect, const QString& field)
{
    // Ordering by id puts the oldest correction first, and LIMIT 1 below keeps just that one.
    const QString run = dialect == TStoreDialect::Journal ? "k.run = runs.run ORDER BY k.id"
                                                          : "k.station = runs.station AND k.local_run = runs.local_run"
                                                            " ORDER BY k.local_id";
    // Without coalesce, a fact that was empty when recorded would look the same as one never
    // corrected.
    return QString("(SELECT coalesce(k.old, '') FROM corrections k WHERE k.field = '%1' AND %2 LIMIT 1)").arg(field, run);
}

// The words of the reasons the run is doubtful for: empty when it can be trusted, NULL
// when it was never judged.
QString DoubtReasons(TStoreDialect dialect)
{
    return dialect == TStoreDialect::Journal
               ? "(SELECT v.reasons FROM validity v WHERE v.run = runs.run)"
               : "(SELECT v.reasons FROM validity v WHERE v.station = runs.station AND v.local_run = runs.local_run)";
}

}  // namespace

QVariant OptionalValue(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QString RunColumns()
{
    // ReadRun reads these by number, from recorded_at at 0 to subject_group at 18, so a name
    // inserted in the middle would shift all that follow.
    return "recorded_at, subject, port, programme, tempo, hand, layout, stimuli, status, frame, sent, station,"
           " operator, software, original_subject, note, age, sex, subject_group";
}

std::optional<TTestSettings> SettingsFromColumns(const QVariant& programme, const QVariant& tempo,
                                                 const QVariant& hand, const QVariant& layout,
                                                 const QVariant& stimuli)
{
    const auto handName = HandFromName(hand.toString());
    const auto layoutName = LayoutFromName(layout.toString());
    // Settings are all or nothing: a single NULL, or a hand or layout name that is not recognised,
    // gives none.
    if (programme.isNull() || tempo.isNull() || !handName || !layoutName || stimuli.isNull())
        return std::nullopt;
    return TTestSettings{programme.toInt(), tempo.toInt(), *handName, *layoutName, stimuli.toInt()};
}

std::optional<TTestResults> ResultsFromFrame(const QString& status, const QByteArray& frame)
{
    if (status != "ok")
        return std::nullopt;
    // The span looks into frame's own bytes without copying them, so frame must stay unchanged
    // during the decoding.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.constData());
    return DecodeFrame(std::span(bytes, std::size_t(frame.size())));
}

TJournalRun ReadRun(const QSqlQuery& query)
{
    TJournalRun run;
    // Text in the local journal, a timestamp in the laboratory's; shown in this
    // computer's time, as a run that has just arrived is.
    run.RecordedAt = query.value(0).toDateTime().toLocalTime();
    run.Subject = query.value(1).toString();
    run.Port = query.value(2).toString();
    // The bytes sent are the truth; runs forwarded before they were kept have only the
    // columns.
    run.Settings = SettingsFromBytes(query.value(10).toByteArray());
    if (!run.Settings)
        run.Settings = SettingsFromColumns(query.value(3), query.value(4), query.value(5), query.value(6),
                                           query.value(7));
    run.Frame = query.value(9).toByteArray();
    run.Results = ResultsFromFrame(query.value(8).toString(), run.Frame);
    run.Station = query.value(11).toString();
    run.Operator = query.value(12).toString();
    run.Software = query.value(13).toString();
    run.SubjectCorrected = !query.value(14).isNull();
    run.OriginalSubject = query.value(14).toString();
    run.Note = query.value(15).toString();
    run.Facts = FactsFromColumns(query.value(16), query.value(17), query.value(18));
    return run;
}

QString HistoryColumns(TStoreDialect dialect)
{
    // ReadHistoryRow finds these one place further on, as the run's number comes before them:
    // recorded_at is at first + 1 and the doubt reasons at first + 19. The sum answered + missed
    // is NULL when either is, and the count is then unset.
    return "recorded_at, subject, programme, answered + missed, correct, errors, mean, status,"
           " original_subject, note, operator, " + MainSten(dialect) + ", age, sex, subject_group, " +
           RecordedFact(dialect, "age") + ", " + RecordedFact(dialect, "sex") + ", " +
           RecordedFact(dialect, "subject_group") + ", " + DoubtReasons(dialect);
}


THistoryRow ReadHistoryRow(const QSqlQuery& query, int first)
{
    // toInt alone would turn NULL into 0, and a run without figures would seem to have no errors.
    const auto optionalInt = [&](int column) {
        const QVariant value = query.value(first + column);
        return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
    };
    THistoryRow row;
    row.Run = query.value(first).toLongLong();
    row.RecordedAt = query.value(first + 1).toDateTime();
    row.Subject = query.value(first + 2).toString();
    row.Programme = optionalInt(3);
    row.Count = optionalInt(4);
    row.Correct = optionalInt(5);
    row.Errors = optionalInt(6);
    const std::optional<int> mean = optionalInt(7);
    row.Damaged = query.value(first + 8).toString() != "ok";
    // A damaged run shows no mean at all; an intact one without a mean shows the placeholder text
    // instead.
    row.Mean = row.Damaged ? QString() : mean ? QString::fromStdString(FormatTime(*mean))
                                              : QString::fromStdString(std::string(NoSummaryTimeText));
    row.Corrected = !query.value(first + 9).isNull();
    row.OriginalSubject = query.value(first + 9).toString();
    row.Note = query.value(first + 10).toString();
    row.Operator = query.value(first + 11).toString();
    row.Sten = optionalInt(12);
    row.Facts = FactsFromColumns(query.value(first + 13), query.value(first + 14), query.value(first + 15));
    // Gives a fact as first recorded and notes on the way whether it was corrected. With a current
    // age of 30, an old value of 25 gives 25, an empty one gives no age, and NULL gives 30. The
    // last leaves FactsCorrected as it was, so one corrected fact of the three is enough to set
    // it.
    const auto recorded = [&](int column, const QVariant& current) {
        const QVariant old = query.value(first + column);
        row.FactsCorrected = row.FactsCorrected || !old.isNull();
        return old.isNull() ? current : old.toString().isEmpty() ? QVariant() : old;
    };
    row.RecordedFacts = FactsFromColumns(recorded(16, query.value(first + 13)), recorded(17, query.value(first + 14)),
                                         recorded(18, query.value(first + 15)));
    // NULL and empty text both read as an empty string below, so this flag alone tells a run never
    // judged from one without doubts.
    row.Judged = !query.value(first + 19).isNull();
    row.DoubtReasons = query.value(first + 19).toString();
    return row;
}

QVariantList StoredFigures(const TJournalRun& run)
{
    // Five NULLs, one for each stored figure, so the list has the same length with or without
    // results.
    if (!run.Results)
        return {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    const TRunStatistics statistics = run.Statistics();
    return {OptionalValue(SummaryHundredths(run.Results->LongestTime)),
            OptionalValue(SummaryHundredths(run.Results->ShortestTime)),
            OptionalValue(SummaryHundredths(run.Results->MeanTime)), Rounded(statistics.Median),
            Rounded(statistics.StdDev)};
}

QVariant SentBytes(const std::optional<TTestSettings>& settings)
{
    if (!settings)
        return QVariant();
    const TSettingsBytes bytes = EncodeSettings(*settings);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QVariantList StoredFacts(const TSubjectFacts& facts)
{
    return {OptionalValue(facts.Age),
            facts.Sex ? QVariant(QString::fromLatin1(SexLetter(*facts.Sex))) : QVariant(),
            facts.Group.empty() ? QVariant() : QVariant(QString::fromStdString(facts.Group))};
}

TSubjectFacts FactsFromColumns(const QVariant& age, const QVariant& sex, const QVariant& group)
{
    TSubjectFacts facts;
    if (!age.isNull())
        facts.Age = age.toInt();
    // A NULL sex is looked up as an empty string, and a NULL group becomes the empty string that
    // StoredFacts writes back as NULL.
    facts.Sex = SexFromLetter(sex.toString().toStdString());
    facts.Group = group.toString().toStdString();
    return facts;
}

QString CorrectionUpdate(TCorrection::TField field, TStoreDialect dialect)
{
    QString assignment;
    switch (field) {
    case TCorrection::TField::Subject:
        // Coalesce lets only the first correction fill original_subject: A corrected to B and then
        // to C leaves A there. Both assignments see the row as it was before the update, so the
        // old subject is still at hand.
        assignment = "original_subject = coalesce(original_subject, subject), subject = ?";
        break;
    case TCorrection::TField::Age:
        // Clearing the age sends an empty text, which nullif turns to NULL before the cast; SQLite
        // would otherwise make it 0, and PostgreSQL would reject it.
        assignment = dialect == TStoreDialect::Journal ? "age = CAST(nullif(?, '') AS INTEGER)"
                                                       : "age = nullif(?, '')::integer";
        break;
    case TCorrection::TField::Note:
    case TCorrection::TField::Sex:
    case TCorrection::TField::Group:
        // A column name cannot be bound as a value, so it is put into the text; it comes from
        // NameOf, not from the correction's content.
        assignment = QString("%1 = nullif(?, '')").arg(TCorrection::NameOf(field));
        break;
    }
    // The caller binds two values for the journal and three for the laboratory, the new value
    // first.
    return QString("UPDATE runs SET %1 WHERE %2")
        .arg(assignment, dialect == TStoreDialect::Journal ? "run = ?" : "station = ? AND local_run = ?");
}
