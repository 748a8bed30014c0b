#pragma once

#include <QString>

// A run in the laboratory database: the station that recorded it and the number its
// local journal gave it.
struct TLabRunKey {
    QString Station;
    qint64 Run = 0;

    bool operator==(const TLabRunKey&) const = default;
};
