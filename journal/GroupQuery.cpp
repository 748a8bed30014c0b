/*
 * Counts rows of first_runs for comparing a result with a group, in the SQL of either store.
 * GroupCountsStatement builds one SELECT with three counts per measure, and CountGroup runs it and
 * reads the columns back by position. CountStrata instead groups the rows by age band, sex and
 * group, then tells real strata from subjects who fit none. Both share ConfigurationAndPeriod.
 * Values are bound by position, so each must be added in the order its question mark appears in
 * the statement.
 */
#include "GroupQuery.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <tuple>

#include "JournalRun.h"
#include "SqlStatements.h"
#include "TextEncoding.h"

namespace {

QString Column(TMeasure measure)
{
    return QString::fromUtf8(MeasureName(measure).data(), qsizetype(MeasureName(measure).size()));
}

// A missing value is bound as a typed null. Comparisons with null do not hold, so its worse and
// equal counts come out as 0, while the count of measured rows is unaffected.
QVariant Value(const std::optional<long long>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<qlonglong>());
}

// The first moment of a day of this computer's calendar, in UTC.
QDateTime StartOf(const QDate& day)
{
    return QDateTime(day, QTime(0, 0)).toUTC();
}

QVariant Moment(const QDateTime& moment, TStoreDialect dialect)
{
    // The journal keeps recorded_at as text, so a bound must have the form StoredTime gives for
    // the comparison to follow time; PostgreSQL casts the ISO text to timestamptz.
    return dialect == TStoreDialect::Journal ? StoredTime(moment) : moment.toString(Qt::ISODate);
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The group as GroupKey folds it (ASCII capitals and Polish letters), in the store: the
// groups are kept as typed, cleaned. SQLite's lower folds ASCII alone, as PostgreSQL's
// translate does the letters listed.
QString GroupKeySql(const QString& column, TStoreDialect dialect)
{
    if (dialect == TStoreDialect::Journal) {
        QString folded = column;
        // Each turn wraps the expression so far in one more replace; lower then goes outermost and
        // folds the ASCII capitals.
        for (const TLetterFold& fold : PolishLetterFolds())
            folded = QString("replace(%1, '%2', '%3')").arg(folded, Text(fold.Letter), QChar(fold.Plain));
        return QString("lower(%1)").arg(folded);
    }
    QString from = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString to = from.toLower();
    // PostgreSQL's translate pairs characters by position, so both strings must grow by one
    // character per fold.
    for (const TLetterFold& fold : PolishLetterFolds()) {
        from += Text(fold.Letter);
        to += QChar(fold.Plain);
    }
    return QString("translate(%1, '%2', '%3')").arg(column, from, to);
}

// The conditions of first_runs common to a group and its strata's counts.
struct TConditions {
    QStringList Sql;
    QVariantList Values;
};

TConditions ConfigurationAndPeriod(const TConfiguration& configuration, const QDate& from, const QDate& to,
                                   TStoreDialect dialect)
{
    TConditions conditions;
    conditions.Sql << "programme = ?" << "stimuli = ?" << "tempo = ?";
    // A configuration without a tempo is looked up as 0, the value TFirstRunsSql::Values stores
    // for it.
    conditions.Values << configuration.Programme << configuration.Stimuli << configuration.Tempo.value_or(0);
    const QString moment = dialect == TStoreDialect::Journal ? "?" : "?::timestamptz";
    // An invalid date leaves its end of the period open.
    if (from.isValid()) {
        conditions.Sql << "recorded_at >= " + moment;
        conditions.Values << Moment(StartOf(from), dialect);
    }
    if (to.isValid()) {
        // The last day is included whole: the bound is the start of the day after it, itself
        // excluded.
        conditions.Sql << "recorded_at < " + moment;
        conditions.Values << Moment(StartOf(to.addDays(1)), dialect);
    }
    return conditions;
}

// Adds a condition for each fact the stratum names, and none for an empty stratum. A row whose age
// or sex is null fails a comparison on it and is left out.
void AddStratum(TConditions& conditions, const TStratum& stratum, TStoreDialect dialect)
{
    if (stratum.AgeFrom) {
        conditions.Sql << "age >= ?";
        conditions.Values << *stratum.AgeFrom;
    }
    if (stratum.AgeTo) {
        conditions.Sql << "age <= ?";
        conditions.Values << *stratum.AgeTo;
    }
    if (stratum.Sex) {
        conditions.Sql << "sex = ?";
        conditions.Values << QString::fromLatin1(SexLetter(*stratum.Sex));
    }
    if (!stratum.Group.empty()) {
        // The stored group is folded in SQL and the wanted one by GroupKey, so the two foldings
        // must agree.
        conditions.Sql << GroupKeySql("subject_group", dialect) + " = ?";
        conditions.Values << QString::fromStdString(GroupKey(stratum.Group));
    }
}

}  // namespace

TGroupStatement GroupCountsStatement(const TGroupQuery& query, TStoreDialect dialect)
{
    TGroupStatement statement;
    const bool journal = dialect == TStoreDialect::Journal;
    // Each store's cheapest count of the rows where a comparison holds: SQLite sums the
    // comparison's 0 or 1, PostgreSQL filters its count.
    const QString where = journal ? "coalesce(sum(%1), 0)" : "count(*) FILTER (WHERE %1)";
    QStringList counts;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        const TMeasure measure = AllMeasures[i];
        const QString column = Column(measure);
        // Three columns per measure: rows that have it, rows worse than the given value, and rows
        // equal to it. Where lower is better, a value of 300 against rows of 280, 300, 350 and
        // null gives 3, 1 and 1.
        counts << QString("count(%1)").arg(column)
               << where.arg(QString("%1 %2 ?").arg(column, LowerIsBetter(measure) ? ">" : "<"))
               << where.arg(column + " = ?");
        // Bound twice, for the worse and the equal comparison.
        statement.Values << Value(query.Values[i]) << Value(query.Values[i]);
    }
    TConditions conditions = ConfigurationAndPeriod(query.Configuration, query.From, query.To, dialect);
    // Leaves out the subject's own run; the code is folded here as TFirstRunsSql::SubjectKey folds
    // it for the table.
    conditions.Sql << (journal ? "subject_key <> lower(trim(?))" : "subject_key <> lower(btrim(?))");
    conditions.Values << query.Subject;
    AddStratum(conditions, query.Stratum, dialect);
    // These follow the measures' values because WHERE comes after the SELECT list in the text.
    statement.Values << conditions.Values;
    statement.Sql =
        QString("SELECT %1 FROM first_runs WHERE %2").arg(counts.join(", "), conditions.Sql.join(" AND "));
    return statement;
}

TGroupCounts CountGroup(const QSqlDatabase& database, const TGroupQuery& query, TStoreDialect dialect)
{
    const TGroupStatement statement = GroupCountsStatement(query, dialect);
    QSqlQuery select = Prepare(database, statement.Sql);
    for (const QVariant& value : statement.Values)
        select.addBindValue(value);
    Execute(select);
    TGroupCounts counts{};
    if (!select.next())
        return counts;
    for (std::size_t i = 0; i < AllMeasures.size(); ++i) {
        // Measure 2, for example, reads columns 6, 7 and 8. The total is selected first but goes
        // last in the counts.
        const int at = int(3 * i);
        counts[i] = {select.value(at + 1).toLongLong(), select.value(at + 2).toLongLong(),
                     select.value(at).toLongLong()};
    }
    return counts;
}

// A fact the strata do not split by becomes a constant in the grouping, so it does not divide the
// rows.
std::vector<TStratumSize> CountStrata(const QSqlDatabase& database, const TStrataQuery& query, TStoreDialect dialect)
{
    const TLabStrata& strata = query.Strata;
    // Bands by their index; -1 for no age, -2 for an age in no band.
    QString band = "0";
    if (strata.ByAge) {
        QStringList cases{"CASE WHEN age IS NULL THEN -1"};
        for (std::size_t at = 0; at < strata.Bands.size(); ++at) {
            const TAgeBand& each = strata.Bands[at];
            // The first matching band wins. Bands 18 to 29 and 30 upwards give indexes 0 and 1,
            // and an age of 17 falls through to -2.
            cases << (each.To ? QString("WHEN age BETWEEN %1 AND %2 THEN %3").arg(each.From).arg(*each.To).arg(at)
                              : QString("WHEN age >= %1 THEN %2").arg(each.From).arg(at));
        }
        band = cases.join(' ') + " ELSE -2 END";
    }
    // A missing sex or group becomes an empty string, which the loop below reads as lacking that
    // fact.
    const QString sex = strata.BySex ? "coalesce(sex, '')" : "''";
    const QString group = strata.ByGroup ? "coalesce(" + GroupKeySql("subject_group", dialect) + ", '')" : "''";
    const std::optional<TMeasure> main = MainMeasure(query.Configuration.Programme);
    const TConditions conditions = ConfigurationAndPeriod(query.Configuration, query.From, query.To, dialect);
    // With a main measure only rows that have it are counted, so a stratum can appear with size 0;
    // otherwise all its rows count. Spellings of a group that fold alike fall together, and min
    // picks one of them as typed for display.
    QSqlQuery select = Prepare(database, QString("SELECT %1, %2, %3, min(subject_group), count(%4) FROM first_runs"
                                                 " WHERE %5 GROUP BY 1, 2, 3 ORDER BY 1, 2, 3")
                                             .arg(band, sex, group, main ? Column(*main) : QString("*"),
                                                  conditions.Sql.join(" AND ")));
    for (const QVariant& value : conditions.Values)
        select.addBindValue(value);
    Execute(select);
    std::vector<TStratumSize> sizes;
    std::vector<TStratumSize> without;
    while (select.next()) {
        TStratumSize size;
        const int at = select.value(0).toInt();
        const QString letter = select.value(1).toString();
        // Without age bands the column holds the constant 0, which is not an index, so ByAge is
        // checked before Bands is read.
        if (strata.ByAge && at >= 0)
            size.Stratum = BandStratum(strata.Bands[std::size_t(at)]);
        size.Missing.Age = at == -1;
        size.Stratum.Sex = SexFromLetter(letter.toStdString());
        size.Missing.Sex = strata.BySex && letter.isEmpty();
        if (strata.ByGroup && !select.value(2).toString().isEmpty())
            size.Stratum.Group = select.value(3).toString().toStdString();
        size.Missing.Group = strata.ByGroup && select.value(2).toString().isEmpty();
        size.Size = select.value(4).toLongLong();
        // Being outside the bands takes precedence over a missing sex or group, though Missing
        // still records those.
        size.Fit = at == -2 ? TStratumFit::Outside : size.Missing.Any() ? TStratumFit::Unknown : TStratumFit::Covers;
        // A subject who lacks a fact or is outside the bands is in no stratum: the rest of
        // their facts do not matter.
        if (size.Fit != TStratumFit::Covers) {
            size.Stratum = {};
            // The query still splits such subjects by their other facts: 4 women and 3 men without
            // an age arrive as two rows and become one entry of 7.
            const auto same = std::find_if(without.begin(), without.end(), [&](const TStratumSize& other) {
                return other.Fit == size.Fit && other.Missing == size.Missing;
            });
            if (same != without.end()) {
                same->Size += size.Size;
                continue;
            }
            without.push_back(size);
            continue;
        }
        sizes.push_back(size);
    }
    // Those lacking age first, then sex, then group; then those outside the bands.
    const auto order = [](const TStratumSize& size) {
        // False sorts before true: lacking only age gives (0,0,1,1), ahead of only sex with
        // (0,1,0,1), and outside the bands gives (1,1,1,1).
        return std::tuple(size.Fit == TStratumFit::Outside, !size.Missing.Age, !size.Missing.Sex, !size.Missing.Group);
    };
    std::sort(without.begin(), without.end(),
              [&](const TStratumSize& a, const TStratumSize& b) { return order(a) < order(b); });
    // The real strata stay in front, in the order of the query.
    sizes.insert(sizes.end(), without.begin(), without.end());
    return sizes;
}
