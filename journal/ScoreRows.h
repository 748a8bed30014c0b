#pragma once

#include <QVariantList>

#include "RunScoring.h"

class QSqlQuery;

// A scoring written into and read back from the tables scorings and scores, whose
// columns the local journal and the laboratory database share.

// The columns ReadScoringRow takes, in its order; "s" names scorings and "n" norm_sets
// (the set's name and version).
QString ScoringColumns(const QString& id, const QString& name, const QString& version);
TRunScoring ReadScoringRow(const QSqlQuery& query);
// group_source, period_from, period_to, scored_at, operator: what a scoring is beside
// its run and its set.
QString ScoringValueColumns();
QVariantList ScoringValues(const TRunScoring& scoring);
// measure, raw, outcome, sten, percentile, group_size, stratum (the table's or the
// laboratory group's subjects in words, NULL for all).
QString ScoreColumns();
TMeasureScore ReadScoreRow(const QSqlQuery& query);
QVariantList ScoreValues(const TRunScoring& scoring, const TMeasureScore& score);
// In the order of AllMeasures, whatever order a store gives them.
void SortScores(std::vector<TMeasureScore>& scores);
