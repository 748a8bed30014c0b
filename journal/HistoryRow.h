#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "SubjectFacts.h"

// What the history lists of a run; unknown figures (a damaged reception, settings
// never sent) are empty.
struct THistoryRow {
    qint64 Run = 0;
    QDateTime RecordedAt;
    QString Subject;
    std::optional<int> Programme;
    std::optional<int> Count;  // stimuli in the table
    std::optional<int> Correct;
    std::optional<int> Errors;
    QString Mean;  // "00,44"; "--,--" when the apparatus did not report it
    bool Damaged = false;
    // A correction changed the code since; OriginalSubject is the code recorded.
    bool Corrected = false;
    QString OriginalSubject;
    QString Note;
    QString Operator;
    // The sten of the programme's main measure in the run's newest scoring.
    std::optional<int> Sten;
    TSubjectFacts Facts;
    // A correction changed a fact since; RecordedFacts are those the run was recorded
    // with.
    bool FactsCorrected = false;
    TSubjectFacts RecordedFacts;
    // Whether the run was judged whether it can be trusted, and the words of the reasons
    // it is doubtful for ("…; …"): empty when it can be trusted.
    bool Judged = false;
    QString DoubtReasons;

    bool Doubtful() const { return !DoubtReasons.isEmpty(); }
};
