#pragma once

#include <QString>

#include "Measures.h"

// A run's measures in SQL, as Measures.h computes them from the frame, from the columns
// of runs, whose names and meanings the local journal and the laboratory database
// share: hundredths of the measure's unit, NULL where the run has no such figure.

// The value of a measure of the row; prefix names it ("NEW." in a trigger).
QString MeasureSql(TMeasure measure, const QString& prefix = {});
// Every measure's value of the row, in the order of AllMeasures, comma-separated.
QString MeasureValuesSql(const QString& prefix = {});
// The columns that keep them where they are kept apart from runs: the measures' names.
QString MeasureColumns();
