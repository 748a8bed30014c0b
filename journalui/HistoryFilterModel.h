#pragma once

#include <QSortFilterProxyModel>

#include "FactsFilter.h"

class THistoryModel;

// The local history's rows that match its filters: a part of the subject code in any
// case, and the facts' filter.
class THistoryFilterModel : public QSortFilterProxyModel {
public:
    THistoryFilterModel(THistoryModel* rows, QObject* parent);

    void SetSubject(const QString& part);
    void SetFacts(const TFactsFilter& facts);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    THistoryModel* FRows;
    QString FSubject;
    TFactsFilter FFacts;
};
