#pragma once

#include <QDateTime>
#include <QString>

#include "NormTable.h"

// A norm set as a store keeps it: the set and its version, where and when it was
// imported, and the fingerprint of its rows, by which a copy is told from another set
// given the same name and version elsewhere.
struct TStoredNormSet {
    // The store's own number of it; 0 where it has none.
    qint64 Id = 0;
    TNormSet Set;
    QString Fingerprint;
    QDateTime ImportedAt;
    QString Station;
    QString Operator;
    // The file's name, without its folder.
    QString Source;
    // Why a laboratory database would not take it; empty when none refused it.
    QString Refused;

    QString Name() const { return QString::fromStdString(Set.Name); }
};

// SHA-256 of the rows, in hexadecimal; a row's strata count only where it gives one.
QString NormFingerprint(const TNormSet& set);
