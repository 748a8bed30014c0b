/*
 * Turns a scoring into the Polish texts shown to people and into the fixed words the stores keep,
 * and reads those words back. The norm texts split on IsLaboratory: a named set is told by its
 * version, the laboratory's own norms by their source, period or group size. HasTable decides
 * which scores have a say in the stratum. OutcomeName and ReadOutcome work from the same words, so
 * what one writes the other recognizes.
 */
#include "RunScoring.h"

#include <QStringList>
#include <array>
#include <utility>

#include "NormFile.h"

namespace {

const std::array<std::pair<TScoreOutcome, const char*>, 5> OutcomeNames{{
    {TScoreOutcome::Scored, "scored"},
    {TScoreOutcome::NoData, "no_data"},
    {TScoreOutcome::OutsideTable, "outside_table"},
    {TScoreOutcome::NoGroup, "no_group"},
    {TScoreOutcome::OutsideStrata, "outside_strata"},
}};

// The facts a subject lacked, each a word of its own, joined by "+" when several were.
const QString NoAge = "no_age";
const QString NoSex = "no_sex";
const QString NoSubjectGroup = "no_subject_group";

// Tells whether a score got as far as a table or group. NoData and NoGroup count as having one;
// only missing facts and a subject outside the strata rule it out.
bool HasTable(const TMeasureScore& score)
{
    return score.Outcome != TScoreOutcome::MissingFacts && score.Outcome != TScoreOutcome::OutsideStrata;
}

QString DateText(const QDate& date)
{
    return date.toString("d.MM.yyyy");
}

}  // namespace

QString TRunScoring::NormSetName() const
{
    return IsLaboratory() ? QString::fromUtf8(LaboratoryNormsName.data(), qsizetype(LaboratoryNormsName.size()))
                          : NormSet;
}

QString TRunScoring::PeriodText() const
{
    // A null QDate is not valid, and that is how an open end of the period is recognized.
    if (PeriodFrom.isValid() && PeriodTo.isValid())
        return QString("od %1 do %2").arg(DateText(PeriodFrom), DateText(PeriodTo));
    if (PeriodFrom.isValid())
        return "od " + DateText(PeriodFrom);
    if (PeriodTo.isValid())
        return "do " + DateText(PeriodTo);
    return "cały okres";
}

// Compares the strata of the scores that have a table and gives up at the first difference. "55–64
// lata, K" beside an empty stratum counts as a difference, so the result is nothing.
std::optional<QString> TRunScoring::CommonStratum() const
{
    std::optional<QString> common;
    for (const TMeasureScore& score : Scores) {
        if (!HasTable(score))
            continue;
        const QString stratum = QString::fromStdString(score.Stratum);
        if (common && *common != stratum)
            return std::nullopt;
        common = stratum;
    }
    // With no score to compare, the answer is the empty string, the same as for all subjects;
    // nothing is kept for strata that differ.
    return common.value_or(QString());
}

QString TRunScoring::NormText() const
{
    // Differing strata and a shared empty one both end as an empty name here, so the text then
    // mentions no stratum.
    const QString stratum = CommonStratum().value_or(QString());
    const QString named = stratum.isEmpty() ? QString() : ": " + stratum;
    if (!IsLaboratory())
        return QString("%1, wersja %2%3").arg(NormSet).arg(Version).arg(named);
    const QString source = Group == TGroupSource::Laboratory ? "baza laboratorium" : "dziennik stacji";
    return QString("%1%2 (%3), %4").arg(NormSetName(), named, source, PeriodText());
}

QString TRunScoring::NormTextOf(const TMeasureScore& score) const
{
    const QString named = score.Stratum.empty() ? QString() : ": " + QString::fromStdString(score.Stratum);
    if (!IsLaboratory())
        return QString("%1, wersja %2%3").arg(NormSet).arg(Version).arg(named);
    // Without data or a table the group size is left out, and only the norms' name and stratum are
    // given.
    if (score.Outcome == TScoreOutcome::NoData || !HasTable(score))
        return NormSetName() + named;
    // The comparison is strict: a group of exactly EnoughForNorms gets the plain N text.
    if (score.GroupSize < EnoughForNorms)
        return QString("%1%2, mało danych (N=%3)").arg(NormSetName(), named).arg(score.GroupSize);
    return QString("%1%2, N=%3").arg(NormSetName(), named).arg(score.GroupSize);
}

QString TRunScoring::MadeText() const
{
    return QString("Ocena z %1, operator %2")
        .arg(ScoredAt.toLocalTime().toString("d.MM.yyyy HH:mm"), Operator.isEmpty() ? QString("?") : Operator);
}

// The pointer leads into Scores, so it holds only while that vector is unchanged and the scoring
// lives. Null means the measure was not scored.
const TMeasureScore* TRunScoring::Of(TMeasure measure) const
{
    for (const TMeasureScore& score : Scores)
        if (score.Measure == measure)
            return &score;
    return nullptr;
}

QString TRunScoring::GroupSourceName() const
{
    switch (Group) {
    case TGroupSource::Laboratory: return "laboratory";
    case TGroupSource::Journal: return "journal";
    case TGroupSource::None: break;
    }
    return {};
}

// The reverse of GroupSourceName; an empty or unknown word gives None.
TRunScoring::TGroupSource TRunScoring::GroupSourceFromName(const QString& name)
{
    return name == "laboratory" ? TGroupSource::Laboratory : name == "journal" ? TGroupSource::Journal
                                                                                : TGroupSource::None;
}

QString RawText(const TMeasureScore& score)
{
    return score.Raw ? QString::fromStdString(MeasureText(score.Measure, *score.Raw)) : QString();
}

QString StenText(const TMeasureScore& score)
{
    return score.Sten ? QString::number(*score.Sten) : QString();
}

QString PercentileShown(const TMeasureScore& score)
{
    return score.Percentile ? QString::fromStdString(PercentileText(*score.Percentile)) : QString();
}

QString WordOf(const TMeasureScore& score)
{
    return QString::fromStdString(ScoreWord(score));
}

QString CaptionOf(TMeasure measure)
{
    return QString::fromUtf8(MeasureCaption(measure).data(), qsizetype(MeasureCaption(measure).size()));
}

// Missing facts are spelled out in the fixed order age, sex, group: a subject without age and
// group gives "no_age+no_subject_group". With no fact marked the result is empty. The other
// outcomes come from OutcomeNames.
QString OutcomeName(const TMeasureScore& score)
{
    if (score.Outcome == TScoreOutcome::MissingFacts) {
        QStringList names;
        if (score.Missing.Age)
            names << NoAge;
        if (score.Missing.Sex)
            names << NoSex;
        if (score.Missing.Group)
            names << NoSubjectGroup;
        return names.join('+');
    }
    for (const auto& [value, name] : OutcomeNames)
        if (value == score.Outcome)
            return name;
    return {};
}

void ReadOutcome(const QString& name, TMeasureScore& score)
{
    // The fallback is set first, so every early return below leaves a complete NoData outcome with
    // no missing facts.
    score.Outcome = TScoreOutcome::NoData;
    score.Missing = {};
    for (const auto& [value, text] : OutcomeNames)
        if (name == text) {
            score.Outcome = value;
            return;
        }
    // Facts are gathered aside and stored only when each part was recognized: "no_age+other"
    // leaves NoData and marks no fact. An empty name splits into one empty part and ends the same
    // way.
    TMissingFacts missing;
    for (const QString& fact : name.split('+')) {
        if (fact == NoAge)
            missing.Age = true;
        else if (fact == NoSex)
            missing.Sex = true;
        else if (fact == NoSubjectGroup)
            missing.Group = true;
        else
            return;
    }
    score.Outcome = TScoreOutcome::MissingFacts;
    score.Missing = missing;
}
