/*
 * Turns the rows of a norm set into one SHA-256 digest, so that sets can be compared by their
 * content alone. Rows are hashed in the order the set holds them, and its name and version take no
 * part.
 */
#include "StoredNormSet.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {

// An absent value becomes empty text, so it keeps its place between the bars and differs from a
// stored 0.
QString Optional(const std::optional<long long>& value)
{
    return value ? QString::number(*value) : QString();
}

QString Optional(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QString();
}

}  // namespace

QString NormFingerprint(const TNormSet& set)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TNormRow& row : set.Rows) {
        const QStringList fields{QString::number(row.Line),
                                 QString::number(row.Programme),
                                 Optional(row.Stimuli),
                                 Optional(row.Tempo),
                                 QString::fromUtf8(MeasureName(row.Measure).data()),
                                 Optional(row.From),
                                 Optional(row.To),
                                 Optional(row.Sten),
                                 Optional(row.Percentile)};
        // A row for all subjects hashes as rows did before strata were kept, so the sets
        // a laboratory has stay the sets they were.
        QStringList strata;
        if (!row.Stratum.IsAny())
            strata << Optional(row.Stratum.AgeFrom) << Optional(row.Stratum.AgeTo)
                   << (row.Stratum.Sex ? QString::fromLatin1(SexLetter(*row.Stratum.Sex)) : QString())
                   << QString::fromStdString(row.Stratum.Group);
        // The newline closes each row; changing the separator, the fields or their order changes
        // the fingerprints of sets already stored.
        hash.addData((QStringList(fields + strata)).join('|').toUtf8() + '\n');
    }
    return QString::fromLatin1(hash.result().toHex());
}
