#pragma once

#include <QFont>

// The printed report's page is drawn in tenths of a millimetre, so what it shows has
// one size on every printer and in the PDF.
inline constexpr int PerMm = 10;
inline constexpr int LineStep = 50;

// Liberation Sans of the given size in points, on that page.
QFont ReportFont(double points, bool bold = false);
