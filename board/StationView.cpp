/*
 * Turns one station's database row into the strings a tile prints. ViewOf first checks whether the
 * heartbeat is too old; if so, the lost contact replaces both the state's words and its elapsed
 * time. Nothing is kept between calls, so viewing the same row at a later now is what makes the
 * times tick.
 */
#include "StationView.h"

#include <algorithm>

namespace {

qint64 SecondsBetween(const QDateTime& from, const QDateTime& to)
{
    // Part seconds are dropped, so 1999 ms count as 1.
    return std::max<qint64>(0, from.msecsTo(to) / 1000);
}

QString ResultText(const TStationResult& result)
{
    QString text = result.Run ? QString("nr %1, ").arg(result.Run) : QString();
    text += QString("PR %1").arg(result.Programme);
    if (const QString figure = FigureText(result); !figure.isEmpty())
        text += ": " + figure;
    return text;
}

}  // namespace

QString Duration(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const auto two = [](qint64 value) { return QString("%1").arg(value, 2, 10, QChar('0')); };
    // 3599 gives "59:59"; 3600 is the first to show hours, "1:00:00".
    if (seconds < 3600)
        return two(seconds / 60) + ":" + two(seconds % 60);
    return QString::number(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

TStationView ViewOf(const TStationRow& row, const QDateTime& now, std::chrono::milliseconds silence)
{
    TStationView view;
    view.Activity = ActivityFromCode(row.State);
    if (row.Result)
        view.Result = ResultText(*row.Result);
    const bool closed = view.Activity == TStationActivity::Closed;
    // A closed station is never called silent, nor is one without a valid heartbeat time. The
    // result is already set above, so a silent station still shows it.
    if (!closed && row.HeartbeatAt.isValid() && row.HeartbeatAt.msecsTo(now) > silence.count()) {
        view.Silent = true;
        view.Words = "brak kontaktu od " + Duration(SecondsBetween(row.HeartbeatAt, now));
        return view;
    }
    view.Words = view.Activity ? ActivityWords(*view.Activity) : row.State;
    if (view.Activity == TStationActivity::SettingsSent && row.Programme)
        view.Words += QString(" (PR %1)").arg(*row.Programme);
    view.Elapsed = Duration(SecondsBetween(row.Since, now));
    if (view.Activity == TStationActivity::Running && row.ExpectedEnd.isValid())
        view.Elapsed += " / " + Duration(SecondsBetween(row.Since, row.ExpectedEnd));
    return view;
}
