/*
 * Turns a subject's optional age, sex and group into display text, and moves a recorded age
 * forward by whole years.
 */
#include "SubjectFactsText.h"

#include <QStringList>

#include "PolishPlural.h"

QString AgeText(const std::optional<int>& age)
{
    if (!age)
        return {};
    return QString::fromStdString(PolishCount(*age, {"rok", "lata", "lat"}));
}

QString SexText(const std::optional<TSex>& sex)
{
    return sex ? QString::fromLatin1(SexLetter(*sex)) : QString();
}

QString FactsText(const TSubjectFacts& facts)
{
    QStringList parts;
    for (const QString& part : {AgeText(facts.Age), SexText(facts.Sex), QString::fromStdString(facts.Group)})
        if (!part.isEmpty())
            parts << part;
    return parts.join(", ");
}

int AgeOn(int age, const QDate& then, const QDate& today)
{
    // An invalid date, or a today not after then, leaves the age as it was; it is never lowered.
    if (!then.isValid() || !today.isValid() || today <= then)
        return age;
    int years = today.year() - then.year();
    // The year difference is one too many until the day comes round: from 2024-02-29 to 2025-02-28
    // it is 1, reduced to 0; on 2025-03-01 it stays 1.
    if (today.month() < then.month() || (today.month() == then.month() && today.day() < then.day()))
        --years;
    return age + years;
}
