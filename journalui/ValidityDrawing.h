#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "RunValidity.h"

class QPainter;

// Whether a run can be trusted on the printed report: two figures beside the run's
// others ("Wiarygodność", "Antycypacje / zahamowania"), then, across the page, the
// reasons the run is doubtful for and its course, wrapped where a list of stimuli is
// long.
std::vector<std::pair<QString, QString>> ValidityFigures(const TRunValidity& judged);
// Draws from top across width; returns the height it took.
int DrawValidity(QPainter& painter, int top, int width, const TRunValidity& judged);
