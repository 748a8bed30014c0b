#pragma once

#include <vector>

class QSortFilterProxyModel;
class QTableView;
struct TRunActions;

// What a history window's actions work on, as rows of the model under the table's
// sorting and filtering proxy.

// The selected rows in the order shown; the current row when none is selected.
std::vector<int> ChosenRows(const QTableView* table, const QSortFilterProxyModel* shown);
// The current row, or -1 when there is none.
int CurrentRow(const QTableView* table, const QSortFilterProxyModel* shown);
// Pokaż, the saving, Drukuj… and Przebieg badanego… work only while a run is chosen.
void EnableRunActions(const TRunActions& actions, bool chosen);
