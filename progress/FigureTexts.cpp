/*
 * Turns measured values, group statistics, configurations and remarks into the Polish texts that
 * tables, captions and printouts show. Values come in hundredths, and a missing one gives a fixed
 * text or an empty one, depending on the function.
 */
#include "FigureTexts.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

#include "TimeText.h"

QString MeasureCaptionText(TMeasure measure)
{
    return QString::fromUtf8(MeasureCaption(measure).data(), qsizetype(MeasureCaption(measure).size()));
}

QString ValueText(TMeasure measure, const std::optional<long long>& hundredths)
{
    return hundredths ? QString::fromStdString(MeasureText(measure, *hundredths)) : QString("brak danych");
}

QString FigureText(TMeasure measure, const std::optional<double>& hundredths)
{
    if (!hundredths)
        return {};
    // A mean can fall between hundredths, while FormatTime takes a whole number of them, so 45.6
    // is rounded to 46 first.
    if (IsReactionTime(measure))
        return QString::fromStdString(FormatTime(int(std::lround(*hundredths))));
    // Other measures keep two decimals with the Polish comma: 235 hundredths give "2,35".
    return QLocale(QLocale::Polish).toString(*hundredths / 100.0, 'f', 2);
}

std::optional<TConfiguration> ConfigurationOf(const TMeasuredRun& run)
{
    // Without a programme or a stimuli count there is no configuration, but a missing tempo only
    // counts as 0. Hand and layout are the same for every run here, so runs that differ only in
    // them share a configuration.
    if (!run.Programme || !run.Stimuli)
        return std::nullopt;
    return ConfigurationOf(
        TTestSettings{*run.Programme, run.Tempo.value_or(0), THand::Right, TLayout::Fixed, *run.Stimuli});
}

QString ConfigurationCaption(const std::optional<TConfiguration>& configuration)
{
    return configuration ? QString::fromStdString(ConfigurationText(*configuration)) : QString("nieznana");
}

QString RemarksText(const TMeasuredRun& run)
{
    QStringList remarks;
    if (run.SubjectCorrected)
        remarks << QString("kod poprawiony (zapisany jako %1)")
                       .arg(run.OriginalSubject.isEmpty() ? QString("(bez kodu)") : run.OriginalSubject);
    if (!run.Note.isEmpty())
        remarks << "uwaga: " + run.Note;
    return remarks.join("; ");
}

QStringList SummaryRowTexts(TMeasure measure, const TGroupSummary::TMeasureSummary& summary)
{
    const TGroupStatistics& statistics = summary.Statistics;
    // Least and greatest stay empty when missing, like the means beside them, instead of saying
    // "brak danych" as ValueText would.
    const auto bound = [&](const std::optional<long long>& value) {
        return value ? ValueText(measure, value) : QString();
    };
    QStringList texts{MeasureCaptionText(measure),
                      QString::number(statistics.N),
                      QString::number(statistics.Missing),
                      FigureText(measure, statistics.Mean),
                      FigureText(measure, statistics.StdDev),
                      FigureText(measure, statistics.LowerQuartile),
                      FigureText(measure, statistics.Median),
                      FigureText(measure, statistics.UpperQuartile),
                      bound(statistics.Min),
                      bound(statistics.Max)};
    for (const std::size_t count : summary.Stens.Counts)
        texts << QString::number(count);
    return texts << QString::number(summary.Stens.Unscored);
}
