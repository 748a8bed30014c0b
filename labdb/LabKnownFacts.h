#pragma once

#include <QString>
#include <optional>

#include "KnownFacts.h"

class TLabDatabase;

// From the laboratory: the newest run of every station that carries any fact among the
// runs whose code is code in any case (as the laboratory's history compares codes),
// newest first through the index of each code's runs; nothing when there is none.
// Throws TLabDbError.
std::optional<TLastFacts> LabLastFactsOf(TLabDatabase& database, const QString& code);
