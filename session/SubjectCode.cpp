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
    return code.trimmed().left(SubjectCodeMaxLength).trimmed();
}
