/*
 * Builds the SQL text that matches runs by age, sex and group, while the values travel apart as
 * positional bindings. The filter and its index take the folded group from one function, because
 * PostgreSQL uses an expression index only for the same expression.
 */
#include "LabFactsSql.h"

QString GroupKeySql(const QString& column)
{
    // translate pairs characters by position, so both lists must stay equally long (26 + 9 + 9); a
    // letter without a partner would be deleted.
    return QString("translate(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZĄĆĘŁŃÓŚŹŻąćęłńóśźż',"
                   " 'abcdefghijklmnopqrstuvwxyzacelnoszzacelnoszz')")
        .arg(column);
}

QStringList FactsConditions(const TFactsFilter& filter, TAgeLookup age, QVariantList& values)
{
    // "age + 0" is the same age, which no index has.
    const QString column = age == TAgeLookup::Indexed ? "age" : "age + 0";
    QStringList conditions;
    if (filter.AgeFrom) {
        conditions << column + " >= ?";
        values << *filter.AgeFrom;
    }
    if (filter.AgeTo) {
        conditions << column + " <= ?";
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
