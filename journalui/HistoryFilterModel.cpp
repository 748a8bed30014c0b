/*
 * Narrows the history to the rows that pass both the subject filter and the facts filter. The
 * setters store a filter and have the rows tested again through filterAcceptsRow; setting an equal
 * one does nothing.
 */
#include "HistoryFilterModel.h"

#include "HistoryModel.h"

THistoryFilterModel::THistoryFilterModel(THistoryModel* rows, QObject* parent)
    : QSortFilterProxyModel(parent), FRows(rows)
{
    setSourceModel(rows);
}

void THistoryFilterModel::SetSubject(const QString& part)
{
    if (part == FSubject)
        return;
    FSubject = part;
    invalidateRowsFilter();
}

void THistoryFilterModel::SetFacts(const TFactsFilter& facts)
{
    if (facts == FFacts)
        return;
    FFacts = facts;
    invalidateRowsFilter();
}

bool THistoryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const THistoryRow& row = FRows->Row(sourceRow);
    // An empty part is contained in any code, so without a subject filter the facts alone decide.
    return row.Subject.contains(FSubject, Qt::CaseInsensitive) && FFacts.Matches(row.Facts);
}
