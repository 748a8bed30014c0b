#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "MeasureScore.h"
#include "Measures.h"
#include "Protocol.h"

// The last result a station presented, as the board shows it: the run's number in the
// station's journal, the programme, the programme's main figure and its sten.
struct TStationResult {
    // 0 while the journal has not recorded it.
    qint64 Run = 0;
    int Programme = 0;
    // The main measure's name ("poprawne") and its value as the window shows it ("41",
    // "00,45"); both empty when the run does not have it.
    QString Measure;
    QString Figure;
    std::optional<int> Sten;

    bool operator==(const TStationResult&) const = default;
};

// A presented result of the programme, under its number (0 while unrecorded).
TStationResult ResultOfRun(const TTestResults& results, int programme, qint64 run);

// "Poprawne 41", "Czas 95", "sten 7" after it when it has one; empty without a figure.
QString FigureText(const TStationResult& result);

// The sten the board shows beside the figure: that of the programme's main measure
// (PR 1's correct answers for a result of no known programme), as the run was scored.
std::optional<int> MainSten(const std::vector<TMeasureScore>& scores, int programme);
