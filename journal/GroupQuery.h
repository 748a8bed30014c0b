#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

#include "Configuration.h"
#include "LabNorms.h"
#include "LabStrata.h"
#include "MeasureScore.h"
#include "StoreDialect.h"

class QSqlDatabase;

// The laboratory's own norms for one run: the first recorded run of each other subject
// in the run's configuration (kept in first_runs by both stores, with the subject's age,
// sex and group at that run), optionally those recorded in a period and those of the
// run's subject's stratum, and where the run's values stand among them.
struct TGroupQuery {
    TConfiguration Configuration;
    // The scored run's subject code: the subject is left out of their own group.
    QString Subject;
    // Either end open when invalid; both ends whole days of this computer's calendar.
    QDate From;
    QDate To;
    TMeasureValues Values;
    // The subjects of the group: an age band, a sex, a group (as GroupKey compares);
    // any for all.
    TStratum Stratum = {};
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

// How many subjects each stratum of the laboratory's norms has in a configuration, as
// "Normy…" shows them before they are used: the first runs of the period, by the strata
// chosen.
struct TStrataQuery {
    TConfiguration Configuration;
    QDate From;
    QDate To;
    TLabStrata Strata;
};

struct TStratumSize {
    // Covers: the subjects of Stratum; Unknown: those lacking the facts Missing names;
    // Outside: those whose age is in no band.
    TStratumFit Fit = TStratumFit::Covers;
    TStratum Stratum;
    TMissingFacts Missing;
    // The first runs with the configuration's main measure (N of its scores).
    long long Size = 0;

    bool operator==(const TStratumSize&) const = default;
};

// Ordered by age band, sex, group; those without a stratum last. Throws TSqlFailure.
std::vector<TStratumSize> CountStrata(const QSqlDatabase& database, const TStrataQuery& query,
                                      TStoreDialect dialect);
