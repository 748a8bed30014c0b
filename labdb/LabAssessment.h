#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "GroupQuery.h"
#include "LabRunKey.h"
#include "RunScoring.h"
#include "StoredNormSet.h"

class QSqlDatabase;
class TLabDatabase;

// A norm set as the laboratory knows it apart: its name, version and fingerprint.
struct TNormSetKey {
    QString Name;
    int Version = 0;
    QString Fingerprint;

    bool operator==(const TNormSetKey&) const = default;
};

// A set the laboratory would not take, and why.
struct TRefusedNormSet {
    TNormSetKey Key;
    QString Reason;
};

// A station's scoring of one of its runs on its way to the laboratory.
struct TForwardedScoring {
    qint64 Run = 0;
    TRunScoring Scoring;
};

// The norm sets and scorings in the laboratory database, and the laboratory's own norms
// from every station's runs. Every call is one of the open TLabDatabase's: a failure
// throws TLabDbError with the reason and closes the connection.
class TLabAssessment {
public:
    explicit TLabAssessment(TLabDatabase& database) : FDatabase(database) {}

    // Stores the sets a station imported, in one transaction. A set the database has
    // under its name and version is left as it is; another set under the same (its rows
    // differ) is refused, and kept nowhere but at the station: the refused ones.
    std::vector<TRefusedNormSet> StoreSets(const std::vector<TStoredNormSet>& sets);
    // What the laboratory has, and the sets named with their rows.
    std::vector<TNormSetKey> SetKeys();
    std::vector<TStoredNormSet> Sets(const std::vector<TNormSetKey>& keys);
    // Stores a station's scorings of runs it stored before, against sets the database
    // has, in one transaction; one stored before is left as it is.
    void StoreScorings(const QString& station, const std::vector<TForwardedScoring>& scorings);
    TGroupCounts GroupCounts(const TGroupQuery& query);
    std::vector<TStratumSize> StratumSizes(const TStrataQuery& query);

private:
    TLabDatabase& FDatabase;
};

// The newest scoring of a run, on a connection to the laboratory. Throws TSqlFailure.
std::optional<TRunScoring> ReadNewestLabScoring(const QSqlDatabase& database, const TLabRunKey& key);
