#pragma once

#include <QDateTime>
#include <QString>

#include "SubjectFacts.h"

// One entry of a run's trail of corrections, which is only ever appended to: a subject
// code or one of the subject's facts corrected, or a note attached to the run afterwards.
struct TCorrection {
    // Each is the column of runs it corrects, and is named so in the trail.
    enum class TField { Subject, Note, Age, Sex, Group };

    // Its number in the journal, in the order the corrections were made.
    qint64 Id = 0;
    qint64 Run = 0;
    TField Field = TField::Subject;
    // The value before; empty for a run's first note, or a fact that was not given.
    QString Old;
    // Empty for a fact taken away.
    QString New;
    // Required for a subject code and the facts; may be empty for a note.
    QString Reason;
    QDateTime At;
    QString Operator;

    // The column field: "subject", "note", "age", "sex" or "subject_group".
    QString FieldName() const { return NameOf(Field); }
    static QString NameOf(TField field);
    static TField FieldFromName(const QString& name);
};

inline constexpr int NoteMaxLength = 500;

// A fact as the trail and the column keep it: "34", "K", "kierowcy zawodowi"; empty when
// the facts do not give it. Field is Age, Sex or Group.
QString FactText(TCorrection::TField field, const TSubjectFacts& facts);
