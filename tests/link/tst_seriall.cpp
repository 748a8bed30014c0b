/*
 * Builds the main window over pseudo-terminals and checks which port it opens, ticks in its menu
 * and saves. A test first sets the port list, then any held ports and the settings file, and only
 * then calls Create, because the window reads them while it is being built. The outcome is read
 * from the menu items, the command buttons and the bytes that reach the other end of a terminal.
 * The saved name is written when the window is destroyed, so a test resets FForm before it looks
 * at the file.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "AppTestMain.h"
#include "FormControl.h"
#include "ModalCatcher.h"
#include "Seriall_Unit.h"
#include "SettingsFile.h"
#include "SignalCloser.h"
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include "TestPatience.h"
#include "TestPorts.h"
#include "UnitForm.h"

// The port list, the probes, the saved port and the commands' state, each over real
// pseudo-terminals named through VELMORA_PORTS.
class TestSeriall : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so a row starts
    // with no settings file and with ports of its own.
    void init();
    void cleanup();

    void listing();
    void probes_data();
    void probes();
    void savedPort_data();
    void savedPort();
    void savedPortSurvivesTwoLifetimes();
    void failedReopenKeepsTheSavedName();
    void pickingTheOpenPortReopensIt();
    void pickingAPortInUse();
    void pickingAMultiDigitPort();
    void menuFollowsThePorts();
    void portHeldOpenByAnotherProgram();
    void everyByteArrivesUnchanged();
    void signalClosesTheWindowAndSavesThePort_data();
    void signalClosesTheWindowAndSavesThePort();
    void unwritableSettingsAreReported();

private:
    void SetPorts(const QStringList& names, const QStringList& extra = {}) { FPorts->Set(names, extra); }
    void Hold(const QString& name) { FPorts->Hold(name); }
    static void WriteSettings(const QByteArray& content) { TestPorts::WriteSettings(content); }
    static QByteArray ReadSettings() { return TestPorts::ReadSettings(); }
    template <class T = QPushButton>
    T* Control(const char* name) const { return FormControl<T>(*FForm, name); }
    QMenu* PortMenu() const { return Control<QMenu>("Item1"); }
    void Create(const QStringList& arguments = {});
    // The port items' captions, of all or of those that have the property.
    QStringList Items(bool (QAction::*has)() const = nullptr) const;
    QStringList Captions() const { return Items(); }
    QStringList Enabled() const { return Items(&QAction::isEnabled); }
    QStringList Checked() const { return Items(&QAction::isChecked); }
    bool CommandsEnabled() const;

    // Declared before FForm and so destroyed after it: the window lets go of its port while the
    // terminals still exist.
    std::unique_ptr<TestPorts> FPorts;
    std::unique_ptr<TForm1> FForm;
    QStringList FReports;
};

void TestSeriall::init()
{
    QFile::remove(SettingsFilePath());
    FPorts = std::make_unique<TestPorts>();
    TApplication::SetErrorReporter([this](const QString& message) { FReports << message; });
    FReports.clear();
}

void TestSeriall::cleanup()
{
    // The window goes first: its destructor writes the settings and may report a failure, so the
    // reporter and the ports are still needed at this point.
    FForm.reset();
    FPorts.reset();
    TApplication::SetErrorReporter(nullptr);
}

void TestSeriall::Create(const QStringList& arguments)
{
    // make_unique alone would build the new window before destroying the old one. The new one
    // would then find the port taken and read the settings before the old one had saved them.
    FForm.reset();
    FForm = std::make_unique<TForm1>(arguments);
}

QStringList TestSeriall::Items(bool (QAction::*has)() const) const
{
    QStringList captions;
    // A null pointer takes every item, otherwise the QAction property it points to decides.
    // Captions come in menu order, so comparing the lists checks the order too.
    for (QAction* item : PortMenu()->actions())
        if (!has || (item->*has)())
            captions << item->text();
    return captions;
}

bool TestSeriall::CommandsEnabled() const
{
    const bool enabled = Control("ButtonPrzeslij")->isEnabled();
    if (Control("ButtonStart")->isEnabled() != enabled || Control("NOWY")->isEnabled() != enabled)
        qWarning("the three commands disagree");
    return enabled;
}

void TestSeriall::listing()
{
    // Only names made of capital COM and a number become items: com5, COMx and the extra device
    // LPT1 are left out.
    SetPorts({"COM1", "COM2", "com5", "COM12", "COMx"}, {"LPT1=/dev/null"});
    Create();
    QCOMPARE(Captions(), (QStringList{"COM1", "COM2", "COM12"}));
    QCOMPARE(PortMenu()->actions().at(0)->toolTip(), QString::fromStdString((*FPorts)["COM1"].SlavePath()));
    // A first start takes the first COM port found: it is open, checked and remembered.
    QCOMPARE(Checked(), QStringList{"COM1"});
    // The reset command goes to the open port, so its byte arriving on COM1 with nothing on COM2
    // proves which port that is, whatever the menu shows.
    Control("NOWY")->click();
    QCOMPARE((*FPorts)["COM1"].Read(1), std::vector<std::uint8_t>{CMD_RESET});
    QCOMPARE((*FPorts)["COM2"].Read(1, 100), std::vector<std::uint8_t>{});
    FForm.reset();
    QCOMPARE(ReadSettings(), QByteArray("COM1\r\n"));
}

void TestSeriall::probes_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QStringList>("busy");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("commands");
    QTest::addColumn<QByteArray>("saved");

    // Without a saved port the first one is reopened after the probes.
    QTest::newRow("all free") << QStringList{"COM1", "COM2"} << QStringList{} << QStringList{"COM1", "COM2"}
                              << QStringList{"COM1"} << true << QByteArray("COM1\r\n");
    QTest::newRow("COM2 busy") << QStringList{"COM1", "COM2"} << QStringList{"COM2"} << QStringList{"COM1"}
                               << QStringList{"COM1"} << true << QByteArray("COM1\r\n");
    // COM1 is tried because it is the first item. It fails and the free COM2 does not replace it:
    // nothing is checked, the commands are off, yet COM1 is saved.
    QTest::newRow("COM1 busy") << QStringList{"COM1", "COM2"} << QStringList{"COM1"} << QStringList{"COM2"}
                               << QStringList{} << false << QByteArray("COM1\r\n");
    // Only an item named after its position is probed; the first item is reopened.
    QTest::newRow("COM2 before COM1, both busy") << QStringList{"COM2", "COM1"} << QStringList{"COM2", "COM1"}
                                                 << QStringList{"COM1"} << QStringList{} << false
                                                 << QByteArray("COM2\r\n");
    // COM3 is the second item, where the probe expects the name COM2, so it is skipped: its holder
    // goes unnoticed and the item stays enabled.
    QTest::newRow("COM1 and COM3, COM3 busy") << QStringList{"COM1", "COM3"} << QStringList{"COM3"}
                                               << QStringList{"COM1", "COM3"} << QStringList{"COM1"} << true
                                               << QByteArray("COM1\r\n");
}

void TestSeriall::probes()
{
    QFETCH(QStringList, ports);
    QFETCH(QStringList, busy);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, checked);
    QFETCH(bool, commands);
    QFETCH(QByteArray, saved);

    SetPorts(ports);
    // Held before Create, because the probes run while the window is being built.
    for (const QString& name : busy)
        Hold(name);
    Create({"test"});

    QCOMPARE(Enabled(), enabled);
    QCOMPARE(Checked(), checked);
    QCOMPARE(CommandsEnabled(), commands);
    // A grey item says why.
    for (QAction* item : PortMenu()->actions())
        if (!item->isEnabled())
            QVERIFY2(item->toolTip().contains("używany przez inny program"), qPrintable(item->toolTip()));
    QVERIFY(FReports.isEmpty());
    // No saved port is no error: the window's creation completes.
    QCOMPARE(Control<TStringGrid>("StringGridWYN")->Cell(1, 0), QString("CZAS [SEK,SET]"));
    QCOMPARE(Control<QFrame>("PanelWYN")->pos(), QPoint(128, 0));
    QVERIFY(Control("BtnWYN")->isEnabled());
    FForm.reset();
    QCOMPARE(ReadSettings(), saved);
}

void TestSeriall::savedPort_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("commands");
    QTest::addColumn<QStringList>("extra");

    QTest::newRow("saved COM2") << QStringList{"COM1", "COM2"} << QByteArray("COM2\r\n") << QStringList{"COM2"} << true << QStringList{};
    // The name ends at the first CR or LF and the rest is ignored: "COM1\nCOM2\n" gives COM1.
    QTest::newRow("LF only, more lines") << QStringList{"COM1", "COM2"} << QByteArray("COM1\nCOM2\n")
                                         << QStringList{"COM1"} << true << QStringList{};
    QTest::newRow("CR only") << QStringList{"COM1", "COM2"} << QByteArray("COM1\rx") << QStringList{"COM1"} << true << QStringList{};
    // Found by name, not by position.
    QTest::newRow("COM3 listed alone") << QStringList{"COM3"} << QByteArray("COM3\r\n") << QStringList{"COM3"} << true << QStringList{};
    QTest::newRow("COM2 before COM1") << QStringList{"COM2", "COM1"} << QByteArray("COM1\r\n") << QStringList{"COM1"}
                                      << true << QStringList{};
    // A name without a port: a silent failed reopen.
    QTest::newRow("unknown COM7") << QStringList{"COM1"} << QByteArray("COM7\r\n") << QStringList{} << false << QStringList{};
    QTest::newRow("a path is no name") << QStringList{"COM1"} << QByteArray("/dev/tty\r\n") << QStringList{} << false << QStringList{};
    // A listed device without an item is no COM port: it is never opened.
    QTest::newRow("listed LPT1") << QStringList{"COM1"} << QByteArray("LPT1\r\n") << QStringList{} << false
                                 << QStringList{"LPT1=/dev/null"};
    QTest::newRow("listed com5") << QStringList{"COM1"} << QByteArray("com5\r\n") << QStringList{} << false
                                 << QStringList{"com5=/dev/null"};
    // Damaged files mean no saved port: the first port is taken.
    QTest::newRow("empty file") << QStringList{"COM1"} << QByteArray() << QStringList{"COM1"} << true << QStringList{};
    QTest::newRow("empty line") << QStringList{"COM1"} << QByteArray("\r\n") << QStringList{"COM1"} << true
                                << QStringList{};
    // The length is given because the third byte is zero and would end a plain C string; the five
    // bytes are 01, ff, 00, z, z.
    QTest::newRow("binary") << QStringList{"COM1"} << QByteArray("\x01\xff\x00zz", 5) << QStringList{"COM1"} << true
                            << QStringList{};
    // Bytes outside ASCII make the line no name at all, so the first port is taken. COM7 above is
    // a well-formed name and is therefore not replaced by COM1.
    QTest::newRow("non-ASCII") << QStringList{"COM1"} << QByteArray("COM\xc5\xbc\r\n") << QStringList{"COM1"} << true
                               << QStringList{};
    QTest::newRow("a huge line") << QStringList{"COM1"} << QByteArray(10 * 1024 * 1024, 'C') << QStringList{"COM1"}
                                 << true << QStringList{};
}

void TestSeriall::savedPort()
{
    QFETCH(QStringList, ports);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, checked);
    QFETCH(bool, commands);
    QFETCH(QStringList, extra);

    SetPorts(ports, extra);
    WriteSettings(file);
    Create();
    QCOMPARE(Checked(), checked);
    QCOMPARE(CommandsEnabled(), commands);
    QVERIFY(FReports.isEmpty());
}

void TestSeriall::savedPortSurvivesTwoLifetimes()
{
    SetPorts({"COM1", "COM2", "COM3"});
    Create();
    QAction* com3 = PortMenu()->actions().at(2);
    com3->trigger();
    QCOMPARE(Checked(), QStringList{"COM3"});
    FForm.reset();
    QCOMPARE(ReadSettings(), QByteArray("COM3\r\n"));

    // The first window is gone, so this one can know about COM3 from the settings file alone.
    Create();
    QCOMPARE(Checked(), QStringList{"COM3"});
    QVERIFY(CommandsEnabled());
    // The reopened port is the one the bytes go to.
    Control("NOWY")->click();
    QCOMPARE((*FPorts)["COM3"].Read(1), std::vector<std::uint8_t>{CMD_RESET});
}

// An adapter missing at one start does not lose the operator's choice.
void TestSeriall::failedReopenKeepsTheSavedName()
{
    SetPorts({"COM1", "COM2"});
    Hold("COM2");
    WriteSettings("COM2\r\n");
    Create();
    // A failed reopen at the start leaves nothing checked, and COM1, though free, is not taken in
    // its place.
    QCOMPARE(Checked(), QStringList{});
    QCOMPARE(Enabled(), QStringList{"COM1"});
    QVERIFY(!CommandsEnabled());
    QVERIFY(FReports.isEmpty());
    FForm.reset();
    QCOMPARE(ReadSettings(), QByteArray("COM2\r\n"));
}

void TestSeriall::pickingTheOpenPortReopensIt()
{
    SetPorts({"COM1"});
    WriteSettings("COM1\r\n");
    Create();
    QAction* com1 = PortMenu()->actions().at(0);
    // COM1 is open since the start, so both picks ask for a port this very window holds. Its own
    // hold must not make the port look busy, which would grey the item and the commands.
    com1->trigger();
    com1->trigger();
    QVERIFY(com1->isChecked());
    QVERIFY(com1->isEnabled());
    QVERIFY(CommandsEnabled());
}

void TestSeriall::pickingAPortInUse()
{
    SetPorts({"COM1", "COM2"});
    WriteSettings("COM1\r\n");
    Create();
    // Held only after Create: a port busy at the start would have a disabled item, and a disabled
    // action ignores trigger.
    Hold("COM2");

    QString caption, text, details;
    // Starts with a value other than the expected one, so NoIcon below proves that the box was
    // read.
    QMessageBox::Icon icon = QMessageBox::Critical;
    // Set up before the pick, because trigger returns only once the modal box has been closed.
    WhenModalAppears([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        details = box->detailedText();
        icon = box->icon();
        box->accept();
    });
    PortMenu()->actions().at(1)->trigger();

    QCOMPARE(caption, QString("Błąd otawric portu COM"));
    QCOMPARE(text, QString("Błąd otwarcia portu: COM2\n\rPort może być nieprawidłowo zainstalowany lub\n\r"
                           "jest on używany w innym procesie"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QVERIFY2(details.contains("używany przez inny program"), qPrintable(details));
    // After a failed pick the check mark stays on the chosen item although it is greyed, unlike a
    // failed reopen at the start, which leaves nothing checked.
    QCOMPARE(Checked(), QStringList{"COM2"});
    QCOMPARE(Enabled(), QStringList{"COM1"});
    QVERIFY(!CommandsEnabled());

    // The previous port was closed: another program can have it now.
    TPosixPort other;
    QVERIFY(!other.Open((*FPorts)["COM1"].SlavePath()));
    FForm.reset();
    QCOMPARE(ReadSettings(), QByteArray("COM2\r\n"));
}

void TestSeriall::pickingAMultiDigitPort()
{
    SetPorts({"COM1", "COM12"});
    Create();
    // COM12 is the second item, so its number is not its position, and a name cut after one digit
    // would send the byte below to COM1.
    PortMenu()->actions().at(1)->trigger();
    QCOMPARE(Checked(), QStringList{"COM12"});
    Control("NOWY")->click();
    QCOMPARE((*FPorts)["COM12"].Read(1), std::vector<std::uint8_t>{CMD_RESET});
    QCOMPARE((*FPorts)["COM1"].Read(1, 100), std::vector<std::uint8_t>{});
}

// Each time the menu opens: a new adapter gets an item, an unplugged one is greyed with
// its reason, a port whose holder ended can be chosen again; the open port stays open.
void TestSeriall::menuFollowsThePorts()
{
    SetPorts({"COM1", "COM2", "COM3"});
    Hold("COM2");
    WriteSettings("COM1\r\n");
    Create();
    QCOMPARE(Enabled(), (QStringList{"COM1", "COM3"}));

    FPorts->Release();
    FPorts->Add("COM4");
    FPorts->Remove("COM3");
    // Emitted by hand, since the menu is not really shown; this signal is what makes the window
    // look at the ports again.
    emit PortMenu()->aboutToShow();

    // The unplugged COM3 keeps its place and COM4 goes to the end, so the indexes used below still
    // hold.
    QCOMPARE(Captions(), (QStringList{"COM1", "COM2", "COM3", "COM4"}));
    QCOMPARE(Enabled(), (QStringList{"COM1", "COM2", "COM4"}));
    const QString why = PortMenu()->actions().at(2)->toolTip();
    QVERIFY2(why.contains("nie istnieje"), qPrintable(why));
    QCOMPARE(Checked(), QStringList{"COM1"});
    Control("NOWY")->click();
    QCOMPARE((*FPorts)["COM1"].Read(1), std::vector<std::uint8_t>{CMD_RESET});

    PortMenu()->actions().at(3)->trigger();
    QCOMPARE(Checked(), QStringList{"COM4"});
    Control("NOWY")->click();
    QCOMPARE((*FPorts)["COM4"].Read(1), std::vector<std::uint8_t>{CMD_RESET});
}

// A program that merely has the port open (no lock) would read the apparatus's bytes
// away: it is named, and the port is refused.
void TestSeriall::portHeldOpenByAnotherProgram()
{
    SetPorts({"COM1", "COM2"});
    WriteSettings("COM1\r\n");
    Create();
    // Spawned rather than forked: a fork of this many-threaded process is what
    // ThreadSanitizer refuses.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Runs in the child before sleep starts and makes COM2 its standard input. O_NOCTTY keeps the
    // terminal from becoming the child's controlling terminal.
    posix_spawn_file_actions_addopen(&files, 0, (*FPorts)["COM2"].SlavePath().c_str(), O_RDONLY | O_NOCTTY, 0);
    char sleep[] = "sleep";
    // A failed check leaves the test before the kill below; the holder then ends by itself after
    // 30 seconds.
    char seconds[] = "30";
    char* arguments[] = {sleep, seconds, nullptr};
    pid_t holder = 0;
    QCOMPARE(posix_spawnp(&holder, "sleep", &files, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&files);
    const QString who = QString("sleep (PID %1)").arg(holder);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::symLinkTarget(QString("/proc/%1/fd/0").arg(holder)).startsWith("/dev/pts"),
                             Patience);

    QString details;
    WhenModalAppears([&](QWidget* dialog) {
        details = qobject_cast<QMessageBox*>(dialog)->detailedText();
        dialog->close();
    });
    PortMenu()->actions().at(1)->trigger();
    QVERIFY2(details.contains(who), qPrintable(details));
    QVERIFY(!PortMenu()->actions().at(1)->isEnabled());
    QVERIFY(PortMenu()->actions().at(1)->toolTip().contains(who));
    QVERIFY(!CommandsEnabled());
    // Waiting reaps the killed child, so its hold on the terminal is gone before cleanup removes
    // the ports.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

void TestSeriall::everyByteArrivesUnchanged()
{
    SetPorts({"COM1"});
    WriteSettings("COM1\r\n");
    Create();
    // All 256 values, because a terminal left in its usual mode changes or swallows some: a line
    // feed (10) may gain a carriage return, and 17 and 19 may be taken for flow control.
    for (std::uint8_t byte : EveryByteValue())
        FForm->Serial().SendByte(byte);
    QCOMPARE((*FPorts)["COM1"].Read(256), EveryByteValue());
}

void TestSeriall::signalClosesTheWindowAndSavesThePort_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestSeriall::signalClosesTheWindowAndSavesThePort()
{
    QFETCH(int, number);
    SetPorts({"COM1", "COM2"});
    Create();
    PortMenu()->actions().at(0)->trigger();
    // The wait for a hidden window further down would be met at once if the window had not been on
    // the screen first.
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    {
        // Without the closer the default action of these signals would end the test process. The
        // block ends it before the window it was given is destroyed.
        TSignalCloser closer(FForm.get());
        std::raise(number);
        QTRY_VERIFY_WITH_TIMEOUT(!FForm->isVisible(), Patience);
    }
    FForm.reset();
    QCOMPARE(ReadSettings(), QByteArray("COM1\r\n"));
}

// A good file is replaced whole or not at all; the failure is reported, not fatal.
void TestSeriall::unwritableSettingsAreReported()
{
    SetPorts({"COM1"});
    WriteSettings("COM1\r\n");
    Create();
    // Swapped after Create, so that the start reads a good file and only the save at the end
    // fails.
    QFile::remove(SettingsFilePath());
    QVERIFY(QDir().mkdir(SettingsFilePath()));  // a folder where the file should be
    FForm.reset();
    // rmdir takes only an empty folder, so this also shows that nothing was left inside. It clears
    // the path for the next test too, as the QFile::remove in init deletes no folders.
    QVERIFY(QDir().rmdir(SettingsFilePath()));
    // The save runs in the window's destructor, where an escaping exception would end the program,
    // so the failure has to arrive here as a report, and just once.
    QCOMPARE(FReports.size(), 1);
    QVERIFY2(FReports[0].contains("opcje.opt"), qPrintable(FReports[0]));
}

VELMORA_APP_TEST_MAIN(TestSeriall)
#include "tst_seriall.moc"
