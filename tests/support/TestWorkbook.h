#pragma once

// An .xlsx file read back as a spreadsheet program reads it: openpyxl (Debian's
// python3-openpyxl) through dump_workbook.py. The test's CMake defines PYTHON3 and
// DUMP_WORKBOOK (velmora_workbook_reader in tests/CMakeLists.txt).

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QtDebug>

// The sheets in order, each {"name", "rows"}, a row a list of cells [type, value,
// number format]: type "s" text, "n" number, "d" date, "f" formula, "" empty.
inline QJsonArray ReadWorkbook(const QString& path)
{
    QProcess python;
    python.start(PYTHON3, {DUMP_WORKBOOK, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning() << "dump_workbook:" << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

inline QJsonArray WorkbookSheet(const QJsonArray& book, const QString& name)
{
    for (const QJsonValue& sheet : book)
        if (sheet["name"] == name)
            return sheet["rows"].toArray();
    return {};
}

inline QStringList WorkbookSheetNames(const QJsonArray& book)
{
    QStringList names;
    for (const QJsonValue& sheet : book)
        names << sheet["name"].toString();
    return names;
}
