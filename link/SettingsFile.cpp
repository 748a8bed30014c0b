#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <stdexcept>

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
    const QString beside = QCoreApplication::applicationDirPath();
    if (QFileInfo(beside).isWritable())
        return QDir(beside).filePath(FileName);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(FileName);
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray content = name.toLatin1() + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error(QString("Nie można zapisać pliku %1: %2").arg(path, file.errorString()).toStdString());
}
