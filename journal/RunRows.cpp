#include "RunRows.h"

#include <QSqlQuery>
#include <QVariant>
#include <cstdint>
#include <span>

namespace {

std::optional<int> OptionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

}  // namespace

QString RunColumns()
{
    return "recorded_at, subject, port, programme, tempo, hand, layout, stimuli, status, frame";
}

TJournalRun ReadRun(const QSqlQuery& query)
{
    TJournalRun run;
    run.RecordedAt = QDateTime::fromString(query.value(0).toString(), Qt::ISODate);
    run.Subject = query.value(1).toString();
    run.Port = query.value(2).toString();
    const auto hand = HandFromName(query.value(5).toString());
    const auto layout = LayoutFromName(query.value(6).toString());
    if (!query.value(3).isNull() && !query.value(4).isNull() && hand && layout && !query.value(7).isNull())
        run.Settings = TTestSettings{query.value(3).toInt(), query.value(4).toInt(), *hand, *layout,
                                     query.value(7).toInt()};
    run.Frame = query.value(9).toByteArray();
    if (query.value(8).toString() == "ok") {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(run.Frame.constData());
        run.Results = DecodeFrame(std::span(bytes, std::size_t(run.Frame.size())));
    }
    return run;
}

THistoryRow ReadHistoryRow(const QSqlQuery& query, int first)
{
    THistoryRow row;
    row.Run = query.value(first).toLongLong();
    row.RecordedAt = query.value(first + 1).toString();
    row.Subject = query.value(first + 2).toString();
    row.Programme = OptionalInt(query.value(first + 3));
    row.Count = OptionalInt(query.value(first + 4));
    row.Correct = OptionalInt(query.value(first + 5));
    row.Errors = OptionalInt(query.value(first + 6));
    row.Mean = query.value(first + 7).toString();
    row.Damaged = query.value(first + 8).toString() != "ok";
    return row;
}
