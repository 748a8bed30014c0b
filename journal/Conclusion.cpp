/*
 * Normalises a conclusion in one pass over its characters: "a\r\nb\tc" becomes "a\nb c".
 */
#include "Conclusion.h"

QString CleanConclusion(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\r') {
            // CR LF and a lone CR both end a line.
            cleaned += '\n';
            // Skips the LF of a CR LF pair, which would otherwise add a second line end.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            cleaned += c;
        } else if (c == '\t') {
            cleaned += ' ';
        } else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            cleaned += c;
        }
    }
    // Trimming last also removes line ends and replaced tabs left at either end.
    return cleaned.trimmed();
}
