#pragma once

#include <QString>

inline constexpr int SubjectCodeMaxLength = 32;

// A subject code as it is kept, shown and recorded, whatever it came from (the field,
// the preferences file, a correction): without control characters, which would break the
// lines of an export, and without invisible format characters (bidirectional overrides,
// zero-width marks), which would show it reversed or hide what it starts with; trimmed;
// at most SubjectCodeMaxLength characters.
QString CleanSubjectCode(const QString& text);

// Neither a control nor an invisible format character.
bool IsVisibleInCode(QChar c);
