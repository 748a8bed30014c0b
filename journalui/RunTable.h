#pragma once

#include <span>

class QAbstractItemModel;
class QTableView;
class QWidget;

// The table of a history window: whole rows selected, nothing edited, fixed row heights
// and the given column widths, so that nothing is measured row by row and ten thousand
// runs list at once. Sorting is the caller's.
QTableView* MakeRunTable(QWidget* parent, QAbstractItemModel* model, std::span<const int> columnWidths);
