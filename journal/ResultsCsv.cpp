/*
 * Turns a list of runs into CSV text, one row per run or one per stimulus. Both layouts begin a
 * row with the fields of the run itself; the row per run goes on with figures, stimulus times,
 * scores and validity. Names and values are built separately, so each pair of lists must agree in
 * order and length. A part the run lacks is filled with as many empty fields, which keeps the
 * later columns in place.
 */
#include "ResultsCsv.h"

#include <QStringList>
#include <algorithm>

#include "CsvText.h"
#include "SubjectFactsText.h"
#include "RunStatistics.h"
#include "TimeText.h"

namespace {

// Hundredths as seconds with a decimal comma: 1234 -> 12,34.
QString Seconds(int hundredths)
{
    // The remainder is padded to two digits: 1205 gives 12 and 5, written 12,05 and not 12,5.
    return QString("%1,%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar('0'));
}

QString Seconds(const std::optional<int>& hundredths)
{
    return hundredths ? Seconds(*hundredths) : QString();
}

QString Seconds(const std::optional<double>& hundredths, int decimals)
{
    // The value stays in hundredths here, because CsvDecimal does the scaling to seconds.
    return hundredths ? CsvDecimal(*hundredths, decimals) : QString();
}

template <class T>
QString Number(const std::optional<T>& value)
{
    // An empty field keeps a missing value apart from a real 0.
    return value ? QString::number(*value) : QString();
}

QStringList RunFields(const TJournalRun& run)
{
    const std::optional<TTestSettings>& settings = run.Settings;
    // The order is that of RunColumns, eighteen entries in both. Free text passes through
    // CsvField, while plain numbers are written as they are. A run number of 0 counts as none, and
    // without settings the programme, hand, layout and stimuli stay empty.
    return {CsvField(run.Station),
            run.Run ? QString::number(run.Run) : QString(),
            CsvField(run.RecordedAtText()),
            CsvField(run.Subject),
            CsvField(run.OriginalSubject),
            Number(run.Facts.Age),
            SexText(run.Facts.Sex),
            CsvField(QString::fromStdString(run.Facts.Group)),
            CsvField(run.Port),
            settings ? QString::number(settings->Programme) : QString(),
            Number(run.UsedTempo()),
            settings ? HandName(settings->Hand) : QString(),
            settings ? LayoutName(settings->Layout) : QString(),
            settings ? QString::number(settings->Stimuli) : QString(),
            run.Status(),
            CsvField(run.Operator),
            CsvField(run.Software),
            CsvField(run.Note)};
}

// Every station numbers its runs from 1: station and run together name a run.
const QStringList RunColumns{"station", "run",       "recorded_at", "subject",  "original_subject",
                             "age",     "sex",       "subject_group", "port", "programme",
                             "tempo",   "hand",      "layout",      "stimuli",  "status",
                             "operator", "software", "note"};

QStringList FigureFields(const TJournalRun& run)
{
    // Ten blanks for the ten names in FigureColumns: a new figure has to be added to the names, to
    // the list below and to this number.
    if (!run.Results)
        return QStringList(10, QString());
    const TTestResults& results = *run.Results;
    const TRunStatistics statistics = run.Statistics();
    return {QString::number(results.TotalTime),
            QString::number(results.ErrorCount),
            QString::number(results.CorrectCount),
            Seconds(SummaryHundredths(results.LongestTime)),
            Seconds(SummaryHundredths(results.ShortestTime)),
            Seconds(SummaryHundredths(results.MeanTime)),
            QString::number(statistics.Answered),
            QString::number(statistics.Missed),
            Seconds(statistics.Median, 3),
            Seconds(statistics.StdDev, 4)};
}

const QStringList FigureColumns{"total_time", "errors",   "correct", "longest_s", "shortest_s",
                                "mean_s",     "answered", "missed",  "median_s",  "std_dev_s"};

QString MeasureColumn(TMeasure measure)
{
    return QString::fromUtf8(MeasureName(measure).data(), qsizetype(MeasureName(measure).size()));
}

// After every column the file had before, so nothing reading it by position moves: the
// norms of the run's newest scoring, then each measure's sten and percentile, then the
// stratum (the subjects of the table or group) each measure was scored in.
QStringList ScoreColumns()
{
    QStringList columns{"norm_set", "norm_version"};
    // The measures are walked twice, so the strata come after all the stens and percentiles;
    // ScoreFields repeats the same two loops.
    for (const TMeasure measure : AllMeasures)
        columns << MeasureColumn(measure) + "_sten" << MeasureColumn(measure) + "_percentile";
    for (const TMeasure measure : AllMeasures)
        columns << MeasureColumn(measure) + "_stratum";
    return columns;
}

QStringList ScoreFields(const TJournalRun& run)
{
    // Two fields for the norm set and three for each measure (sten, percentile, stratum): four
    // measures, for example, would make 2 + 3 * 4 = 14 blanks.
    if (!run.Scoring)
        return QStringList(2 + 3 * qsizetype(AllMeasures.size()), QString());
    const TRunScoring& scoring = *run.Scoring;
    // A scoring against the laboratory's own group has a name but no version, so that field is
    // left empty.
    QStringList fields{CsvField(scoring.NormSetName()),
                       scoring.IsLaboratory() ? QString() : QString::number(scoring.Version)};
    for (const TMeasure measure : AllMeasures) {
        // A measure this scoring does not hold gives a null pointer, and both its fields are still
        // written, empty.
        const TMeasureScore* score = scoring.Of(measure);
        fields << (score ? StenText(*score) : QString()) << (score ? PercentileShown(*score) : QString());
    }
    for (const TMeasure measure : AllMeasures) {
        const TMeasureScore* score = scoring.Of(measure);
        fields << (score ? CsvField(QString::fromStdString(score->Stratum)) : QString());
    }
    return fields;
}

// At the very end: whether the run can be trusted, as it was judged when recorded; empty
// for a run never judged.
QStringList ValidityFields(const TJournalRun& run)
{
    // The number of blanks follows ValidityExportColumns, but the list below is written by hand:
    // its nine fields must keep to the order and number of those names.
    if (!run.Validity)
        return QStringList(ValidityExportColumns().size(), QString());
    const TValidity& validity = run.Validity->Validity;
    // 1 marks a doubtful run, not a good one.
    return {run.Validity->Doubtful() ? "1" : "0",
            CsvField(JoinedReasons(*run.Validity)),
            QString::number(validity.Anticipations.size()),
            CsvField(StimulusList(validity.Anticipations)),
            QString::number(validity.Lapses.size()),
            CsvField(StimulusList(validity.Lapses)),
            Seconds(validity.FirstThirdMean, 4),
            Seconds(validity.LastThirdMean, 4),
            // Tenths of a percent, as the words round them: 12,5.
            validity.ChangeTenths ? CsvDecimal(*validity.ChangeTenths * 10.0, 1) : QString()};
}

}  // namespace

QByteArray ResultsCsv(std::span<const TJournalRun> runs, TCsvLayout layout)
{

    QByteArray csv = CsvStart;
    if (layout == TCsvLayout::PerStimulus) {
        AddCsvLine(csv, RunColumns + QStringList{"number", "time_s"});
        for (const TJournalRun& run : runs) {
            // A run without decoded results has no stimuli to list, so it does not appear in this
            // layout at all; in the other it keeps its row with empty figures.
            if (!run.Results)
                continue;
            // The run's fields are the same in each of its rows, so they are built once; the
            // stimulus number starts again from 1 with the next run.
            const QStringList fields = RunFields(run);
            int number = 0;
            for (const TTimePair pair : run.Results->Times)
                AddCsvLine(csv, fields + QStringList{QString::number(++number), Seconds(StimulusHundredths(pair))});
        }
        return csv;
    }

    // The header comes before the rows, so a first pass finds the longest run. With runs of 73 and
    // 50 times the columns go from t1 to t73, and the shorter run gets 23 empty fields.
    std::size_t columns = 0;
    for (const TJournalRun& run : runs)
        columns = std::max(columns, run.Results ? run.Results->Times.size() : 0);
    QStringList header = RunColumns + FigureColumns;
    for (std::size_t i = 1; i <= columns; ++i)
        header << QString("t%1").arg(i);
    // The scores and validity follow the stimulus times, in the same order as in the rows below.
    AddCsvLine(csv, header + ScoreColumns() + ValidityExportColumns());

    for (const TJournalRun& run : runs) {
        QStringList fields = RunFields(run) + FigureFields(run);
        // A run without results counts 0 times, so the loop only pads and never touches the
        // missing list.
        const std::size_t count = run.Results ? run.Results->Times.size() : 0;
        for (std::size_t i = 0; i < columns; ++i)
            fields << (i < count ? Seconds(StimulusHundredths(run.Results->Times[i])) : QString());
        AddCsvLine(csv, fields + ScoreFields(run) + ValidityFields(run));
    }
    return csv;
}
