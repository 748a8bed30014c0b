#include "MeasureColumns.h"

#include <QStringList>

namespace {

// The column of runs a measure comes from, and whether it counts (whole numbers kept as
// they are, hundredths of one as a measure).
struct TSource {
    const char* Column;
    bool Count;
};

TSource SourceOf(TMeasure measure)
{
    switch (measure) {
    case TMeasure::Czas: return {"total_time", true};
    case TMeasure::Bledy: return {"errors", true};
    case TMeasure::Poprawne: return {"correct", true};
    case TMeasure::SredniCzas: return {"mean", false};
    case TMeasure::MedianaCzasu: return {"median", false};
    case TMeasure::OdchylenieCzasu: return {"std_dev", false};
    case TMeasure::NajdluzszyCzas: return {"longest", false};
    case TMeasure::NajkrotszyCzas: return {"shortest", false};
    case TMeasure::Pominiete: return {"missed", true};
    }
    return {"NULL", true};
}

}  // namespace

QString MeasureSql(TMeasure measure, const QString& prefix)
{
    const TSource source = SourceOf(measure);
    const QString column = prefix + source.Column;
    if (source.Count)
        return column + " * 100";
    // The apparatus reports its summary times also when nothing was answered: they mean
    // nothing then.
    return QString("CASE WHEN %1answered > 0 THEN %2 END").arg(prefix, column);
}

QString MeasureValuesSql(const QString& prefix)
{
    QStringList values;
    for (const TMeasure measure : AllMeasures)
        values << MeasureSql(measure, prefix);
    return values.join(", ");
}

QString MeasureColumns()
{
    QStringList columns;
    for (const TMeasure measure : AllMeasures)
        columns << QString::fromUtf8(MeasureName(measure).data(), qsizetype(MeasureName(measure).size()));
    return columns.join(", ");
}
