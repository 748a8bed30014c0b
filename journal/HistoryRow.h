#pragma once

#include <QString>
#include <optional>

// What the history lists of a run; unknown figures (a damaged reception, settings
// never sent) are empty.
struct THistoryRow {
    qint64 Run = 0;
    QString RecordedAt;  // ISO 8601 with offset, as stored
    QString Subject;
    std::optional<int> Programme;
    std::optional<int> Count;  // stimuli in the table
    std::optional<int> Correct;
    std::optional<int> Errors;
    QString Mean;
    bool Damaged = false;
};
