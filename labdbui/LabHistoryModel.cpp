/*
 * Puts a station column in front of the local history's model. SetHistory keeps the laboratory's
 * rows here and gives their runs to FRuns in the same order, so that a row number means the same
 * run in both; the other columns are answered by FRuns.
 */
#include "LabHistoryModel.h"

TLabHistoryModel::TLabHistoryModel(QObject* parent) : QAbstractTableModel(parent), FRuns(new THistoryModel(this)) {}

void TLabHistoryModel::SetHistory(TLabHistory history)
{
    beginResetModel();
    FHistory = std::move(history);
    std::vector<THistoryRow> runs;
    runs.reserve(FHistory.Rows.size());
    for (const TLabHistory::TRow& row : FHistory.Rows)
        runs.push_back(row.Run);
    FRuns->SetRows(std::move(runs));
    endResetModel();
}

int TLabHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FHistory.Rows.size());
}

int TLabHistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TLabHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The inner model has no station column, so column 3 here is column 2 there.
    if (index.column() != Station)
        return FRuns->data(FRuns->index(index.row(), index.column() - 1), role);
    if (role == Qt::DisplayRole)
        return Row(index.row()).Station;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // Other roles are taken from the subject's cell of the same run.
    return FRuns->data(FRuns->index(index.row(), THistoryModel::Subject), role);
}

QVariant TLabHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == Station)
        return QString("Stacja");
    return FRuns->headerData(section - 1, orientation, role);
}
