#pragma once

#include <QString>
#include <QStringList>

inline constexpr int SubjectCodeMaxLength = 32;
// What a field for a code lets be typed or pasted: nothing CleanSubjectCode would take out.
inline constexpr char SubjectCodeTypedPattern[] = "[^\\p{Cc}\\p{Cf}]*";

// A subject code as it is kept, shown and recorded, whatever it came from (the field,
// the preferences file, a correction): without control characters, which would break the
// lines of an export, and without invisible format characters (bidirectional overrides,
// zero-width marks), which would show it reversed or hide what it starts with; trimmed;
// at most SubjectCodeMaxLength characters.
QString CleanSubjectCode(const QString& text);

// Neither a control nor an invisible format character.
bool IsVisibleInCode(QChar c);

// Codes are one subject whatever their case and surrounding spaces: the folded form they
// are compared in.
QString FoldedSubjectCode(const QString& code);

// A known code that differs from code only in case or surrounding spaces ("k-001" for
// "K-001"), which is almost always the same subject typed differently; empty when there
// is none or code is known exactly.
QString CaseTwin(const QString& code, const QStringList& known);

// A code as a piece of a file name: letters, digits, "-" and "_" only, so no code can
// name another folder.
QString FileNamePiece(const QString& code);
