/*
 * Keeps the listed runs in one vector and offers them to a Qt table as a flat model, one row per
 * run and one column per TColumn value.
 */
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "HistoryRow.h"

// The journal's runs as the history lists them, in the order given (newest first).
class THistoryModel : public QAbstractTableModel {
public:
    enum TColumn {
        Number,
        Date,
        Subject,
        Age,
        Sex,
        Group,
        Programme,
        Count,
        Correct,
        Errors,
        Mean,
        Sten,
        Doubt,
        Operator,
        Status,
        // Follows the last column and so equals their number, 15; a new column goes above it.
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<THistoryRow> rows);
    // row is a model row, not a proxy's; at() throws for one out of range, -1 included.
    const THistoryRow& Row(int row) const { return FRows.at(std::size_t(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<THistoryRow> FRows;
};
