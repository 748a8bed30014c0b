/*
 * Converts a norm row into a list of column values and back, relying on one fixed order of
 * thirteen columns. NormRowColumns names them, NormRowValues fills them and ReadNormRow fetches
 * them by offset, so the three must change together. Absent limits, scores and stratum parts
 * travel as NULL.
 */
#include "NormRows.h"

#include <QSqlQuery>

namespace {

template <class T>
QVariant Optional(const std::optional<T>& value)
{
    // The NULL keeps T's type, so a driver binding it still knows what kind of value is missing.
    return value ? QVariant::fromValue(*value) : QVariant(QMetaType::fromType<T>());
}

template <class T>
std::optional<T> Read(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return T(value.toLongLong());
}

}  // namespace

QString NormRowColumns()
{
    return "line, programme, stimuli, tempo, measure, range_from, range_to, sten, percentile, age_from, age_to, sex,"
           " subject_group";
}

QVariantList NormRowValues(const TNormRow& row)
{
    const TStratum& stratum = row.Stratum;
    return {row.Line,
            row.Programme,
            Optional(row.Stimuli),
            Optional(row.Tempo),
            QString::fromUtf8(MeasureName(row.Measure).data()),
            Optional(row.From),
            Optional(row.To),
            Optional(row.Sten),
            Optional(row.Percentile),
            Optional(stratum.AgeFrom),
            Optional(stratum.AgeTo),
            stratum.Sex ? QVariant(QString::fromLatin1(SexLetter(*stratum.Sex))) : QVariant(QMetaType::fromType<QString>()),
            stratum.Group.empty() ? QVariant(QMetaType::fromType<QString>())
                                  : QVariant(QString::fromStdString(stratum.Group))};
}

std::optional<TNormRow> ReadNormRow(const QSqlQuery& query, int first)
{
    // Offsets count from first: with first = 2, the measure at offset 4 is the query's column 6.
    const auto value = [&](int column) { return query.value(first + column); };
    const std::optional<TMeasure> measure = MeasureFromName(value(4).toString().toStdString());
    if (!measure)
        return std::nullopt;
    // A NULL group reads as an empty string, the same value NormRowValues writes out as NULL.
    const TStratum stratum{Read<int>(value(9)), Read<int>(value(10)),
                           SexFromLetter(value(11).toString().toStdString()), value(12).toString().toStdString()};
    return TNormRow{value(0).toInt(),         value(1).toInt(),         Read<int>(value(2)),
                    Read<int>(value(3)),      *measure,                 Read<long long>(value(5)),
                    Read<long long>(value(6)), Read<int>(value(7)),     Read<long long>(value(8)),
                    stratum};
}
