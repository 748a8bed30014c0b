#pragma once

// The rules a norm set must keep before it is imported; every broken one is told with
// the line it is on, so a psychologist can mend the file in one go.

#include <string>
#include <vector>

#include "NormTable.h"

struct TNormProblem {
    // The line of the file; 0 for the file as a whole.
    int Line = 0;
    std::string Text;

    bool operator==(const TNormProblem&) const = default;
};

// "wiersz 7: od (0,60) jest większe niż do (0,50)", or the text alone for the file.
std::string ProblemText(const TNormProblem& problem);

// A row's own values: a known programme, number of stimuli and tempo (PR 1's alone),
// od not above do, ages of a subject (10-110) with wiek_od not above wiek_do, a sten of
// 1-10 and a centyl of 0-100, and at least one of them.
std::vector<TNormProblem> CheckRow(const TNormRow& row);

// The rows of one set among themselves, within each table (programme, stimuli, tempo,
// measure and the subjects' stratum): ranges that do not overlap, and stens that run one
// way along them, up or down; a gap between ranges is allowed. Across the tables of one
// programme, stimuli, tempo and measure: no two giving as many strata for one subject
// (overlapping ages of the same sex and group, say), since which would score them could
// not be told; both lines are named.
std::vector<TNormProblem> CheckSet(const TNormSet& set);
