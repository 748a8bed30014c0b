#pragma once

#include <QDateTime>
#include <QStringList>
#include <vector>

#include "StationState.h"

class TLabDatabase;

// The stations' states in the laboratory database: one row per station in the table
// station_state, read through the view station_states; every change is notified on the
// channel station_states. Each call throws TLabDbError with the reason, as the
// database's own calls do.

// The channel the changes are told on; each notification's payload is JSON:
// {"station": "<name>", "change": "state" | "heartbeat" | "removed"}.
inline constexpr const char* StationStatesChannel = "station_states";

// The station's newest state under its name. Moments go as how long ago they were, so
// that the server's clock sets them; the last result the database has stays when the
// state brings none.
void StoreStationState(TLabDatabase& database, const TStationState& state,
                       TStationState::TClock::time_point now = TStationState::TClock::now());
// The station is there; false when the database has no row of it (a new database, or
// its row was removed), and then the state has to be stored again.
bool StoreHeartbeat(TLabDatabase& database, const QString& station);

struct TStationRows {
    std::vector<TStationRow> Rows;
    // The server's time when they were read.
    QDateTime Now;
};

// The stations named, or all for none, by name.
TStationRows ReadStationStates(TLabDatabase& database, const QStringList& stations = {});

// The station a notification's payload names; empty for one this console cannot read.
QString NotifiedStation(const QString& payload);
