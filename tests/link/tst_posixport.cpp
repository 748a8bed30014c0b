/*
 * Checks opening, reading, writing, waiting on and closing a serial port, using pseudo-terminals
 * so that no hardware is needed. The port under test holds the slave end, while the test plays the
 * device at the master end. Open returns a failure or nothing, so a negated call in a check means
 * that it succeeded. The first half covers who may open a device and how a refusal is classified
 * and worded, the second the passing of bytes, hang-up, use from two threads and waking a waiter.
 */
#include <QTemporaryDir>
#include <QTest>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include <array>
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "ListedPort.h"
#include "PosixPort.h"
#include "TestPty.h"

// Needed to put the reason into a test data column and get it back with QFETCH.
Q_DECLARE_METATYPE(TOpenFailureReason)

namespace {

// Reads through the port the way a reader does, until `count` bytes are there or the
// line stays quiet or hangs up.
std::vector<std::uint8_t> ReadFromPort(const TPosixPort& port, std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 64> chunk{};
    // The five seconds are counted anew for each wait, so a slow but moving line isn't cut off.
    // Reads aren't trimmed to count: surplus bytes stay in the result and make the caller's
    // comparison fail.
    while (bytes.size() < count && port.WaitReadable(5000) == TWaitResult::Readable) {
        const auto got = port.Read(chunk);
        if (!got)
            break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
    }
    return bytes;
}

// The input queue settles once the line discipline has taken in what the master wrote.
std::size_t WaitUntilQueued(const TPosixPort& port, std::size_t expected)
{
    std::size_t waiting = 0;
    // The first look is taken without a pause, then one every 10 ms, about five seconds in all.
    // The last number seen is returned even if too small, so the caller's comparison shows how
    // much arrived.
    for (int attempt = 0; attempt < 500 && waiting < expected; ++attempt) {
        if (attempt > 0)
            usleep(10'000);
        waiting = port.BytesWaiting().value_or(0);
    }
    return waiting;
}

std::string GroupName(gid_t gid)
{
    const group* entry = getgrgid(gid);
    // A group without an entry is given by its number as text. The name is copied into the string,
    // because the entry lies in storage that a later lookup may overwrite.
    return entry ? entry->gr_name : std::to_string(gid);
}

}  // namespace

class TestPosixPort : public QObject {
    Q_OBJECT

private slots:
    void opensExclusively();
    void otherProgramsAreKeptOut();
    void openFailures_data();
    void openFailures();
    void failedOpenReleasesThePreviousPort();
    void permissionRefusalNamesTheGroup();
    void openWithoutPermission();
    void failureTexts_data();
    void failureTexts();
    void openByListedNameOnly();

    void everyByteArrivesUnchanged();
    void bytesWaitingAndBoundedRead();
    void hangUpIsReported();
    void closedPortAnswersNothing();
    void writerAndReaderShareThePort();
    void wakeEndsAWait();
};

void TestPosixPort::opensExclusively()
{
    TestPty pty;
    QVERIFY(pty.IsValid());

    TPosixPort first;
    QVERIFY(!first.Open(pty.SlavePath()));
    QVERIFY(first.IsOpen());

    TPosixPort second;
    // Both ports are in the same process, so the refusal must hold between two port objects and
    // not just between programs.
    const auto refused = second.Open(pty.SlavePath());
    QVERIFY(refused);
    QCOMPARE(refused->Reason, TOpenFailureReason::InUse);
    QCOMPARE(refused->Device, pty.SlavePath());
    QVERIFY(!second.IsOpen());

    // Reopening the port that is open at the moment succeeds.
    QVERIFY(!first.Open(pty.SlavePath()));

    first.Close();
    // Closing twice has no effect, and after it the device is free for the second port.
    first.Close();
    QVERIFY(!first.IsOpen());
    QVERIFY(!second.Open(pty.SlavePath()));
}

// Programs that don't lock the device (a terminal program, cat) meet the exclusive line
// instead; the kernel lets only root past it.
void TestPosixPort::otherProgramsAreKeptOut()
{
    if (geteuid() == 0)
        QSKIP("root may open an exclusive line");
    TestPty pty;
    QVERIFY(pty.IsValid());
    const std::string path = pty.SlavePath();

    TPosixPort port;
    QVERIFY(!port.Open(path));
    errno = 0;
    QCOMPARE(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK), -1);
    QCOMPARE(errno, EBUSY);
    port.Close();

    // Succeeds only if Close has also ended the exclusive mode. This descriptor then plays the
    // other program.
    const int other = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(other >= 0);
    // Now the other way round: the line is made exclusive by someone else, and the port has to
    // report it as in use.
    QCOMPARE(ioctl(other, TIOCEXCL), 0);
    const auto refused = port.Open(path);
    // Undone before the checks, because a failing check leaves the function at once and would
    // leave the descriptor open.
    ioctl(other, TIOCNXCL);
    close(other);
    QVERIFY(refused);
    QCOMPARE(refused->Reason, TOpenFailureReason::InUse);
}

void TestPosixPort::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<TOpenFailureReason>("reason");

    QTest::newRow("missing device") << "missing" << TOpenFailureReason::NoSuchDevice;
    QTest::newRow("missing folder") << "missing/ttyUSB0" << TOpenFailureReason::NoSuchDevice;
    QTest::newRow("plain file") << "file" << TOpenFailureReason::NotSerial;
    // A character device like a serial line, but not a terminal, so being a device isn't enough.
    QTest::newRow("null device") << "/dev/null" << TOpenFailureReason::NotSerial;
    // The system refuses to open a folder for writing with an error of its own, which falls under
    // none of the named reasons.
    QTest::newRow("folder") << "folder" << TOpenFailureReason::Other;
}

void TestPosixPort::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(TOpenFailureReason, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QFile file(dir.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A kind that starts with a slash is a real path; the others are looked up in the temporary
    // folder, where just "file" and "folder" exist.
    const std::string path = kind.startsWith('/') ? kind.toStdString() : dir.filePath(kind).toStdString();

    TPosixPort port;
    const auto failure = port.Open(path);
    QVERIFY(failure);
    QCOMPARE(failure->Reason, reason);
    QCOMPARE(failure->Device, path);
    QVERIFY(!port.IsOpen());
}

void TestPosixPort::failedOpenReleasesThePreviousPort()
{
    TestPty pty;
    QVERIFY(pty.IsValid());
    TPosixPort port;
    QVERIFY(!port.Open(pty.SlavePath()));

    // The port lets go of what it held even when the new device can't be opened. The other port
    // opening the first device below proves that it was released, not merely marked as closed.
    QVERIFY(port.Open("/dev/velmora-no-such-port"));
    QVERIFY(!port.IsOpen());

    TPosixPort other;
    QVERIFY(!other.Open(pty.SlavePath()));
}

void TestPosixPort::permissionRefusalNamesTheGroup()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath("ttyUSB0").toStdString();
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // A new file normally belongs to the group of the process that made it. For root the file is
    // handed to dialout instead, so the name that comes back is one of a group that usually owns
    // serial lines.
    std::string expected = GroupName(getegid());
    if (geteuid() == 0) {
        const group* dialout = getgrnam("dialout");
        if (dialout == nullptr)
            QSKIP("no dialout group on this machine");
        // An owner of -1 leaves the owner as it is and changes the group alone.
        QCOMPARE(chown(path.c_str(), static_cast<uid_t>(-1), dialout->gr_gid), 0);
        expected = "dialout";
    }

    for (int error : {EACCES, EPERM}) {
        // The error is passed in rather than provoked, so this runs for root too, whom the system
        // wouldn't refuse. The group is looked up from the file at the path.
        const TOpenFailure failure = ClassifyOpenError(error, path);
        QCOMPARE(failure.Reason, TOpenFailureReason::NoPermission);
        QCOMPARE(failure.Group, expected);
    }
    // There is no file to take a group from, so the group stays empty and the text falls back to
    // the wording without one.
    QVERIFY(ClassifyOpenError(EACCES, dir.filePath("gone").toStdString()).Group.empty());
}

void TestPosixPort::openWithoutPermission()
{
    if (geteuid() == 0)
        QSKIP("permissions are not enforced for root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.filePath("ttyUSB0").toStdString();
    // Mode 0 doesn't bind the descriptor that creates the file, so this open succeeds and the next
    // one is refused.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0);
    QVERIFY(fd >= 0);
    close(fd);

    TPosixPort port;
    const auto failure = port.Open(path);
    QVERIFY(failure);
    QCOMPARE(failure->Reason, TOpenFailureReason::NoPermission);
    QCOMPARE(failure->Group, GroupName(getegid()));
}

void TestPosixPort::failureTexts_data()
{
    QTest::addColumn<TOpenFailureReason>("reason");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("text");

    QTest::newRow("no such device") << TOpenFailureReason::NoSuchDevice << "/dev/ttyUSB0" << "" << ENOENT << ""
                                    << "Urządzenie /dev/ttyUSB0 nie istnieje – adapter mógł zostać odłączony.";
    QTest::newRow("no permission") << TOpenFailureReason::NoPermission << "/dev/ttyUSB0" << "dialout" << EACCES << ""
                                   << "Brak uprawnień do /dev/ttyUSB0. Operator musi należeć do grupy dialout "
                                      "i zalogować się ponownie.";
    // Without a group there is nothing to join, so the text speaks of the right to read and write
    // the device instead.
    QTest::newRow("no permission, group unknown")
        << TOpenFailureReason::NoPermission << "/dev/ttyS0" << "" << EACCES << ""
        << "Brak uprawnień do /dev/ttyS0. Operator musi mieć prawo odczytu i zapisu tego urządzenia.";
    QTest::newRow("in use") << TOpenFailureReason::InUse << "/dev/ttyACM1" << "" << EBUSY << ""
                            << "Port /dev/ttyACM1 jest używany przez inny program.";
    QTest::newRow("in use by a known program") << TOpenFailureReason::InUse << "/dev/ttyACM1" << "" << EBUSY
                                               << "minicom (PID 4242)"
                                               << "Port /dev/ttyACM1 jest używany przez inny program: minicom (PID 4242).";
    // The refusal comes from the port list before any device is opened, so there is no system
    // error, and Device holds the name that was asked for.
    QTest::newRow("not listed") << TOpenFailureReason::NotListed << "COM7" << "" << 0 << ""
                                << "Portu COM7 nie ma na liście portów systemu.";
    QTest::newRow("not serial") << TOpenFailureReason::NotSerial << "/dev/null" << "" << ENOTTY << ""
                                << "Urządzenie /dev/null nie jest portem szeregowym.";
    // The system's own wording, in the language the system speaks.
    QTest::newRow("other") << TOpenFailureReason::Other << "/dev/ttyS1" << "" << EIO << ""
                           << "System odmówił otwarcia /dev/ttyS1: " +
                                  QString::fromStdString(std::generic_category().message(EIO)) + ".";
}

void TestPosixPort::failureTexts()
{
    QFETCH(TOpenFailureReason, reason);
    QFETCH(QString, device);
    QFETCH(QString, group);
    QFETCH(int, error);
    QFETCH(QString, holder);
    QFETCH(QString, text);

    const TOpenFailure failure{reason, device.toStdString(), group.toStdString(), error, holder.toStdString()};
    QCOMPARE(QString::fromStdString(OpenFailureText(failure)), text);
}

void TestPosixPort::openByListedNameOnly()
{
    TestPty pty;
    QVERIFY(pty.IsValid());
    const TPortList ports{{"COM1", pty.SlavePath(), {}}};
    TPosixPort port;

    // A name from the settings file is never taken for a path, not even a real one.
    for (const std::string& name : {std::string("COM2"), std::string("com1"), pty.SlavePath()}) {
        const auto failure = OpenListedPort(port, ports, name);
        QVERIFY(failure);
        QCOMPARE(failure->Reason, TOpenFailureReason::NotListed);
        QCOMPARE(failure->Device, name);
    }

    QVERIFY(!OpenListedPort(port, ports, "COM1"));
    QVERIFY(port.IsOpen());
    // As with a device that fails to open, a name not on the list closes the port that was open.
    QVERIFY(OpenListedPort(port, ports, "COM9"));
    QVERIFY(!port.IsOpen());
}

// Master to port first: a line that echoed would put the echo ahead of the port's own
// bytes on the master side, so the second half also proves that nothing is echoed.
void TestPosixPort::everyByteArrivesUnchanged()
{
    TestPty pty;
    QVERIFY(pty.IsValid());
    TPosixPort port;
    QVERIFY(!port.Open(pty.SlavePath()));
    const auto bytes = EveryByteValue();

    // All 256 values go in one piece and are read back in chunks of up to 64, so the reading loop
    // is passed several times.
    QVERIFY(pty.Write(bytes));
    QCOMPARE(ReadFromPort(port, bytes.size()), bytes);

    for (std::uint8_t byte : bytes)
        QVERIFY(port.WriteByte(byte));
    // A line that translated its output, such as a line feed into two bytes, would show up here as
    // extra or changed bytes.
    QCOMPARE(pty.Read(bytes.size()), bytes);
}

void TestPosixPort::bytesWaitingAndBoundedRead()
{
    TestPty pty;
    QVERIFY(pty.IsValid());
    TPosixPort port;
    QVERIFY(!port.Open(pty.SlavePath()));
    QCOMPARE(port.BytesWaiting(), std::optional<std::size_t>(0));

    const std::vector<std::uint8_t> sent{0x0D, 0x0A, 0x11, 0x13, 0x03, 0x1A, 0x7F, 0xFF, 0x00, 0x04};
    QVERIFY(pty.Write(sent));
    // Without this wait the counts below could be taken while part of the ten bytes is still on
    // its way.
    QCOMPARE(WaitUntilQueued(port, sent.size()), sent.size());

    std::array<std::uint8_t, 16> buffer{};
    QCOMPARE(port.Read(std::span(buffer).first(4)), std::optional<std::size_t>(4));
    // The fifth byte sent is not zero, so a read that went past the four places it was given would
    // show here. Six bytes remain on the line.
    QCOMPARE(buffer[4], std::uint8_t{0});
    QCOMPARE(port.BytesWaiting(), std::optional<std::size_t>(6));
    // An empty span gives 0 and not the missing value that stands for a failed read, and it takes
    // nothing off the line.
    QCOMPARE(port.Read(std::span(buffer).first(0)), std::optional<std::size_t>(0));
    // There is room for 12 bytes and 6 are waiting: the read returns those 6 without waiting for
    // more.
    QCOMPARE(port.Read(std::span(buffer).subspan(4)), std::optional<std::size_t>(6));
    QCOMPARE(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 10), sent);
    QCOMPARE(port.BytesWaiting(), std::optional<std::size_t>(0));
    QCOMPARE(port.WaitReadable(20), TWaitResult::Timeout);
}

void TestPosixPort::hangUpIsReported()
{
    TestPty pty;
    QVERIFY(pty.IsValid());
    TPosixPort port;
    QVERIFY(!port.Open(pty.SlavePath()));

    pty.CloseMaster();

    QCOMPARE(port.WaitReadable(5000), TWaitResult::HungUp);
    std::array<std::uint8_t, 8> buffer{};
    // After a hang-up reads and counts give no value, which sets the end of the line apart from a
    // line with nothing to read, where the count is 0.
    QVERIFY(!port.Read(buffer));
    QVERIFY(!port.BytesWaiting());
    port.Close();
    QVERIFY(!port.IsOpen());
}

void TestPosixPort::closedPortAnswersNothing()
{
    TPosixPort port;
    std::array<std::uint8_t, 8> buffer{};
    QVERIFY(!port.BytesWaiting());
    QVERIFY(!port.Read(buffer));
    QVERIFY(!port.WriteByte(0x7E));
    // On a closed port the wait answers Timeout, not HungUp, so a loop that waits must learn of
    // the closing some other way. Closing a port that was never opened is allowed.
    QCOMPARE(port.WaitReadable(10), TWaitResult::Timeout);
    port.Close();
}

void TestPosixPort::writerAndReaderShareThePort()
{
    TestPty pty;
    QVERIFY(pty.IsValid());
    TPosixPort port;
    QVERIFY(!port.Open(pty.SlavePath()));
    const auto bytes = EveryByteValue();
    QVERIFY(pty.Write(bytes));

    // Touched by the reader thread alone until it is joined, so it needs no lock.
    std::vector<std::uint8_t> received;
    std::thread reader([&] {
        std::array<std::uint8_t, 32> chunk{};
        while (received.size() < bytes.size() && port.WaitReadable(5000) == TWaitResult::Readable) {
            const std::size_t waiting = port.BytesWaiting().value_or(0);
            if (waiting == 0)
                continue;
            // Asks for no more than is waiting and no more than the chunk's 32 places hold: with
            // 256 bytes queued it takes 32 at a time.
            const auto got = port.Read(std::span(chunk).first(std::min(waiting, chunk.size())));
            if (!got)
                break;
            received.insert(received.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
        }
    });
    std::thread writer([&] {
        for (std::uint8_t byte : bytes)
            port.WriteByte(byte);
    });
    // The bytes the port's writer sent, taken off the master end while both threads still run, so
    // the writer isn't left facing a full line.
    const auto echoed = pty.Read(bytes.size());
    // A writer stuck behind a stopped line is released by hanging the line up.
    if (echoed.size() != bytes.size())
        pty.CloseMaster();
    // Both threads are joined before the comparisons, since a failed one returns at once and
    // destroying a thread not yet joined ends the program.
    writer.join();
    reader.join();

    QCOMPARE(received, bytes);
    QCOMPARE(echoed, bytes);
}

// Another thread ends a long wait at once; bytes on the line still come first when
// nothing woke the waiter.
void TestPosixPort::wakeEndsAWait()
{
    TestPty pty;
    TPosixPort port;
    QVERIFY(!port.Open(pty.SlavePath()));
    // The counter starts at 0 and becomes readable once something is written to it.
    const int wake = eventfd(0, EFD_CLOEXEC);
    QVERIFY(wake >= 0);

    std::thread waker([wake] {
        const std::uint64_t one = 1;
        // An eventfd takes exactly eight bytes, which are added to its counter.
        QCOMPARE(write(wake, &one, sizeof one), ssize_t(sizeof one));
    });
    // The outcome is the same whether the write comes before the wait or during it, because the
    // counter stays readable. If waking failed, the test would take a full minute and then report
    // Timeout.
    QCOMPARE(port.WaitReadable(60000, wake), TWaitResult::Woken);
    waker.join();

    std::uint64_t count = 0;
    // Reading sets the counter back to 0. The port leaves that to the owner of the descriptor;
    // without it the next wait would be woken at once instead of reporting the byte.
    QCOMPARE(read(wake, &count, sizeof count), ssize_t(sizeof count));
    QVERIFY(pty.Write({0x42}));
    QCOMPARE(port.WaitReadable(5000, wake), TWaitResult::Readable);
    port.Close();
    QCOMPARE(port.WaitReadable(10, wake), TWaitResult::Timeout);
    // The descriptor belongs to the test: the port was lent it for each wait, so it is closed
    // here.
    close(wake);
}

QTEST_GUILESS_MAIN(TestPosixPort)
#include "tst_posixport.moc"
