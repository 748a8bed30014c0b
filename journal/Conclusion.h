#pragma once

#include <QDateTime>
#include <QString>

// The psychologist's conclusion of an examination ("Wnioski"), as it was written. A
// conclusion is never changed: a change is a newer one, and the earlier ones stay as its
// trail. It is anchored to a run of the examination by that run's station and number,
// which no correction of the subject code changes and which name a run of any station.
struct TConclusion {
    // The station that wrote it and its number there, in the order that station wrote
    // them; a journal's own are this station's.
    QString Station;
    qint64 Id = 0;
    // The run it is anchored to.
    QString RunStation;
    qint64 Run = 0;
    // Empty when the conclusion before it was withdrawn.
    QString Text;
    QDateTime At;
    QString Operator;
};

// Characters, after cleaning.
inline constexpr int ConclusionMaxLength = 4000;

// A conclusion's text as it is kept: line ends as LF, tabs as spaces, no other control
// or invisible format character (which would break a printed line or hide text),
// spaces trimmed at the ends of the text. Its length is the caller's to check.
QString CleanConclusion(const QString& text);
