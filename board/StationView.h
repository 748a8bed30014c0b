#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

#include "StationState.h"

// What the board shows of a station at a moment of the server's clock.
struct TStationView {
    // Nothing for a state this board does not know.
    std::optional<TStationActivity> Activity;
    // No heartbeat for longer than the limit: the console is gone without closing
    // (switched off, killed, its network down).
    bool Silent = false;
    // "badanie trwa", "brak kontaktu od 01:05".
    QString Words;
    // How long the state has lasted, "03:12", and for a running PR 1 its length,
    // "03:12 / 05:00", as the window shows a run's time; empty when silent.
    QString Elapsed;
    // "nr 12, PR 1: Poprawne 41, sten 7"; empty before the first result.
    QString Result;
};

// How long the board waits for a station's heartbeat before it tells that the station
// is silent; the stations beat every 10 s.
inline constexpr std::chrono::seconds DefaultSilence{30};

TStationView ViewOf(const TStationRow& row, const QDateTime& now, std::chrono::milliseconds silence);

// "05:07"; from an hour on "1:02:03"; a moment in the future counts as 0.
QString Duration(qint64 seconds);
