/*
 * Reduces subject codes to one clean form, on which the case-folded comparison and the search for
 * a near match are built.
 */
#include "SubjectCode.h"

bool IsVisibleInCode(QChar c)
{
    return c.category() != QChar::Other_Control && c.category() != QChar::Other_Format;
}

QString CleanSubjectCode(const QString& text)
{
    QString code;
    for (const QChar c : text)
        if (IsVisibleInCode(c))
            code += c;
    // Cutting at the limit can leave a space at the end, hence the second trim.
    return code.trimmed().left(SubjectCodeMaxLength).trimmed();
}

QString FoldedSubjectCode(const QString& code)
{
    return CleanSubjectCode(code).toCaseFolded();
}

QString CaseTwin(const QString& code, const QStringList& known)
{
    const QString cleaned = CleanSubjectCode(code);
    if (cleaned.isEmpty() || known.contains(cleaned))
        return {};
    const QString folded = cleaned.toCaseFolded();
    for (const QString& other : known)
        if (FoldedSubjectCode(other) == folded)
            return other;
    return {};
}

QString FileNamePiece(const QString& code)
{
    QString piece;
    // "k 1/2" becomes "k_1_2"; different codes can give the same piece.
    for (const QChar c : code)
        piece += c.isLetterOrNumber() || c == '-' || c == '_' ? c : QChar('_');
    return piece;
}
