/*
 * Recalls from the journal what was recorded about subjects: one subject's latest facts and the
 * group names in use. Both queries leave the comparing of spellings to C++, where codes and groups
 * are folded to a key, while SQL narrows, counts and orders the rows. Newer chooses between two
 * recollections by their moments.
 */
#include "KnownFacts.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>
#include <map>
#include <set>

#include "Journal.h"
#include "RunRows.h"
#include "SqlStatements.h"
#include "SubjectCode.h"

// Works in two queries: the first finds every stored spelling whose fold equals the wanted one,
// the second takes the newest run under those spellings that has a fact. All three facts come from
// that one run, so a newer run with only an age hides an older one's sex and group.
std::optional<TLastFacts> LastFactsOf(TJournal& journal, const QString& code)
{
    const QString folded = FoldedSubjectCode(code);
    if (folded.isEmpty())
        return std::nullopt;
    std::optional<TLastFacts> last;
    journal.Read([&](const QSqlDatabase& database) {
        // SQLite's lower() knows only ASCII: the codes are folded here, from the index.
        QVariantList codes;
        QSqlQuery known = Execute(database, "SELECT DISTINCT subject FROM runs");
        while (known.next())
            if (FoldedSubjectCode(known.value(0).toString()) == folded)
                codes << known.value(0);
        // next() returns false both at the end and on failure, so the error tells a list cut short
        // from a complete one.
        if (known.lastError().isValid())
            throw TSqlFailure{known.lastError()};
        if (codes.isEmpty())
            return;
        QSqlQuery newest = Prepare(database, QString("SELECT recorded_at, age, sex, subject_group FROM runs"
                                                     " WHERE subject IN (%1) AND (age IS NOT NULL OR sex IS NOT NULL"
                                                     " OR subject_group IS NOT NULL)"
                                                     " ORDER BY recorded_at DESC, run DESC LIMIT 1")
                                                 .arg(Placeholders(codes.size())));
        for (const QVariant& value : codes)
            newest.addBindValue(value);
        Execute(newest);
        if (newest.next())
            last = TLastFacts{FactsFromColumns(newest.value(1), newest.value(2), newest.value(3)),
                              newest.value(0).toDateTime()};
    });
    return last;
}

QStringList KnownGroups(TJournal& journal)
{
    // Per key: whether a norm set names it, how many runs carry it, the spelling.
    std::map<std::string, std::tuple<bool, qint64, QString>> chosen;
    journal.Read([&](const QSqlDatabase& database) {
        QSqlQuery groups = Execute(database, "SELECT subject_group, 1, 0 FROM norm_rows WHERE subject_group IS NOT NULL"
                                             " GROUP BY subject_group UNION ALL SELECT subject_group, 0, count(*)"
                                             " FROM runs WHERE subject_group IS NOT NULL GROUP BY subject_group");
        while (groups.next()) {
            const QString spelling = QString::fromStdString(CleanGroup(groups.value(0).toString().toStdString()));
            const std::string key = GroupKey(spelling.toStdString());
            if (key.empty())
                continue;
            // The norm set flag is compared first, then the count: (true, 0) beats (false, 40),
            // and (false, 12) beats (false, 5). On a tie the spelling read first stays.
            const std::tuple<bool, qint64, QString> candidate{groups.value(1).toInt() == 1,
                                                              groups.value(2).toLongLong(), spelling};
            const auto found = chosen.find(key);
            if (found == chosen.end())
                chosen.emplace(key, candidate);
            else if (std::tie(std::get<0>(candidate), std::get<1>(candidate)) >
                     std::tie(std::get<0>(found->second), std::get<1>(found->second)))
                found->second = candidate;
        }
        if (groups.lastError().isValid())
            throw TSqlFailure{groups.lastError()};
    });
    QStringList spellings;
    for (const auto& [key, group] : chosen)
        spellings << std::get<2>(group);
    // The map yields its keys in byte order, which would put ł after z.
    QCollator polish{QLocale(QLocale::Polish)};
    std::sort(spellings.begin(), spellings.end(), polish);
    return spellings;
}

std::optional<TLastFacts> Newer(const std::optional<TLastFacts>& a, const std::optional<TLastFacts>& b)
{
    // With a empty, b is the answer even if it is empty too.
    if (!a)
        return b;
    if (b && b->RecordedAt > a->RecordedAt)
        return b;
    return a;
}
