#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool MakePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

void MakePrivateFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    // Only others lose their rights: a file its owner made read-only stays so.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(path, QFile::permissions(path) & owner);
}
