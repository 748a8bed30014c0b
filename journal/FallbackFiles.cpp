/*
 * Turns receptions held in memory into files. Files splits the runs: those with results share one
 * CSV, and each of the others becomes a .bin file of its raw frame. SaveToFallbackFiles tries the
 * private folder first for each file and a temporary folder when that fails, so the files of one
 * call can end up in both places.
 */
#include "FallbackFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "JournalError.h"
#include "PrivateFiles.h"
#include "ResultsCsv.h"

namespace {

struct TFallbackFile {
    QString Stem;
    QString Suffix;
    QByteArray Content;
};

std::vector<TFallbackFile> Files(std::span<const TJournalRun> runs)
{
    const QString format = "yyyyMMdd-HHmmss";
    std::vector<TJournalRun> withResults;
    std::vector<TFallbackFile> files;
    for (const TJournalRun& run : runs) {
        if (run.Results)
            withResults.push_back(run);
        else
            files.push_back({"odbior-uszkodzony-" + run.RecordedAt.toString(format), ".bin", run.Frame});
    }
    // Without results no CSV is made; otherwise it goes to the front and is written before the
    // damaged receptions.
    if (!withResults.empty())
        files.insert(files.begin(), {"wyniki-" + QDateTime::currentDateTime().toString(format), ".csv",
                                     ResultsCsv(withResults, TCsvLayout::PerRun)});
    return files;
}

// Private from the moment it exists; an existing file keeps its name and content.
std::optional<QString> WriteNew(const QString& folder, const TFallbackFile& content)
{
    const QDir dir(folder);
    QString path = dir.filePath(content.Stem + content.Suffix);
    // Two damaged receptions of the same second share a stem, so the second file gets "-2" before
    // its suffix, the next "-3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QString("%1-%2%3").arg(content.Stem).arg(n).arg(content.Suffix));
    QFile file(path);
    // NewOnly makes the open fail if a file took this name after the check above, instead of
    // overwriting it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::nullopt;
    // A write may only fill the buffer, so success also needs the flush; a file cut short is
    // removed below.
    if (file.write(content.Content) == content.Content.size() && file.flush())
        return path;
    file.remove();
    return std::nullopt;
}

}  // namespace

QString FallbackFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath("niezapisane");
}

QStringList SaveToFallbackFiles(std::span<const TJournalRun> runs)
{
    const QString folder = FallbackFolder();
    const bool folderMade = MakePrivateFolder(folder);
    std::optional<QTemporaryDir> temporary;
    QStringList written;
    for (const TFallbackFile& file : Files(runs)) {
        std::optional<QString> path = folderMade ? WriteNew(folder, file) : std::nullopt;
        if (!path) {
            // Created at the first failure and shared by later files of this call that need it.
            if (!temporary) {
                temporary.emplace(QDir::temp().filePath("velmora-niezapisane-XXXXXX"));
                // Otherwise the destructor would delete the folder, with the files just written,
                // when this function returns.
                temporary->setAutoRemove(false);
            }
            if (temporary->isValid())
                path = WriteNew(temporary->path(), file);
        }
        // Files written before this one stay on disk, but the exception does not carry their
        // names.
        if (!path)
            throw TJournalError(QString("nie można zapisać pliku ani w folderze %1, ani w folderze tymczasowym %2")
                                    .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(QDir::tempPath())));
        written << *path;
    }
    return written;
}
