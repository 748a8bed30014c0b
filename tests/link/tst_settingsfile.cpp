/*
 * Checks that the settings file is written as one name with CR LF, read back as that name or as
 * nothing, and replaced in a way that leaves the earlier content when a write fails. The tests
 * call the read, write and tidy-up functions directly, without a window. Each works in a temporary
 * folder of its own, so they share no state and can run in any order.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>
#include <sys/mount.h>
#include <unistd.h>

#include "SettingsFile.h"

// opcje.opt against damaged files and a failing disk: the console always starts, and a
// good file is never left cut or empty.
class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void writesOneLineWithCrLf();
    void directoryInPlace();
    void fullDiskKeepsTheGoodFile();
    void staleTemporariesAreRemoved();
};

// A file that cannot be opened reads as empty, so only a comparison with expected content proves
// that it exists.
static QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSettingsFile::writesOneLineWithCrLf()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("opcje.opt");
    WriteSavedPortName(path, "COM12");
    QCOMPARE(Read(path), QByteArray("COM12\r\n"));
    QCOMPARE(ReadSavedPortName(path), std::optional<QString>("COM12"));
    WriteSavedPortName(path, "");
    QCOMPARE(Read(path), QByteArray("\r\n"));
    QCOMPARE(ReadSavedPortName(path), std::nullopt);
}

void TestSettingsFile::directoryInPlace()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("opcje.opt");
    QVERIFY(QDir().mkdir(path));
    QCOMPARE(ReadSavedPortName(path), std::nullopt);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, WriteSavedPortName(path, "COM1"));
    QVERIFY(QFileInfo(path).isDir());
}

void TestSettingsFile::fullDiskKeepsTheGoodFile()
{
    QTemporaryDir folder;
    const QByteArray mountPoint = QFile::encodeName(folder.path());
    // Mounting needs privileges, hence the skip. At 64k, no more than sixteen of the 4096-byte
    // blocks below can fit, so the disk is full almost at once.
    if (mount("velmora-test", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("no tmpfs can be mounted here");
    const QString path = folder.filePath("opcje.opt");
    WriteSavedPortName(path, "COM1");

    QFile filler(folder.filePath("filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // The flush pushes each block to the disk; without it a block could sit in Qt's buffer and the
    // full disk would show late.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    bool refused = false;
    try {
        WriteSavedPortName(path, "COM2");
    } catch (const std::runtime_error&) {
        refused = true;
    }
    // Content and listing are collected before the unmount, which takes the files away. The checks
    // follow it, because a failed one returns at once and would leave the folder mounted.
    const QByteArray content = Read(path);
    const QStringList left = QDir(folder.path()).entryList(QDir::Files);
    QVERIFY(umount(mountPoint.constData()) == 0);
    QVERIFY(refused);
    QCOMPARE(content, QByteArray("COM1\r\n"));
    QCOMPARE(left, (QStringList{"filler", "opcje.opt"}));  // no temporary file left behind
}

// A console killed while writing leaves its temporary; the next start removes it, and
// nothing else: not a write in progress, not another file.
void TestSettingsFile::staleTemporariesAreRemoved()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("opcje.opt");
    const auto make = [&](const QString& name, qint64 ageSeconds) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("COM");
        // Written out before the time is set, as a later write on closing would make the file look
        // new again.
        file.flush();
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    make("opcje.opt", 3600);
    make("opcje.opt.a1B2c3", 3600);
    make("opcje.opt.Zz9yX8", 3600);
    make("opcje.opt.d4E5f6", 0);          // another console writing now
    make("opcje.opt.kopia", 3600);       // not the pattern
    // The temporaries that go have six characters after the last dot; "abc" has three and "kopia"
    // five, so both stay however old they are.
    make("opcje.opt.abc", 3600);
    RemoveStaleTemporaries(path);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"opcje.opt", "opcje.opt.abc", "opcje.opt.d4E5f6", "opcje.opt.kopia"}));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
