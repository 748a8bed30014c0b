#include "SettingsDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

bool FolderWritable(const QString& folder)
{
    return QFileInfo(folder).isWritable();
}

QString UserSettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

// The new content goes to a file of its own beside the old one, is forced to the disk
// and only then takes the old one's name. Every step's result is checked: a full disk
// is noticed at the latest by fsync, while the old file still stands. (QSaveFile was
// seen to commit an empty file on a full tmpfs.)
void ReplaceFileWhole(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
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
