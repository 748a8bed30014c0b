#include "RunScoring.h"

#include <array>
#include <utility>

#include "NormFile.h"

namespace {

const std::array<std::pair<TScoreOutcome, const char*>, 4> OutcomeNames{{
    {TScoreOutcome::Scored, "scored"},
    {TScoreOutcome::NoData, "no_data"},
    {TScoreOutcome::OutsideTable, "outside_table"},
    {TScoreOutcome::NoGroup, "no_group"},
}};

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
    if (PeriodFrom.isValid() && PeriodTo.isValid())
        return QString("od %1 do %2").arg(DateText(PeriodFrom), DateText(PeriodTo));
    if (PeriodFrom.isValid())
        return "od " + DateText(PeriodFrom);
    if (PeriodTo.isValid())
        return "do " + DateText(PeriodTo);
    return "cały okres";
}

QString TRunScoring::NormText() const
{
    if (!IsLaboratory())
        return QString("%1, wersja %2").arg(NormSet).arg(Version);
    const QString source = Group == TGroupSource::Laboratory ? "baza laboratorium" : "dziennik stacji";
    return QString("%1 (%2), %3").arg(NormSetName(), source, PeriodText());
}

QString TRunScoring::NormTextOf(const TMeasureScore& score) const
{
    if (!IsLaboratory())
        return QString("%1, wersja %2").arg(NormSet).arg(Version);
    if (score.Outcome == TScoreOutcome::NoData)
        return NormSetName();
    if (score.GroupSize < EnoughForNorms)
        return QString("%1, mało danych (N=%2)").arg(NormSetName()).arg(score.GroupSize);
    return QString("%1, N=%2").arg(NormSetName()).arg(score.GroupSize);
}

QString TRunScoring::MadeText() const
{
    return QString("Ocena z %1, operator %2")
        .arg(ScoredAt.toLocalTime().toString("d.MM.yyyy HH:mm"), Operator.isEmpty() ? QString("?") : Operator);
}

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

QString OutcomeName(TScoreOutcome outcome)
{
    for (const auto& [value, name] : OutcomeNames)
        if (value == outcome)
            return name;
    return {};
}

TScoreOutcome OutcomeFromName(const QString& name)
{
    for (const auto& [value, text] : OutcomeNames)
        if (name == text)
            return value;
    return TScoreOutcome::NoData;
}
