#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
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
    // An installed console (/usr/bin) keeps its file in the user's folder even when run
    // by root, who could write beside it: system folders are the package's, not the user's.
    const QString beside = QCoreApplication::applicationDirPath();
    if (QFileInfo(beside).isWritable() && !beside.startsWith("/usr/"))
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

// The new content goes to a file of its own beside the old one, is forced to the disk
// and only then takes the old one's name. Every step's result is checked: a full disk
// is noticed at the latest by fsync, while the old file still stands. (QSaveFile was
// seen to commit an empty file on a full tmpfs.)
void WriteSavedPortName(const QString& path, const QString& name)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray content = name.toLatin1() + "\r\n";
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";

    const auto fail = [&](int error) {
        throw std::runtime_error(
            QString("Nie można zapisać pliku %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))).toStdString());
    };
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        fail(errno);

    int error = 0;
    qsizetype written = 0;
    while (!error && written < content.size()) {
        const ssize_t count = write(fd, content.constData() + written, std::size_t(content.size() - written));
        if (count > 0)
            written += count;
        else if (count < 0 && errno != EINTR)
            error = errno;
    }
    if (!error && (fchmod(fd, 0644) != 0 || fsync(fd) != 0))
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        unlink(temporary.constData());
        fail(error);
    }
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
