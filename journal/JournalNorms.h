#pragma once

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "StationIdentity.h"
#include "StoredNormSet.h"

class QSqlDatabase;
class TJournal;

// The norm sets the journal keeps: those imported at this station and the copies of the
// laboratory's. Each import of a name makes its next version; no version is ever changed
// or deleted, so a scoring always points at the rows that made it. Failures throw
// TJournalError.
class TJournalNorms {
public:
    explicit TJournalNorms(TJournal& journal) : FJournal(journal) {}

    // Keeps every set of a file as the next version of its name, in one transaction: all
    // or none. source is the file's name. The sets as kept.
    std::vector<TStoredNormSet> Import(std::vector<TNormSet> sets, const QString& source,
                                       const TStationIdentity& identity);
    // Copies of sets kept elsewhere (the laboratory's), under their own versions and
    // fingerprints; a version the journal has already is left as it is.
    void AddCopies(const std::vector<TStoredNormSet>& sets);
    // Every version of every set, by name, then version.
    std::vector<TStoredNormSet> Sets();
    // A version of a set, or its newest for version 0; nothing when the journal lacks it.
    std::optional<TStoredNormSet> Find(const QString& name, int version = 0);
    // The newest version of a name; 0 when the journal has none.
    int NewestVersion(const QString& name);

private:
    TJournal& FJournal;
};

// The same on a connection of the caller's (the forwarder's), which throw TSqlFailure.
// Keeps a set as it is given, version and all, and gives it its number.
void InsertNormSet(const QSqlDatabase& database, TStoredNormSet& stored);
// The sets a condition on norm_sets picks (" WHERE ..."), with their rows, by name, then
// version; values bound in order, twice.
std::vector<TStoredNormSet> SelectNormSets(const QSqlDatabase& database, const QString& condition,
                                           const QVariantList& values);
