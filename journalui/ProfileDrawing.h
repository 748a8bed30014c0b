#pragma once

#include "RunScoring.h"

class QPainter;

// The profile of a scoring on the printed report, drawn in lines and text so that a PDF
// keeps it sharp: a row per measure with its raw value, its sten marked on a 1-10 scale
// whose average band (4-7) is shaded, the marks joined, and the sten, the percentile and
// the band in words. Draws from top across width; returns the height it took.
int DrawProfile(QPainter& painter, int top, int width, const TRunScoring& scoring);
