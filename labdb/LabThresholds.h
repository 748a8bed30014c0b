#pragma once

#include <QString>

#include "Validity.h"

class TLabDatabase;

// The thresholds of the whole laboratory, rows of the table laboratory_settings:
// validity_anticipation_below (hundredths of a second), validity_doubtful_anticipations,
// validity_lapse_factor, validity_doubtful_lapse_percent and
// validity_doubtful_missed_percent, each a whole number within the limits of Validity.h,
// which the table's check holds too. A threshold without its row has the default.
// Every call is one of the open TLabDatabase's: a failure throws TLabDbError with the
// reason and closes the connection.

// The condition of the table's check: each threshold's value a whole number within its
// limits; other settings as they are.
QString ThresholdsCheck();

TValidityThresholds ReadLabThresholds(TLabDatabase& database);
// Sets every threshold in one transaction; a value that changes records when and by
// whom. A role that may not change the settings is told so in words of its own.
void SaveLabThresholds(TLabDatabase& database, const TValidityThresholds& thresholds, const QString& changedBy);
