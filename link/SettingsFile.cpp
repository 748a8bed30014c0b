#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "SettingsDisk.h"

namespace {

const QString FileName = QStringLiteral("opcje.opt");

// Only the start of the file is read: a port name is short, and a damaged file of any
// size must not slow the start-up down.
constexpr qint64 ReadLimit = 256;
constexpr qsizetype LongestName = 64;

bool IsPortName(const QByteArray& line)
{
    if (line.isEmpty() || line.size() > LongestName)
        return false;
    return std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

}  // namespace

QString SettingsFilePath()
{
    // An installed console (/usr/bin) keeps its file in the user's folder even when run
    // by root, who could write beside it: system folders are the package's, not the user's.
    const QString beside = QCoreApplication::applicationDirPath();
    if (FolderWritable(beside) && !beside.startsWith("/usr/"))
        return QDir(beside).filePath(FileName);
    return QDir(UserSettingsFolder()).filePath(FileName);
}

std::optional<QString> ReadSavedPortName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray start = file.read(ReadLimit);
    if (start.isEmpty())
        return std::nullopt;

    // A line ends at CR, at LF or at CR LF.
    qsizetype end = 0;
    while (end < start.size() && start[end] != '\r' && start[end] != '\n')
        ++end;
    const QByteArray line = start.left(end);
    if (!IsPortName(line))
        return std::nullopt;
    return QString::fromLatin1(line);
}

void WriteSavedPortName(const QString& path, const QString& name)
{
    ReplaceFileWhole(path, name.toLatin1() + "\r\n");
}

void RemoveStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    static const QRegularExpression pattern(
        "^" + QRegularExpression::escape(target.fileName()) + "\\.[A-Za-z0-9]{6}$");
    const QDateTime staleBefore = QDateTime::currentDateTime().addSecs(-60);
    const QDir folder = target.dir();
    for (const QFileInfo& file : folder.entryInfoList({target.fileName() + ".*"}, QDir::Files | QDir::Hidden)) {
        if (pattern.match(file.fileName()).hasMatch() && file.lastModified() < staleBefore)
            QFile::remove(file.filePath());
    }
}
