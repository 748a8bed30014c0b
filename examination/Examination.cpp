/*
 * Derives what a sheet shows of one examination from its runs and conclusions. The accessors trust
 * the order of the lists: Anchor takes the first run and Current the last conclusion, so whoever
 * fills them must sort them first.
 */
#include "Examination.h"

#include <algorithm>
#include <tuple>

TExaminationKey ExaminationOf(const TJournalRun& run, bool anyStation)
{
    // The date is taken after the change to local time: a run at 23:30 UTC belongs to the next day
    // in a zone one hour ahead.
    return {run.Subject, run.RecordedAt.toLocalTime().date(), anyStation ? QString() : run.Station};
}

const TConclusion* TExamination::Current() const
{
    return Conclusions.empty() ? nullptr : &Conclusions.back();
}

const TJournalRun* TExamination::Anchor() const
{
    return Runs.empty() ? nullptr : &Runs.front();
}

QString TExamination::RunName(const TJournalRun& run) const
{
    return Stations().size() > 1 ? QString("%1 nr %2").arg(run.Station).arg(run.Run) : QString("nr %1").arg(run.Run);
}

namespace {

QStringList Distinct(const std::vector<TJournalRun>& runs, QString TJournalRun::*field)
{
    QStringList values;
    // Empty names are skipped, so runs without a station do not count as another station in
    // RunName.
    for (const TJournalRun& run : runs)
        if (!(run.*field).isEmpty() && !values.contains(run.*field))
            values << run.*field;
    return values;
}

}  // namespace

QStringList TExamination::Stations() const
{
    return Distinct(Runs, &TJournalRun::Station);
}

QStringList TExamination::Operators() const
{
    return Distinct(Runs, &TJournalRun::Operator);
}

std::vector<TConclusion> MergeConclusions(std::vector<TConclusion> conclusions, const std::vector<TConclusion>& more)
{
    for (const TConclusion& conclusion : more) {
        const bool known = std::any_of(conclusions.begin(), conclusions.end(), [&](const TConclusion& kept) {
            // Both parts are compared, since two stations may use the same number; the copy
            // already kept wins.
            return kept.Station == conclusion.Station && kept.Id == conclusion.Id;
        });
        if (!known)
            conclusions.push_back(conclusion);
    }
    // Current relies on this order to find the newest conclusion at the end.
    std::stable_sort(conclusions.begin(), conclusions.end(), [](const TConclusion& a, const TConclusion& b) {
        return std::tie(a.At, a.Station, a.Id) < std::tie(b.At, b.Station, b.Id);
    });
    return conclusions;
}
