#pragma once

#include <QColor>

#include "StationView.h"

// A tile's colours for what its station is doing: the words are always there too, so no
// one has to tell colours apart.
struct TTileColours {
    QColor Background;
    QColor Text;
};

// current: the board follows the database now; what it showed before it lost the
// database is washed out, as old news.
TTileColours TileColours(const TStationView& view, bool current);
