#include "FileIdentity.h"

#ifdef Q_OS_WIN
#include <QFileInfo>

// No inode numbers here: the moment a file was made tells a journal from its successor.
std::optional<TFileIdentity> FileIdentity(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return TFileIdentity{0, quint64(info.birthTime().toMSecsSinceEpoch())};
}
#else
#include <QFile>
#include <sys/stat.h>

std::optional<TFileIdentity> FileIdentity(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return TFileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}
#endif
