#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

#include "NormTable.h"

class QSqlQuery;

// A norm set's row written into and read back from the table norm_rows, whose columns
// the local journal and the laboratory database share.

// line, programme, stimuli, tempo, measure, range_from, range_to, sten, percentile,
// age_from, age_to, sex, subject_group (NULL for any).
QString NormRowColumns();
QVariantList NormRowValues(const TNormRow& row);
// The row in the columns of a query from first on; nothing for a measure this console
// does not know.
std::optional<TNormRow> ReadNormRow(const QSqlQuery& query, int first);
