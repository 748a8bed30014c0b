#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "SubjectFacts.h"

class TJournal;

// What a store knows of the subjects' facts: a subject's facts as last recorded, and
// the groups already in use, which the control page offers.

// The facts of a subject's newest run that carries any, and when it was recorded.
struct TLastFacts {
    TSubjectFacts Facts;
    QDateTime RecordedAt;

    bool operator==(const TLastFacts&) const = default;
};

// From the journal: the newest run that carries any fact among the runs whose current
// code folds as code does (FoldedSubjectCode, as the history compares codes); nothing
// when there is none. Throws TJournalError.
std::optional<TLastFacts> LastFactsOf(TJournal& journal, const QString& code);

// The groups the journal's norm sets and runs name, one spelling of each (GroupKey): a
// norm set's, else the one most runs carry; in Polish alphabetical order. Throws
// TJournalError.
QStringList KnownGroups(TJournal& journal);

// The newer of two recollections; a when they are as new.
std::optional<TLastFacts> Newer(const std::optional<TLastFacts>& a, const std::optional<TLastFacts>& b);
