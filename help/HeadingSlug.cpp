/*
 * Builds the slug character by character; each inner space gives its own hyphen, so "A & B"
 * becomes "a--b".
 */
#include "HeadingSlug.h"

QString HeadingSlug(const QString& heading)
{
    QString slug;
    for (const QChar character : heading.trimmed().toLower()) {
        if (character.isLetterOrNumber() || character == '-' || character == '_')
            slug += character;
        else if (character == ' ')
            slug += '-';
    }
    return slug;
}
