/*
 * Translates what is picked in the sorted, filtered table into rows of the model beneath, so that
 * callers can look runs up there whatever order is shown.
 */
#include "RunSelection.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <algorithm>

#include "RunActions.h"

std::vector<int> ChosenRows(const QTableView* table, const QSortFilterProxyModel* shown)
{
    std::vector<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    const QModelIndex current = table->selectionModel()->currentIndex();
    if (rows.empty() && current.isValid())
        rows.push_back(current.row());
    // Sorted while these are still the table's rows, because selectedRows() promises no order.
    // Mapping comes after: shown rows 0 and 2 may become 7 and 3, and stay so.
    std::sort(rows.begin(), rows.end());
    for (int& row : rows)
        row = shown->mapToSource(shown->index(row, 0)).row();
    return rows;
}

int CurrentRow(const QTableView* table, const QSortFilterProxyModel* shown)
{
    const QModelIndex current = table->selectionModel()->currentIndex();
    return current.isValid() ? shown->mapToSource(current).row() : -1;
}

void EnableRunActions(const TRunActions& actions, bool chosen)
{
    actions.Pokaz->setEnabled(chosen);
    actions.Zapisz->setEnabled(chosen);
    actions.ZapiszExcel->setEnabled(chosen);
    actions.Drukuj->setEnabled(chosen);
    actions.Przebieg->setEnabled(chosen);
}
