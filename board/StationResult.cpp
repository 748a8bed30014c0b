#include "StationResult.h"

TMeasure MainMeasure(int programme)
{
    switch (programme) {
    case 2: return TMeasure::Czas;
    case 3: return TMeasure::Bledy;
    default: return TMeasure::Poprawne;
    }
}

TStationResult ResultOfRun(const TTestResults& results, int programme, qint64 run)
{
    TStationResult result;
    result.Run = run;
    result.Programme = programme;
    const TMeasure measure = MainMeasure(programme);
    result.Measure = QString::fromUtf8(MeasureName(measure).data(), qsizetype(MeasureName(measure).size()));
    if (const std::optional<long long> value = MeasureValue(results, measure))
        result.Figure = QString::fromStdString(MeasureText(measure, *value));
    // The sten of the main measure goes here once runs are assessed against norms: the
    // board shows it after the figure.
    result.Sten = std::nullopt;
    return result;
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
