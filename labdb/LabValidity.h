#pragma once

#include <optional>
#include <span>

#include "LabRunKey.h"
#include "RunValidity.h"

class QSqlDatabase;
class QString;
class TLabDatabase;

// A run's validity, as its station judged it, on its way to the laboratory.
struct TForwardedValidity {
    qint64 Run = 0;
    TRunValidity Validity;
};

// Stores a station's validity of runs it stored before, in one transaction; one stored
// before is left as it is. A failure throws TLabDbError with the reason and closes the
// connection.
void StoreValidity(TLabDatabase& database, const QString& station, std::span<const TForwardedValidity> judged);
// The run's validity, on a connection to the laboratory; nothing for a run of a station
// that did not judge it. Throws TSqlFailure.
std::optional<TRunValidity> ReadLabValidity(const QSqlDatabase& database, const TLabRunKey& key);
