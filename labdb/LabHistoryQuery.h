#pragma once

#include <QString>
#include <QVariantList>

#include "LabHistory.h"

// A statement on the laboratory's runs and the values to bind to it, in order.
struct TLabHistoryQuery {
    QString Sql;
    QVariantList Values;
};

// The page's runs, newest first, and one more when there is one: its columns are the
// station, then HistoryColumns(), then the run's moment as the server writes it.
TLabHistoryQuery HistoryPageQuery(const TLabHistoryFilter& filter, const TLabHistoryPage& page);
// How many runs match, counted up to limit + 1 at most.
TLabHistoryQuery HistoryCountQuery(const TLabHistoryFilter& filter, qint64 limit);
