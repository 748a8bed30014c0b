#include "LabFactsSql.h"

QString GroupKeySql(const QString& column)
{
    return QString("translate(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZĄĆĘŁŃÓŚŹŻąćęłńóśźż',"
                   " 'abcdefghijklmnopqrstuvwxyzacelnoszzacelnoszz')")
        .arg(column);
}

QStringList FactsConditions(const TFactsFilter& filter, QVariantList& values)
{
    QStringList conditions;
    if (filter.AgeFrom) {
        conditions << "age >= ?";
        values << *filter.AgeFrom;
    }
    if (filter.AgeTo) {
        conditions << "age <= ?";
        values << *filter.AgeTo;
    }
    if (filter.Sex) {
        conditions << "sex = ?";
        values << QString::fromLatin1(SexLetter(*filter.Sex));
    }
    if (const std::string group = GroupKey(filter.Group); !group.empty()) {
        conditions << GroupKeySql("subject_group") + " = ?";
        values << QString::fromStdString(group);
    }
    return conditions;
}

QStringList LabFactsIndexes()
{
    return {
        "CREATE INDEX runs_age ON runs (age)",
        "CREATE INDEX runs_group_newest ON runs (" + GroupKeySql("subject_group") +
            ", recorded_at DESC, station, local_run DESC)",
        "CREATE INDEX corrections_run ON corrections (station, local_run)",
    };
}
