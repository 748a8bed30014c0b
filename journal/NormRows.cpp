#include "NormRows.h"

#include <QSqlQuery>

namespace {

template <class T>
QVariant Optional(const std::optional<T>& value)
{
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
    return "line, programme, stimuli, tempo, measure, range_from, range_to, sten, percentile";
}

QVariantList NormRowValues(const TNormRow& row)
{
    return {row.Line,          row.Programme,   Optional(row.Stimuli),
            Optional(row.Tempo), QString::fromUtf8(MeasureName(row.Measure).data()),
            Optional(row.From),  Optional(row.To), Optional(row.Sten),
            Optional(row.Percentile)};
}

std::optional<TNormRow> ReadNormRow(const QSqlQuery& query, int first)
{
    const auto value = [&](int column) { return query.value(first + column); };
    const std::optional<TMeasure> measure = MeasureFromName(value(4).toString().toStdString());
    if (!measure)
        return std::nullopt;
    return TNormRow{value(0).toInt(),         value(1).toInt(),         Read<int>(value(2)),
                    Read<int>(value(3)),      *measure,                 Read<long long>(value(5)),
                    Read<long long>(value(6)), Read<int>(value(7)),     Read<long long>(value(8))};
}
