#include "FactsInput.h"

#include "SubjectFacts.h"

QValidator::State TAgeValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Acceptable;
    if (input.size() > 3)
        return Invalid;
    for (const QChar c : input)
        if (c < '0' || c > '9')
            return Invalid;
    const int age = input.toInt();
    if (age > OldestAge)
        return Invalid;
    return IsValidAge(age) ? Acceptable : Intermediate;
}

std::optional<int> AgeOf(const QString& text)
{
    bool number = false;
    const int age = text.trimmed().toInt(&number);
    return number && IsValidAge(age) ? std::optional<int>(age) : std::nullopt;
}

std::string GroupAsOffered(const QString& typed, const QStringList& offered)
{
    const std::string group = CleanGroup(typed.toStdString());
    const std::string key = GroupKey(group);
    if (key.empty())
        return group;
    for (const QString& spelling : offered)
        if (GroupKey(spelling.toStdString()) == key)
            return spelling.toStdString();
    return group;
}
