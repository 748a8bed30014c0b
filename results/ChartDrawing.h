#pragma once

// Draws the reaction-time chart on the bitmap of ImageWykres.

#include <QImage>

#include <string>
#include <string_view>
#include <vector>

inline constexpr int ChartWidth = 569;
inline constexpr int ChartHeight = 363;

// Redraws the whole chart from the time texts of the table's column 1 (data rows in
// order) and the captions of LabelSredCzas and LabelMaxCzas. The image becomes a
// ChartWidth x ChartHeight RGB32 bitmap if it is not one already.
//
// A stimulus without an answer ("-----") draws no bar and leaves its slot empty; a mean
// the apparatus did not report ("--,--") draws no mean line; with no answered stimulus
// above 00,00 (or no rows) the chart is the field, its frame, the axis and "00,00".
//
// Other texts are errors, thrown, not reported, and leave on the image what was drawn
// before them:
// - a cell that is not a time text: TConversionError, the image untouched;
// - a mean caption that is not a time text: TConversionError, after the white field and
//   its black frame have been drawn.
void DrawChart(QImage& image, const std::vector<std::string>& column1Texts,
               std::string_view meanCaption, std::string_view maxCaption);
