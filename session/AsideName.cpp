/*
 * Builds a name from the local time to the second, counting from 2 upward until no file has it.
 */
#include "AsideName.h"

#include <QDateTime>
#include <QFileInfo>

QString AsideName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString aside = QString("%1.uszkodzony-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QString("%1.uszkodzony-%2-%3").arg(path, stamp).arg(n);
    return aside;
}
