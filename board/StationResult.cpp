#include "StationResult.h"

namespace {

// The figure a programme is judged by first; a result of no known programme is shown by
// its correct answers, as PR 1's.
TMeasure BoardMeasure(int programme)
{
    return MainMeasure(programme).value_or(TMeasure::Poprawne);
}

}  // namespace

TStationResult ResultOfRun(const TTestResults& results, int programme, qint64 run)
{
    TStationResult result;
    result.Run = run;
    result.Programme = programme;
    const TMeasure measure = BoardMeasure(programme);
    result.Measure = QString::fromUtf8(MeasureName(measure).data(), qsizetype(MeasureName(measure).size()));
    if (const std::optional<long long> value = MeasureValue(results, measure))
        result.Figure = QString::fromStdString(MeasureText(measure, *value));
    // The sten comes when the run is scored, after it is recorded.
    return result;
}

std::optional<int> MainSten(const std::vector<TMeasureScore>& scores, int programme)
{
    const TMeasure measure = BoardMeasure(programme);
    for (const TMeasureScore& score : scores)
        if (score.Measure == measure)
            return score.Sten;
    return std::nullopt;
}

QString FigureText(const TStationResult& result)
{
    if (result.Figure.isEmpty())
        return QString();
    const std::optional<TMeasure> measure = MeasureFromName(result.Measure.toStdString());
    const QString caption = measure ? QString::fromUtf8(MeasureCaption(*measure).data(),
                                                        qsizetype(MeasureCaption(*measure).size()))
                                    : result.Measure;
    QString text = caption + " " + result.Figure;
    if (result.Sten)
        text += QString(", sten %1").arg(*result.Sten);
    return text;
}
