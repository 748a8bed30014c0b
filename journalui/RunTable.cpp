/*
 * Sets up a history window's table over a model the caller supplies; parent owns the table.
 */
#include "RunTable.h"

#include <QHeaderView>
#include <QTableView>

QTableView* MakeRunTable(QWidget* parent, QAbstractItemModel* model, std::span<const int> columnWidths)
{
    auto* table = new QTableView(parent);
    table->setObjectName("Table");
    // The model comes before the widths, since the header has no columns to size without it.
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < int(columnWidths.size()); ++column)
        table->setColumnWidth(column, columnWidths[std::size_t(column)]);
    // Turning sorting on makes Qt sort at once by the header's current column, so it follows the
    // rest of the setup.
    table->setSortingEnabled(true);
    return table;
}
