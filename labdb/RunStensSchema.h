#pragma once

#include <QStringList>

// The laboratory's table run_stens: the stens of each run's newest scoring, a row per
// run and a column per measure, kept by triggers as scorings and their scores arrive, so
// that a month's summary reads its tens of thousands of runs' stens in one join instead
// of two lookups per run. The statements that make it and fill it from the scorings
// there are.
QStringList RunStensStatements();
// Every measure's sten of the run from run_stens joined as t, comma-separated in the
// order of AllMeasures.
QString RunStensColumns();
