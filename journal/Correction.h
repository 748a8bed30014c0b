#pragma once

#include <QDateTime>
#include <QString>

// One entry of a run's trail of corrections, which is only ever appended to: a subject
// code corrected, or a note attached to the run afterwards.
struct TCorrection {
    enum class TField { Subject, Note };

    // Its number in the journal, in the order the corrections were made.
    qint64 Id = 0;
    qint64 Run = 0;
    TField Field = TField::Subject;
    // The value before; empty for a run's first note.
    QString Old;
    QString New;
    // Required for a subject code; may be empty for a note.
    QString Reason;
    QDateTime At;
    QString Operator;

    // The column field: "subject" or "note".
    QString FieldName() const { return Field == TField::Note ? QStringLiteral("note") : QStringLiteral("subject"); }
    static TField FieldFromName(const QString& name) { return name == "note" ? TField::Note : TField::Subject; }
};

inline constexpr int NoteMaxLength = 500;
