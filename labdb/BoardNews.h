#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "StationState.h"

// What the board learns from the laboratory database at once.
struct TBoardNews {
    // Every station (the first reading on a connection), or only those that changed.
    bool Whole = false;
    std::vector<TStationRow> Rows;
    // Stations whose rows were removed.
    QStringList Removed;
    // The server's time when the rows were read.
    QDateTime ServerNow;
    // Why the board cannot follow the database now; empty while it does.
    QString Problem;
};
