#pragma once

// poppler's tools (pdfinfo, pdftotext, pdfimages), which the tests look at printed
// reports with; scripts/install-deps installs poppler-utils.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// What the tool prints, or a text saying it is missing.
inline QString Poppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return "<" + tool + " missing: scripts/install-deps installs poppler-utils>";
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
