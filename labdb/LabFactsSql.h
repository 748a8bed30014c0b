#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "FactsFilter.h"

// The subjects' facts in the laboratory's statements: the group compared as GroupKey
// compares it, a history filter's conditions, and the indexes that find them among a
// million runs.

// column folded as GroupKey folds a cleaned group: ASCII letters and Polish ones to
// lower-case ASCII, nothing else changed.
QString GroupKeySql(const QString& column);

// How an age range is looked up: through its index when nothing else narrows the runs
// down (a range few runs have is found at once); beside a station, a code or a group,
// in their order, the range only checked (a wide range's index, joined with theirs,
// cost more than all the rest).
enum class TAgeLookup { Indexed, Checked };

// The conditions on runs of the filter's facts, each with its values appended in order;
// none for an empty filter.
QStringList FactsConditions(const TFactsFilter& filter, TAgeLookup age, QVariantList& values);

// Part of the laboratory's version 5: the indexes of the facts' filters (an age range
// that matches few runs, a group newest first) and of the corrections by run, which
// the history reads for every run it lists.
QStringList LabFactsIndexes();
