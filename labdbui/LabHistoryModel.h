#pragma once

#include <QAbstractTableModel>

#include "HistoryModel.h"
#include "LabHistory.h"

// The laboratory's runs as its history lists them: the station, then the columns of
// the local history, shown as there.
class TLabHistoryModel : public QAbstractTableModel {
public:
    static constexpr int Station = 0;
    static constexpr int ColumnCount = THistoryModel::ColumnCount + 1;

    explicit TLabHistoryModel(QObject* parent);

    void SetHistory(TLabHistory history);
    const TLabHistory& History() const { return FHistory; }
    const TLabHistory::TRow& Row(int row) const { return FHistory.Rows.at(std::size_t(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TLabHistory FHistory;
    THistoryModel* FRuns;
};
