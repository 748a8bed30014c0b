/*
 * Holds the shared rules for typing an age and a group: what a field accepts while it is edited,
 * and how the finished text becomes a value.
 */
#include "FactsInput.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "SubjectCode.h"
#include "SubjectFacts.h"

void MakeGroupField(QComboBox* combo)
{
    // Has to come first: a combo box has no line edit and no completer until it is editable.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(GroupMaxLength);
    // The characters a code may have: none that cleaning would take out.
    combo->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(SubjectCodeTypedPattern), combo));
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->completer()->setFilterMode(Qt::MatchContains);
}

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
    // Further digits can only make the number larger, so it is refused at once, while one too
    // small may still grow into an age.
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
    // A group that folds to nothing is returned before the search, so it can't pick up an offered
    // entry that also folds to nothing.
    if (key.empty())
        return group;
    for (const QString& spelling : offered)
        if (GroupKey(spelling.toStdString()) == key)
            return spelling.toStdString();
    return group;
}
