/*
 * Builds the strings of an examination sheet from a TExamination. SheetOf fills the head by
 * comparing the facts of the runs, then passes each run to SheetRun, which gathers that run's
 * texts from the small helpers and its score rows from ProfileRowsOf. Nothing here keeps state or
 * changes the examination. Settings, results, validity, scoring and a conclusion may each be
 * absent; a fixed wording or an empty string then stands in, so an incomplete run still gets its
 * row.
 */
#include "SheetTexts.h"

#include <QLocale>
#include <algorithm>
#include <functional>

#include "Configuration.h"
#include "ProgrammeCounts.h"
#include "RunValidity.h"
#include "SubjectFactsText.h"

namespace {

const QString NotGiven = "nie podano";

// "nr 1, 2", or "stacja-1 nr 1, stacja-2 nr 3" on a sheet of several stations.
QString RunsText(const TExamination& examination, const std::vector<const TJournalRun*>& runs)
{
    QStringList names;
    // Stations are counted over the whole examination, not over the runs passed in. A list of runs
    // from one station therefore still names that station when the sheet covers several.
    const bool oneStation = examination.Stations().size() <= 1;
    for (const TJournalRun* run : runs)
        names << (oneStation ? QString::number(run->Run) : examination.RunName(*run));
    return oneStation ? "nr " + names.join(", ") : names.join(", ");
}

// A fact as the runs give it: its value when they agree, else each value with the runs
// that have it.
QString FactOfRuns(const TExamination& examination, const std::function<QString(const TSubjectFacts&)>& text)
{
    // A vector keeps the values in the order the runs first give them, which a map would not. Runs
    // 1, 2 and 3 with "34 lata", "35 lata" and "34 lata" end as "34 lata (nr 1, 3); 35 lata (nr
    // 2)". An empty value is a value of its own, so a run without the fact beside one with it
    // counts as a difference.
    std::vector<std::pair<QString, std::vector<const TJournalRun*>>> values;
    for (const TJournalRun& run : examination.Runs) {
        const QString value = text(run.Facts);
        auto found = std::find_if(values.begin(), values.end(), [&](const auto& each) { return each.first == value; });
        if (found == values.end())
            found = values.insert(values.end(), {value, {}});
        found->second.push_back(&run);
    }
    // An examination without runs gives an empty text; "nie podano" is kept for runs that exist
    // but do not give the fact.
    if (values.empty())
        return {};
    if (values.size() == 1)
        return values.front().first.isEmpty() ? NotGiven : values.front().first;
    QStringList parts;
    for (const auto& [value, runs] : values)
        parts << QString("%1 (%2)").arg(value.isEmpty() ? NotGiven : value, RunsText(examination, runs));
    return "różne w badaniach: " + parts.join("; ");
}

QString Configuration(const TJournalRun& run)
{
    if (!run.Settings)
        return "nieznana";
    // When the settings match no configuration the bare programme number is shown, so programme 3
    // reads "PR 3"; "nieznana" is only for a run that carries no settings.
    const std::optional<TConfiguration> configuration = ConfigurationOf(*run.Settings);
    return configuration ? QString::fromStdString(ConfigurationText(*configuration))
                         : QString("PR %1").arg(run.Settings->Programme);
}

QString HandLayout(const TJournalRun& run)
{
    if (!run.Settings)
        return {};
    return QString("%1, %2")
        .arg(run.Settings->Hand == THand::Left ? "lewa" : "prawa",
             run.Settings->Layout == TLayout::Random ? "losowy" : "stały");
}

QString Figures(const TJournalRun& run)
{
    if (!run.Results)
        return {};
    const TTestResults& results = *run.Results;
    // The programme decides which counts are worth showing. A run with results but no settings
    // asks for programme 0, and the mean time is added whatever the answer.
    const TProgrammeCounts counts = CountsOfProgramme(run.Settings ? run.Settings->Programme : 0);
    QStringList figures;
    if (counts.Time)
        figures << QString("Czas %1").arg(results.TotalTime);
    if (counts.Errors)
        figures << QString("Błędy %1").arg(results.ErrorCount);
    if (counts.Correct)
        figures << QString("Poprawne %1").arg(results.CorrectCount);
    figures << "średni czas " + run.MeanText();
    return figures.join(", ");
}

// The strata of a scoring's scores, when they all name one.
QString SharedStratum(const TRunScoring& scoring)
{
    // Empty doubles as "no stratum seen yet", so the first score sets it and later ones must
    // match. A score without a stratum ends the search at once: "55-64 lata" twice gives "55-64
    // lata", but "55-64 lata" and an empty one give nothing, as does an empty list.
    QString shared;
    for (const TMeasureScore& score : scoring.Scores) {
        const QString stratum = StratumText(score);
        if (stratum.isEmpty() || (!shared.isEmpty() && stratum != shared))
            return {};
        shared = stratum;
    }
    return shared;
}

TSheetRun SheetRun(const TExamination& examination, const TJournalRun& run)
{
    // The values go in by position, in the order of the fields of TSheetRun. Nearly all are
    // QString, so two swapped lines would still compile and put texts in the wrong columns.
    TSheetRun sheet{examination.RunName(run),
                    run.RecordedAt.toLocalTime().toString("HH:mm"),
                    run.Station,
                    QString::number(run.Run),
                    run.Operator,
                    Configuration(run),
                    HandLayout(run),
                    Figures(run),
                    ValidityText(run),
                    "bez oceny",
                    {}};
    if (!run.Scoring)
        return sheet;
    const TRunScoring& scoring = *run.Scoring;
    const QString shared = SharedStratum(scoring);
    // A stratum common to the scores is said once, beside the norm's name. Otherwise the loop
    // below adds it to the single rows, so it appears in one place or the other, not in both.
    sheet.Norm = shared.isEmpty() ? scoring.NormText() : QString("%1, %2").arg(scoring.NormText(), shared);
    sheet.Scores = ProfileRowsOf(scoring);
    // Row i is paired with score i, which relies on ProfileRowsOf giving its rows in the order of
    // scoring.Scores and no more of them than there are scores.
    for (std::size_t i = 0; i < sheet.Scores.size(); ++i) {
        const TMeasureScore& score = scoring.Scores[i];
        QString& level = sheet.Scores[i].Level;
        // The laboratory's group is the measure's: its size goes with each score.
        if (scoring.IsLaboratory() && score.Outcome == TScoreOutcome::Scored && score.GroupSize >= EnoughForNorms)
            level += QString(", N=%1").arg(score.GroupSize);
        // With strata "55-64 lata" and "" the first row gets ", 55-64 lata" after its level and
        // the second stays as it was.
        if (shared.isEmpty() && !StratumText(score).isEmpty())
            level += ", " + StratumText(score);
    }
    return sheet;
}

}  // namespace

QString ValidityText(const TJournalRun& run)
{
    if (!run.Validity)
        return {};
    const QStringList reasons = ReasonsOf(*run.Validity);
    return reasons.isEmpty() ? VerdictOf(*run.Validity) : VerdictOf(*run.Validity) + ": " + reasons.join("; ");
}

QString StratumText(const TMeasureScore& score)
{
    return QString::fromStdString(score.Stratum);
}

QString ConclusionMadeText(const TConclusion& conclusion)
{
    // An unknown operator is shown as "?", while an empty station is left out altogether:
    // "4.03.2025 10:12, operator ?".
    QStringList parts{conclusion.At.toLocalTime().toString("d.MM.yyyy HH:mm"),
                      "operator " + (conclusion.Operator.isEmpty() ? QString("?") : conclusion.Operator)};
    if (!conclusion.Station.isEmpty())
        parts << "stacja " + conclusion.Station;
    return parts.join(", ");
}

std::vector<std::pair<QString, QString>> TExaminationSheet::About() const
{
    // The plural captions are chosen by the ", " that SheetOf joins the names with: "stacja-1,
    // stacja-2" gives "Stacje". Changing the separator there without changing it here would leave
    // the caption singular.
    return {{"Badany", Subject.isEmpty() ? QString("(bez kodu)") : Subject},
            {"Wiek", Age},
            {"Płeć", Sex},
            {"Grupa", Group},
            {"Data badania", Day},
            {Stations.contains(", ") ? "Stacje" : "Stacja", Stations},
            {Operators.contains(", ") ? "Operatorzy" : "Operator", Operators}};
}

TExaminationSheet SheetOf(const TExamination& examination, const QString& laboratory, const QString& source)
{
    TExaminationSheet sheet;
    sheet.Laboratory = laboratory;
    sheet.Source = source;
    // As the runs have it now: the code typed may differ in case.
    sheet.Subject = examination.Runs.empty() ? examination.Key.Subject : examination.Runs.front().Subject;
    // The finished texts are compared, not the facts behind them, so two runs whose facts read the
    // same count as agreeing.
    sheet.Age = FactOfRuns(examination, [](const TSubjectFacts& facts) { return AgeText(facts.Age); });
    sheet.Sex = FactOfRuns(examination, [](const TSubjectFacts& facts) { return SexText(facts.Sex); });
    sheet.Group =
        FactOfRuns(examination, [](const TSubjectFacts& facts) { return QString::fromStdString(facts.Group); });
    // The locale is named outright so that the month is in Polish whatever the computer's own
    // settings are.
    sheet.Day = QLocale(QLocale::Polish).toString(examination.Key.Day, "d MMMM yyyy");
    sheet.Stations = examination.Stations().join(", ");
    sheet.Operators = examination.Operators().join(", ");
    for (const TJournalRun& run : examination.Runs)
        sheet.Runs.push_back(SheetRun(examination, run));
    // Without a current conclusion both texts keep their empty defaults.
    if (const TConclusion* conclusion = examination.Current()) {
        sheet.Conclusion = conclusion->Text;
        sheet.ConclusionMade = ConclusionMadeText(*conclusion);
    }
    return sheet;
}
