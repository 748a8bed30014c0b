/*
 * Finds a folder where the settings file may be kept and replaces that file through Win32 calls.
 * ReplaceFileWhole writes a randomly named temporary in the target's own folder, flushes and
 * closes it, then moves it over the target. The first error is kept while the temporary is cleaned
 * up, and Fail turns it into the exception the caller gets.
 */
#include "SettingsDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <stdexcept>
#include <windows.h>

namespace {

[[noreturn]] void Fail(const QString& path, DWORD error)
{
    // Windows allocates the message itself, so it is released with LocalFree. If no text is found
    // the pointer stays null and the reason is empty.
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString reason = QString::fromWCharArray(text ? text : L"").trimmed();
    LocalFree(text);
    throw std::runtime_error(QString("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(path), reason).toStdString());
}

// <file>.XXXXXX with six letters or digits, the pattern RemoveStaleTemporaries knows.
QString TemporaryName(const QString& path)
{
    static const char Characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + ".";
    // The array's closing zero is left out of the range: 62 characters, indexes 0 to 61.
    for (int k = 0; k < 6; ++k)
        name += QChar(Characters[QRandomGenerator::global()->bounded(int(sizeof Characters - 1))]);
    return name;
}

}  // namespace

bool FolderWritable(const QString& folder)
{
    // Windows answers a folder's attributes without its permissions: Program Files looks
    // writable to QFileInfo. Only making a file there tells.
    QTemporaryFile trial(QDir(folder).filePath("opcje.opt.proba.XXXXXX"));
    // The trial file is removed again when the object goes out of scope.
    return trial.open();
}

QString UserSettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void ReplaceFileWhole(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temporary = TemporaryName(path);
    const std::wstring temporaryName = QDir::toNativeSeparators(temporary).toStdWString();
    const std::wstring targetName = QDir::toNativeSeparators(path).toStdWString();

    // CREATE_NEW fails on a name already taken, so a temporary of another console is not
    // overwritten.
    HANDLE file = CreateFileW(temporaryName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        Fail(path, GetLastError());
    DWORD written = 0;
    DWORD error = ERROR_SUCCESS;
    // The flush comes before the move, so the target's name is never given to content still
    // waiting in a cache. A short write may set no error code, hence ERROR_WRITE_FAULT.
    if (!WriteFile(file, content.constData(), DWORD(content.size()), &written, nullptr) ||
        written != DWORD(content.size()) || !FlushFileBuffers(file))
        error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
    // The handle was opened without sharing, so the move would fail while it is open.
    CloseHandle(file);
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(temporaryName.c_str(), targetName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    // The code was saved beforehand because DeleteFileW may change GetLastError.
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporaryName.c_str());
        Fail(path, error);
    }
}
