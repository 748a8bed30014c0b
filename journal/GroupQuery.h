#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>

#include "Configuration.h"
#include "LabNorms.h"
#include "MeasureScore.h"
#include "StoreDialect.h"

class QSqlDatabase;

// The laboratory's own norms for one run: the first recorded run of each other subject
// in the run's configuration (kept in first_runs by both stores), optionally those
// recorded in a period, and where the run's values stand among them.
struct TGroupQuery {
    TConfiguration Configuration;
    // The scored run's subject code: the subject is left out of their own group.
    QString Subject;
    // Either end open when invalid; both ends whole days of this computer's calendar.
    QDate From;
    QDate To;
    TMeasureValues Values;
};

using TGroupCounts = std::array<TRankCounts, AllMeasures.size()>;

// The statement of the counts, one row, in a store's dialect.
struct TGroupStatement {
    QString Sql;
    QVariantList Values;
};

TGroupStatement GroupCountsStatement(const TGroupQuery& query, TStoreDialect dialect);
// The counts on a connection to a store of the dialect. Throws TSqlFailure.
TGroupCounts CountGroup(const QSqlDatabase& database, const TGroupQuery& query, TStoreDialect dialect);
