/*
 * Writes measured runs and group summaries as CSV. Both start from CsvStart and a header line,
 * then build one list of fields per row and hand it to AddCsvLine; the fields must stay in the
 * header's order. Free text goes through CsvField, missing values become empty fields, and
 * measures are scaled from the hundredths in which they are held.
 */
#include "MeasuredRunsCsv.h"

#include "CsvText.h"
#include "JournalRun.h"
#include "MeasuredRuns.h"
#include "SubjectFactsText.h"

namespace {

QString Number(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QString();
}

// In the measure's unit: reaction times with two decimals, the others whole.
QString MeasureField(TMeasure measure, const std::optional<long long>& hundredths)
{
    if (!hundredths)
        return {};
    // Reaction times go to CsvDecimal as undivided hundredths; the others are whole units times
    // 100, so 4500 becomes 45 with nothing lost.
    return IsReactionTime(measure) ? CsvDecimal(double(*hundredths), 2) : QString::number(*hundredths / 100);
}

// Takes a double because a mean or a quartile can fall between whole hundredths.
QString Figure(const std::optional<double>& hundredths)
{
    return hundredths ? CsvDecimal(*hundredths, 2) : QString();
}

}  // namespace

QByteArray MeasuredRunsCsv(std::span<const TMeasuredRun> runs)
{
    QByteArray csv = CsvStart;
    AddCsvLine(csv, MeasuredRunHeader());
    for (const TMeasuredRun& run : runs) {
        // The fourteen fields before the measures match the first fourteen names of
        // MeasuredRunHeader(). Run number 0 leaves its field empty, and the original code appears
        // only when a correction changed it.
        QStringList fields{CsvField(run.Station),
                           run.Run ? QString::number(run.Run) : QString(),
                           CsvField(MomentText(run.RecordedAt.toLocalTime())),
                           CsvField(run.Subject),
                           CsvField(run.SubjectCorrected ? run.OriginalSubject : QString()),
                           Number(run.Facts.Age),
                           SexText(run.Facts.Sex),
                           CsvField(QString::fromStdString(run.Facts.Group)),
                           CsvField(run.Operator),
                           Number(run.Programme),
                           Number(run.Tempo),
                           Number(run.Stimuli),
                           run.Damaged ? "damaged" : "ok",
                           CsvField(run.Note)};
        for (const TMeasure measure : AllMeasures)
            fields << MeasureField(measure, run.Value(measure));
        for (const TMeasure measure : AllMeasures)
            fields << Number(run.Sten(measure));
        AddCsvLine(csv, fields);
    }
    return csv;
}

QByteArray SummaryCsv(const TGroupSummary& summary)
{
    QByteArray csv = CsvStart;
    AddCsvLine(csv, SummaryHeader());
    for (const TMeasure measure : AllMeasures) {
        const TGroupSummary::TMeasureSummary& of = summary.Of(measure);
        const TGroupStatistics& statistics = of.Statistics;
        // Mean, deviation and quartiles get two decimals even for counts, so an average of 1.5
        // errors shows; Min and Max are written as a single run's value would be.
        QStringList fields{CsvField(QString::fromUtf8(MeasureCaption(measure).data())),
                           MeasureFileName(measure),
                           MeasureUnit(measure),
                           QString::number(statistics.N),
                           QString::number(statistics.Missing),
                           Figure(statistics.Mean),
                           Figure(statistics.StdDev),
                           Figure(statistics.LowerQuartile),
                           Figure(statistics.Median),
                           Figure(statistics.UpperQuartile),
                           MeasureField(measure, statistics.Min),
                           MeasureField(measure, statistics.Max)};
        for (const std::size_t count : of.Stens.Counts)
            fields << QString::number(count);
        fields << QString::number(of.Stens.Unscored);
        AddCsvLine(csv, fields);
    }
    return csv;
}
