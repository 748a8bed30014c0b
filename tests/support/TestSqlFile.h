#pragma once

// The statements of a file of SQL as the documentation gives them to administrators
// (docs/lab-*.sql): separated by ";" at a line's end, comments and blank lines left out.

#include <QFile>
#include <QString>
#include <QStringList>

// Nothing when the file cannot be read.
inline QStringList SqlStatements(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList statements;
    for (const QString& statement : QString::fromUtf8(file.readAll()).split(";\n")) {
        QStringList lines = statement.split('\n');
        lines.removeIf([](const QString& line) { return line.startsWith("--") || line.trimmed().isEmpty(); });
        if (!lines.isEmpty())
            statements << lines.join('\n');
    }
    return statements;
}
