/*
 * Moves a judged run between TRunValidity and a row of the table validity, and builds the SQL text
 * for that table and its view. One fixed column order ties everything together: the column list,
 * the values bound on writing and the positions read back have to agree. The means of the first
 * and last third are stored as whole sums and divided again on reading, so no rounded fraction is
 * kept. The reader and the writer each hold one prepared statement and bind it anew for each run.
 */
#include "ValidityRows.h"

#include <cmath>

#include "SqlStatements.h"

namespace {

// A missing number is bound as a NULL that still has an integer type.
QVariant OptionalNumber(const std::optional<long long>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<qlonglong>());
}

// Empty text, never NULL: the columns are NOT NULL, and Qt binds an empty list's join as NULL.
QString Text(const QString& text)
{
    return text.isNull() ? QString("") : text;
}

// A third's sum of hundredths, from its mean: the means are the sums divided by the
// third's size, so the product is whole again.
std::optional<long long> ThirdSum(const std::optional<double>& mean, int size)
{
    // Without a mean, or with a third of no stimuli, there is no sum, and the column stays NULL.
    if (!mean || size == 0)
        return std::nullopt;
    // Rounding matters, as a cast alone would cut off a fraction: a sum of 1000 over 3 gives the
    // mean 333.33…, and times 3 that may land just under 1000.
    return (long long)std::llround(*mean * size);
}

}  // namespace

// ReadValidityRow finds its columns by number, presented being 0 and doubtful_missed_percent 17,
// so a column added or moved here must change there, in ValidityValues and in ValidityTableColumns
// too. The commas are also counted to make the writer's placeholders, so no name may hold one.
QString ValidityColumns()
{
    return "presented, answered, missed, anticipations, anticipation_stimuli, lapses, lapse_stimuli, third_size,"
           " first_third_sum, last_third_sum, change_tenths, reason_codes, reasons, anticipation_below,"
           " doubtful_anticipations, lapse_factor, doubtful_lapse_percent, doubtful_missed_percent";
}

QVariantList ValidityValues(const TRunValidity& judged)
{
    const TValidity& validity = judged.Validity;
    const TValidityThresholds& thresholds = judged.Thresholds;
    return {validity.Presented,
            validity.Answered,
            validity.Missed,
            qlonglong(validity.Anticipations.size()),
            Text(StimulusList(validity.Anticipations)),
            qlonglong(validity.Lapses.size()),
            Text(StimulusList(validity.Lapses)),
            validity.ThirdSize,
            OptionalNumber(ThirdSum(validity.FirstThirdMean, validity.ThirdSize)),
            OptionalNumber(ThirdSum(validity.LastThirdMean, validity.ThirdSize)),
            OptionalNumber(validity.ChangeTenths ? std::optional<long long>(*validity.ChangeTenths) : std::nullopt),
            Text(ReasonCodes(validity.Reasons)),
            Text(JoinedReasons(judged)),
            thresholds.AnticipationBelow,
            thresholds.DoubtfulAnticipations,
            thresholds.LapseFactor,
            thresholds.DoubtfulLapsePercent,
            thresholds.DoubtfulMissedPercent};
}

// The parameter first is the position of presented in the query, so other columns may stand before
// these. Columns 3, 5 and 12 are not read: the first two are the sizes of the lists beside them,
// and the last holds the reasons in words, whose codes are in column 11.
TRunValidity ReadValidityRow(const QSqlQuery& query, int first)
{
    const auto value = [&](int column) { return query.value(first + column); };
    TRunValidity judged;
    TValidity& validity = judged.Validity;
    validity.Presented = value(0).toInt();
    validity.Answered = value(1).toInt();
    validity.Missed = value(2).toInt();
    validity.Anticipations = StimulusNumbers(value(4).toString());
    validity.Lapses = StimulusNumbers(value(6).toString());
    validity.ThirdSize = value(7).toInt();
    // With sums 1200 and 1500 and a third of 4, the means are 300 and 375 and the change is 25
    // percent. A first sum of 0 leaves the change unset, as it would be the divisor.
    if (validity.ThirdSize > 0 && !value(8).isNull() && !value(9).isNull()) {
        // As AssessValidity makes them from the same sums.
        const long long firstSum = value(8).toLongLong();
        const long long lastSum = value(9).toLongLong();
        validity.FirstThirdMean = double(firstSum) / double(validity.ThirdSize);
        validity.LastThirdMean = double(lastSum) / double(validity.ThirdSize);
        if (firstSum > 0)
            validity.ChangePercent = 100.0 * double(lastSum - firstSum) / double(firstSum);
    }
    // Taken from its own column and not from the percentage above, so the rounding made when the
    // run was judged stays.
    if (!value(10).isNull())
        validity.ChangeTenths = value(10).toInt();
    validity.Reasons = ReasonsFromCodes(value(11).toString());
    TValidityThresholds& thresholds = judged.Thresholds;
    thresholds.AnticipationBelow = value(13).toInt();
    thresholds.DoubtfulAnticipations = value(14).toInt();
    thresholds.LapseFactor = value(15).toInt();
    thresholds.DoubtfulLapsePercent = value(16).toInt();
    thresholds.DoubtfulMissedPercent = value(17).toInt();
    return judged;
}

QString ValidityTableColumns()
{
    return "presented integer NOT NULL,"
           " answered integer NOT NULL,"
           " missed integer NOT NULL,"
           " anticipations integer NOT NULL,"
           " anticipation_stimuli text NOT NULL,"
           " lapses integer NOT NULL,"
           " lapse_stimuli text NOT NULL,"
           " third_size integer NOT NULL,"
           " first_third_sum bigint,"
           " last_third_sum bigint,"
           " change_tenths integer,"
           " reason_codes text NOT NULL,"
           " reasons text NOT NULL,"
           " anticipation_below integer NOT NULL,"
           " doubtful_anticipations integer NOT NULL,"
           " lapse_factor integer NOT NULL,"
           " doubtful_lapse_percent integer NOT NULL,"
           " doubtful_missed_percent integer NOT NULL";
}

// The journal's table has only the run's number, so the station comes from a join with runs; the
// laboratory's has both itself. Sums are in hundredths of a second: 1000 over a third of 4 shows
// as 2.5. Dividing by 100.0 avoids integer division, and nullif turns a third of size 0 into a
// NULL mean.
QString ValidityViewStatement(TStoreDialect dialect)
{
    const bool journal = dialect == TStoreDialect::Journal;
    return QString("CREATE VIEW run_validity AS SELECT %1, v.anticipations, v.lapses, v.missed,"
                   " round(v.first_third_sum / 100.0 / nullif(v.third_size, 0), 4) AS first_third_mean,"
                   " round(v.last_third_sum / 100.0 / nullif(v.third_size, 0), 4) AS last_third_mean,"
                   " round(v.change_tenths / 10.0, 1) AS change_percent, v.reason_codes <> '' AS doubtful, v.reasons,"
                   " v.presented, v.answered, v.anticipation_stimuli, v.lapse_stimuli, v.reason_codes,"
                   " round(v.anticipation_below / 100.0, 2) AS anticipation_below_s, v.doubtful_anticipations,"
                   " v.lapse_factor, v.doubtful_lapse_percent, v.doubtful_missed_percent FROM validity v%2")
        .arg(journal ? "r.station, v.run" : "v.station, v.local_run AS run",
             journal ? " JOIN runs r ON r.run = v.run" : "");
}

TValidityReader::TValidityReader(const QSqlDatabase& database)
    : FQuery(Prepare(database, "SELECT " + ValidityColumns() + " FROM validity WHERE run = ?"))
{
}

// Gives nothing for a run without a validity row. The query is finished before returning, so the
// prepared statement is not left holding an open result.
std::optional<TRunValidity> TValidityReader::Read(qint64 run)
{
    FQuery.addBindValue(run);
    Execute(FQuery);
    std::optional<TRunValidity> found;
    if (FQuery.next())
        found = ReadValidityRow(FQuery, 0);
    FQuery.finish();
    return found;
}

// The 18 columns have 17 commas; adding 2 gives 19 placeholders, one of them for the run.
TValidityWriter::TValidityWriter(const QSqlDatabase& database)
    : FInsert(Prepare(database, "INSERT INTO validity (run, " + ValidityColumns() + ") VALUES (" +
                                    Placeholders(ValidityColumns().count(',') + 2) + ")"))
{
}

// Values are bound by position, so the run goes first, as in the statement. The run is the journal
// table's primary key, so writing the same run twice fails.
void TValidityWriter::Write(qint64 run, const TRunValidity& judged)
{
    FInsert.addBindValue(run);
    for (const QVariant& value : ValidityValues(judged))
        FInsert.addBindValue(value);
    Execute(FInsert);
}
