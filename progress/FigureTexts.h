#pragma once

#include <QString>
#include <optional>

#include "Configuration.h"
#include "GroupSummary.h"
#include "MeasuredRun.h"
#include "Measures.h"

// How the windows of subjects' runs and summaries write figures: reaction times as the
// console does ("00,45"), counts whole, and a group's means and deviations of counts
// with two decimals ("2,35"); "brak danych" where there is no figure.

QString MeasureCaptionText(TMeasure measure);
// A run's value, in hundredths of the measure's unit.
QString ValueText(TMeasure measure, const std::optional<long long>& hundredths);
// A group's figure (mean, deviation, quartile), in hundredths; empty where there is none.
QString FigureText(TMeasure measure, const std::optional<double>& hundredths);
// The run's configuration, when its settings name one the apparatus has.
std::optional<TConfiguration> ConfigurationOf(const TMeasuredRun& run);
QString ConfigurationCaption(const std::optional<TConfiguration>& configuration);
// "kod poprawiony (zapisany jako K-01); uwaga: …", empty when the run has neither.
QString RemarksText(const TMeasuredRun& run);
// A row of a summary's table: the measure, N, brak danych, mean, deviation, quartiles
// and median, least and greatest, the count of each sten and of runs without one.
QStringList SummaryRowTexts(TMeasure measure, const TGroupSummary::TMeasureSummary& summary);
