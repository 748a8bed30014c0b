/*
 * Checks how the list of serial ports is made, merged and searched. Lists come from two sources: a
 * text of NAME=DEVICE entries, which the environment variable VELMORA_PORTS can supply, and a scan
 * of the system's device folders. For the scan the tests build a small imitation of those folders
 * under a temporary directory and pass its roots in, so no real hardware is touched. The init and
 * cleanup steps keep the variable and the imitation folders from leaking between tests.
 */
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "SysfsPorts.h"

namespace fs = std::filesystem;

namespace {

// "NAME|DEVICE" per entry: a separator that no entry holds, so a misplaced split shows.
QStringList Flat(const TPortList& ports)
{
    QStringList flat;
    for (const TPortEntry& port : ports)
        flat << QString::fromStdString(port.Name + "|" + port.Device);
    return flat;
}

// Creates missing parent folders first, since an ofstream doesn't, and would silently write
// nothing. The stream is a temporary, so the file is closed and its content written out by the end
// of the statement.
void Touch(const fs::path& file, const std::string& content = {})
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << content;
}

// A terminal line as the kernel shows it: a folder in the tty class, with a device link
// when hardware stands behind it, and (for built-in UARTs) the UART type.
void AddLine(const TDeviceRoots& roots, const std::string& name, const char* uartType, bool node = true)
{
    // A plain folder takes the place of the kernel's device link. A null uartType leaves the type
    // file out, as for USB adapters, and node = false leaves out the entry in the device folder.
    fs::create_directories(roots.Sys / name / "device");
    if (uartType != nullptr)
        Touch(roots.Sys / name / "type", uartType);
    if (node)
        Touch(roots.Dev / name);
}

}  // namespace

class TestPortList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void findPort();
    void mergeNewPorts_data();
    void mergeNewPorts();

    void scanFindsRealLinesInOrder();
    void scanOfMissingTreeIsEmpty();
    void variableOverridesScan();

private:
    // Created once for the whole test object, not per test, which is why cleanup has to empty it.
    QTemporaryDir FDir;
    TDeviceRoots FRoots;
};

void TestPortList::init()
{
    // A value set in the environment of whoever runs the tests would take the place of the scan.
    qunsetenv("VELMORA_PORTS");
    QVERIFY(FDir.isValid());
    const fs::path root = FDir.path().toStdString();
    // Only the paths are set; the folders are not created. Tests that need lines add them, and
    // scanOfMissingTreeIsEmpty relies on their absence.
    FRoots = {root / "sys" / "class" / "tty", root / "dev"};
}

void TestPortList::cleanup()
{
    qunsetenv("VELMORA_PORTS");
    // Two steps up from sys/class/tty is the imitation's sys folder, so the whole tree goes.
    // Removing a folder that a test never made is no error.
    fs::remove_all(FRoots.Sys.parent_path().parent_path());
    fs::remove_all(FRoots.Dev);
}

void TestPortList::mergeNewPorts_data()
{
    QTest::addColumn<QString>("known");
    QTest::addColumn<QString>("fresh");
    // "added" is what the merge returns, with the names finally given; "after" is the known list
    // once the merge has extended it in place.
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("after");

    // A known port missing from the fresh list stays: COM2 is kept although the scan no longer has
    // it.
    QTest::newRow("nothing new") << "COM1=/dev/a;COM2=/dev/b" << "COM1=/dev/a" << QStringList{}
                                 << QStringList{"COM1|/dev/a", "COM2|/dev/b"};
    QTest::newRow("a new device keeps a free name") << "COM1=/dev/a" << "COM1=/dev/a;COM2=/dev/b"
                                                    << QStringList{"COM2|/dev/b"}
                                                    << QStringList{"COM1|/dev/a", "COM2|/dev/b"};
    // A scan numbers the devices afresh: an adapter plugged in before a known one takes
    // its number, but a port never changes its name while the console runs.
    QTest::newRow("renumbered by the scan") << "COM1=/dev/ttyS0;COM2=/dev/ttyUSB1"
                                            << "COM1=/dev/ttyS0;COM2=/dev/ttyUSB0;COM3=/dev/ttyUSB1"
                                            << QStringList{"COM3|/dev/ttyUSB0"}
                                            << QStringList{"COM1|/dev/ttyS0", "COM2|/dev/ttyUSB1", "COM3|/dev/ttyUSB0"};
    // Numbers are given in the order of the fresh list, not of the names in it: /dev/c comes first
    // and gets COM3, /dev/d then gets COM4.
    QTest::newRow("two new, both names taken") << "COM1=/dev/a;COM2=/dev/b" << "COM2=/dev/c;COM1=/dev/d"
                                               << QStringList{"COM3|/dev/c", "COM4|/dev/d"}
                                               << QStringList{"COM1|/dev/a", "COM2|/dev/b", "COM3|/dev/c", "COM4|/dev/d"};
    // The replacement number follows the highest one in use and doesn't fill gaps. COM7 is free
    // and kept, so /dev/c, whose COM1 is taken, becomes COM8 and not COM2.
    QTest::newRow("a free high name, then a taken one") << "COM1=/dev/a" << "COM7=/dev/b;COM1=/dev/c"
                                                        << QStringList{"COM7|/dev/b", "COM8|/dev/c"}
                                                        << QStringList{"COM1|/dev/a", "COM7|/dev/b", "COM8|/dev/c"};
}

void TestPortList::mergeNewPorts()
{
    QFETCH(QString, known);
    QFETCH(QString, fresh);
    QFETCH(QStringList, added);
    QFETCH(QStringList, after);
    TPortList ports = ParsePortList(known.toStdString());
    // This call also changes ports, so the check of the full list has to come after it.
    QCOMPARE(Flat(MergeNewPorts(ports, ParsePortList(fresh.toStdString()))), added);
    QCOMPARE(Flat(ports), after);
}

void TestPortList::parse_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("ports");

    QTest::newRow("system order kept") << "COM1=/dev/pts/3;LPT1=/dev/null;COM2=/dev/ttyUSB0"
                                       << QStringList{"COM1|/dev/pts/3", "LPT1|/dev/null", "COM2|/dev/ttyUSB0"};
    // Neither sorted nor brought to one case: com5 stays in small letters and stays between the
    // other two.
    QTest::newRow("names passed unchanged") << "COM12=/dev/ttyUSB1;com5=/dev/ttyS4;COM3=/dev/ttyS2"
                                            << QStringList{"COM12|/dev/ttyUSB1", "com5|/dev/ttyS4", "COM3|/dev/ttyS2"};
    QTest::newRow("empty entries skipped") << ";;COM1=/dev/a;;;COM2=/dev/b;"
                                           << QStringList{"COM1|/dev/a", "COM2|/dev/b"};
    // Dropped in turn: a name without an equals sign, an entry without a name, one without a
    // device, one that is blank on both sides after trimming, and a bare device path. A bad entry
    // doesn't stop the reading, so COM3 still gets in.
    QTest::newRow("malformed entries skipped") << "COM1;=/dev/x;COM2=;  =  ;COM3=/dev/c;/dev/ttyUSB0"
                                               << QStringList{"COM3|/dev/c"};
    QTest::newRow("whitespace around dropped") << " COM1 = /dev/a ;\tCOM2=/dev/b\n"
                                               << QStringList{"COM1|/dev/a", "COM2|/dev/b"};
    // Device paths may hold an equals sign themselves, so the split is at the first one and the
    // rest belongs to the device.
    QTest::newRow("name ends at first equals") << "COM1=/dev/odd=name" << QStringList{"COM1|/dev/odd=name"};
    QTest::newRow("repeated name kept") << "COM1=/dev/a;COM1=/dev/b" << QStringList{"COM1|/dev/a", "COM1|/dev/b"};
    QTest::newRow("nothing") << "" << QStringList{};
}

void TestPortList::parse()
{
    QFETCH(QString, value);
    QFETCH(QStringList, ports);

    const TPortList parsed = ParsePortList(value.toStdString());
    QCOMPARE(Flat(parsed), ports);
    // Parsing looks at the text alone. The lasting by-id link is filled in by SystemPorts, as
    // variableOverridesScan shows.
    for (const TPortEntry& port : parsed)
        QVERIFY(port.ById.empty());
}

void TestPortList::findPort()
{
    const TPortList ports = ParsePortList("COM1=/dev/a;com2=/dev/b;COM1=/dev/c");

    // The result points into the list itself, so it is good only as long as the list is. Of two
    // entries with the same name the first is found.
    QCOMPARE(FindPort(ports, "COM1"), &ports[0]);
    QCOMPARE(FindPort(ports, "com2"), &ports[1]);
    // Names are compared exactly, letter case included, and a device path is not accepted as a
    // name.
    QCOMPARE(FindPort(ports, "COM2"), nullptr);
    QCOMPARE(FindPort(ports, "com1"), nullptr);
    QCOMPARE(FindPort(ports, "/dev/a"), nullptr);
    QCOMPARE(FindPort(ports, ""), nullptr);
}

void TestPortList::scanFindsRealLinesInOrder()
{
    AddLine(FRoots, "ttyS0", "0");              // serial8250 placeholder without a UART
    AddLine(FRoots, "ttyS1", "4");              // a real 16550A
    // The type counts with or without a line end. Number 10 is here to show that lines are ordered
    // by number, where sorting by text would put ttyS10 before ttyS2.
    AddLine(FRoots, "ttyS10", "4\n");
    AddLine(FRoots, "ttyS2", "1");
    AddLine(FRoots, "ttyS3", nullptr);           // no type to tell: not a UART we know
    AddLine(FRoots, "ttyUSB10", nullptr);
    AddLine(FRoots, "ttyUSB0", nullptr);
    AddLine(FRoots, "ttyUSB2", nullptr);
    AddLine(FRoots, "ttyUSB3", nullptr, false);  // announced by the kernel, no node yet
    AddLine(FRoots, "ttyACM0", nullptr);
    // Has a device link, a node and a UART type, so the stray letter after the number is what must
    // keep it out.
    AddLine(FRoots, "ttyAMA0x", "4");
    fs::create_directories(FRoots.Sys / "ttyUSB7");  // no hardware link
    Touch(FRoots.Dev / "ttyUSB7");
    fs::create_directories(FRoots.Sys / "tty1");
    fs::create_directories(FRoots.Sys / "ttyprintk" / "device");

    const fs::path byId = FRoots.Dev / "serial" / "by-id";
    fs::create_directories(byId);
    // The target is relative to by-id, so two steps up lead to the imitation device folder. The
    // link to ttyUSB9 below points at nothing and must neither appear nor disturb the scan.
    fs::create_symlink("../../ttyUSB2", byId / "usb-FTDI_FT232R_USB_UART_A10K5XYZ-if00-port0");
    fs::create_symlink("../../ttyACM0", byId / "usb-Arduino_Uno_7563-if00");
    fs::create_symlink("../../ttyUSB9", byId / "usb-gone-if00-port0");

    const TPortList ports = ScanPorts(FRoots);

    const std::string dev = FRoots.Dev.string() + "/";
    // Numbers run without gaps over the lines that passed: ttyS0 is dropped, so ttyS1 becomes
    // COM1. Built-in lines come first, then ttyUSB, then ttyACM, each group by number.
    const TPortList expected{
        {"COM1", dev + "ttyS1", {}},
        {"COM2", dev + "ttyS2", {}},
        {"COM3", dev + "ttyS10", {}},
        {"COM4", dev + "ttyUSB0", {}},
        {"COM5", dev + "ttyUSB2", (byId / "usb-FTDI_FT232R_USB_UART_A10K5XYZ-if00-port0").string()},
        {"COM6", dev + "ttyUSB10", {}},
        {"COM7", dev + "ttyACM0", (byId / "usb-Arduino_Uno_7563-if00").string()},
    };
    QCOMPARE(Flat(ports), Flat(expected));
    // The flat comparison above gives a readable difference but leaves out the by-id path; this
    // one covers it.
    QVERIFY(ports == expected);
}

void TestPortList::scanOfMissingTreeIsEmpty()
{
    QVERIFY(ScanPorts(FRoots).empty());
    QVERIFY(ScanPorts({"/nonexistent/velmora/sys", "/nonexistent/velmora/dev"}).empty());
}

void TestPortList::variableOverridesScan()
{
    AddLine(FRoots, "ttyUSB0", nullptr);
    const fs::path byId = FRoots.Dev / "serial" / "by-id";
    fs::create_directories(byId);
    fs::create_symlink("../../ttyUSB0", byId / "usb-Prolific_PL2303-if00-port0");
    const std::string adapter = (FRoots.Dev / "ttyUSB0").string();

    QCOMPARE(Flat(SystemPorts(FRoots)), QStringList{QString::fromStdString("COM1|" + adapter)});

    qputenv("VELMORA_PORTS", QByteArray::fromStdString("COM2=" + adapter + ";LPT1=/dev/null"));
    const TPortList listed = SystemPorts(FRoots);
    // The listed names replace the scan's: the adapter is COM2 here though the scan called it
    // COM1. The by-id link is still looked up, and LPT1 on /dev/null is kept although no scan
    // would list it.
    const TPortList expected{{"COM2", adapter, (byId / "usb-Prolific_PL2303-if00-port0").string()},
                             {"LPT1", "/dev/null", {}}};
    QVERIFY(listed == expected);

    qputenv("VELMORA_PORTS", "");
    QVERIFY(SystemPorts(FRoots).empty());
}

QTEST_GUILESS_MAIN(TestPortList)
#include "tst_portlist.moc"
