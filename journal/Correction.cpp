/*
 * Translates correction fields to and from their names in the trail through one shared table, and
 * renders a single fact of a subject as text.
 */
#include "Correction.h"

#include <array>
#include <utility>

namespace {

// Both lookups read this table, so a new TField needs a pair here and a larger array size.
const std::array<std::pair<TCorrection::TField, const char*>, 5> FieldNames{{
    {TCorrection::TField::Subject, "subject"},
    {TCorrection::TField::Note, "note"},
    {TCorrection::TField::Age, "age"},
    {TCorrection::TField::Sex, "sex"},
    {TCorrection::TField::Group, "subject_group"},
}};

}  // namespace

QString TCorrection::NameOf(TField field)
{
    for (const auto& [known, name] : FieldNames)
        if (known == field)
            return QString::fromLatin1(name);
    return {};
}

TCorrection::TField TCorrection::FieldFromName(const QString& name)
{
    for (const auto& [field, known] : FieldNames)
        if (name == QLatin1String(known))
            return field;
    // A name that is not in the table comes back as Subject.
    return TField::Subject;
}

QString FactText(TCorrection::TField field, const TSubjectFacts& facts)
{
    switch (field) {
    case TCorrection::TField::Age:
        return facts.Age ? QString::number(*facts.Age) : QString();
    case TCorrection::TField::Sex:
        return facts.Sex ? QString::fromLatin1(SexLetter(*facts.Sex)) : QString();
    case TCorrection::TField::Group:
        return QString::fromStdString(facts.Group);
    case TCorrection::TField::Subject:
    case TCorrection::TField::Note:
        // These two are not facts, so they give empty text. Without a default label, a compiler
        // can warn when a new field is not handled here.
        break;
    }
    return {};
}
