#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "AppTestMain.h"
#include "FormControl.h"
#include "PseudoTerminal.h"
#include "ReadCom.h"
#include "Seriall_Unit.h"
#include "Simulator.h"
#include "TestFrame.h"
#include "TestPatience.h"
#include "TestPorts.h"
#include "UnitForm.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

namespace {

// One simulated apparatus on a pseudo-terminal of its own, served on a thread.
class TSimPort {
public:
    explicit TSimPort(TFaults faults, std::uint64_t seed)
        : FSimulator({seed, 0.0, faults, false}, FLog), FServing([this] { FSimulator.Serve(FPty.MasterFd(), FStop); })
    {
    }
    ~TSimPort()
    {
        FStop = true;
        FServing.join();
    }

    const std::string& Path() const { return FPty.Path(); }
    TSimCounters Counters() const { return FSimulator.Counters(); }
    std::optional<TTestResults> LastFrame() const
    {
        // The frame ends the transmission; noise may come before it.
        const auto sent = FSimulator.LastSent();
        if (!sent || sent->Bytes.size() < TResultFrame::Size)
            return std::nullopt;
        return DecodeFrame(std::span(sent->Bytes).last(TResultFrame::Size));
    }

private:
    std::ostringstream FLog;
    TPseudoTerminal FPty;
    TSimulator FSimulator;
    std::atomic<bool> FStop{false};
    std::thread FServing;
};

int CountEntries(const char* folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// The descriptors the console holds, less libcanberra's sound cache: the library opens it
// once for the whole process at the first alert and keeps it, as a cache should.
int CountDescriptors()
{
    int count = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        count += fd.symLinkTarget().contains("event-sound-cache") ? 0 : 1;
    return count;
}

long ResidentKilobytes()
{
    QFile status("/proc/self/statm");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return status.readAll().split(' ').value(1).toLong() * 4;
}

struct TPortRole {
    const char* Name;
    TFaults Faults;
    bool Presents;  // a valid frame arrives from it, noise before it or not
};

TFaults Chunks() { TFaults f; f.RandomChunks = true; return f; }
TFaults Stray() { TFaults f; f.StrayByte = true; return f; }
TFaults Broken() { TFaults f; f.BrokenMarker = true; return f; }
TFaults Above98() { TFaults f; f.CountAbove98 = true; f.RandomChunks = true; return f; }
TFaults Silent() { TFaults f; f.NoAnswer = true; return f; }
TFaults Flood() { TFaults f; f.GarbageFlood = true; return f; }

const TPortRole Roles[] = {
    {"COM1", Chunks(), true},   {"COM2", Stray(), true},   {"COM3", Broken(), false},
    {"COM4", Above98(), true},  {"COM5", Silent(), false}, {"COM6", Flood(), true},
};

}  // namespace

// Many runs against simulated apparatuses with every kind of disturbance: every valid
// frame sent during a run the console still waits for is presented exactly once and as
// it was sent; nothing sent before a START (a run cut by NOWY or a change of port) is
// ever presented; and the console gives back its descriptors, threads and memory.
class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void soak();

private:
    template <class T = QPushButton>
    T* Control(const char* name) const { return FormControl<T>(*FForm, name); }
    void Pick(int port);
    void WaitForRunEnd(const TSimPort& sim, unsigned endedBefore);
    // sent: the simulator's count of frames sent before the run's START.
    void CheckPresented(qsizetype before, const TSimPort& sim, unsigned sent, bool mustPresent);

    std::unique_ptr<TForm1> FForm;
    std::unique_ptr<QSignalSpy> FShown;
    // What the console told the operator in message boxes, which are answered at once.
    QStringList FTold;
    std::vector<std::unique_ptr<TSimPort>> FSims;
    int FCurrent = 0;
    std::mt19937 FRandom{20261215};
};

void TestSoak::Pick(int port)
{
    Control<QMenu>("Item1")->actions().at(port)->trigger();
    QVERIFY(Control("ButtonStart")->isEnabled());
    FCurrent = port;
}

void TestSoak::WaitForRunEnd(const TSimPort& sim, unsigned endedBefore)
{
    QTRY_VERIFY_WITH_TIMEOUT(sim.Counters().RunsEnded > endedBefore, Patience);
}

void TestSoak::CheckPresented(qsizetype before, const TSimPort& sim, unsigned sent, bool mustPresent)
{
    if (mustPresent)
        QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), before + 1, Patience);
    else
        QTest::qWait(30);
    QVERIFY2(FShown->size() <= before + 1, "a frame was presented twice");
    if (FShown->size() == before + 1) {
        // The simulator counts a frame as sent once its last write has returned, which
        // on a busy machine can be after the console has already presented it.
        QTRY_VERIFY_WITH_TIMEOUT(sim.Counters().FramesSent > sent, Patience);
        QCOMPARE(std::optional(qvariant_cast<TTestResults>(FShown->last().at(0))), sim.LastFrame());
    }
}

void TestSoak::soak()
{
    const int runs = qEnvironmentVariableIntValue("VELMORA_SOAK_RUNS") > 0
                         ? qEnvironmentVariableIntValue("VELMORA_SOAK_RUNS")
                         : 60;
    TApplication::SetErrorReporter([](const QString& message) { QFAIL(qPrintable(message)); });
    const int fdsBefore = CountDescriptors();
    const int threadsBefore = CountEntries("/proc/self/task");

    QStringList entries;
    for (std::size_t i = 0; i < std::size(Roles); ++i) {
        FSims.push_back(std::make_unique<TSimPort>(Roles[i].Faults, 1000 + i));
        entries << QString("%1=%2").arg(Roles[i].Name, QString::fromStdString(FSims.back()->Path()));
    }
    TestPty lastPort;  // for the hang-up at the end
    entries << "COM7=" + QString::fromStdString(lastPort.SlavePath());
    qputenv("VELMORA_PORTS", entries.join(';').toLocal8Bit());
    TestPorts::WriteSettings("COM1\r\n");

    FForm = std::make_unique<TForm1>(QStringList{});
    FShown = std::make_unique<QSignalSpy>(FForm.get(), &TForm1::ResultsReceived);
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            FTold << box->text();
            box->close();
        }
    });
    answering.start(10);
    long memoryAfterWarmUp = 0;
    int presented = 0;

    for (int run = 0; run < runs; ++run) {
        if (run == runs / 5)
            memoryAfterWarmUp = ResidentKilobytes();
        const int port = std::uniform_int_distribution<int>(0, int(std::size(Roles)) - 1)(FRandom);
        if (port != FCurrent)
            Pick(port);
        const TSimPort& sim = *FSims[std::size_t(port)];
        // NOWY reaches the apparatus before START, as it does when an operator clicks them:
        // an apparatus still sending the last run's result stops at NOWY.
        const unsigned received = sim.Counters().BytesReceived;
        Control("NOWY")->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim.Counters().BytesReceived > received, Patience);
        if (FRandom() % 2) {
            Control<QRadioButton>(FRandom() % 2 ? "RB_BODZ98" : "RB_BODZ49")->setChecked(true);
            Control("ButtonPrzeslij")->click();
        }
        const unsigned ended = sim.Counters().RunsEnded;
        const unsigned sent = sim.Counters().FramesSent;
        const qsizetype before = FShown->size();
        Control("ButtonStart")->click();

        switch (FRandom() % 8) {
        case 0:  // NOWY at a random moment
            QTest::qWait(int(FRandom() % 15));
            Control("NOWY")->click();
            CheckPresented(before, sim, sent, false);
            break;
        case 1:  // another port picked during the run
            QTest::qWait(int(FRandom() % 15));
            Pick((port + 1) % int(std::size(Roles)));
            CheckPresented(before, sim, sent, false);
            break;
        default:
            WaitForRunEnd(sim, ended);
            if (!Roles[port].Faults.NoAnswer)
                QTRY_VERIFY_WITH_TIMEOUT(sim.Counters().FramesSent > sent, Patience);
            if (QTest::currentTestFailed())
                return;
            CheckPresented(before, sim, sent, Roles[port].Presents);
            QCOMPARE(FShown->size(), before + (Roles[port].Presents ? 1 : 0));
        }
        if (QTest::currentTestFailed())
            return;
        presented += int(FShown->size() - before);
    }
    qInfo("%d runs, %d results presented", runs, presented);

    // The line drops in the middle of a frame: the operator is told, and the next run on
    // a good port works.
    Pick(6);
    Control("NOWY")->click();
    Control("ButtonStart")->click();
    const auto frame = TestFrame();
    QVERIFY(lastPort.Write({frame.begin(), frame.begin() + 150}));
    QTest::qWait(20);
    lastPort.CloseMaster();
    QVERIFY(FForm->Reader()->Wait(Patience));
    QTRY_VERIFY_WITH_TIMEOUT(FTold.filter("utracone").size() == 1, Patience);
    Pick(0);
    Control("NOWY")->click();
    const qsizetype before = FShown->size();
    const unsigned sent = FSims[0]->Counters().FramesSent;
    Control("ButtonStart")->click();
    CheckPresented(before, *FSims[0], sent, true);

    // A damaged frame (the broken marker) may have been reported when a run waited long
    // enough; nothing else is ever told.
    QCOMPARE(FTold.filter("uszkodzone").size() + FTold.filter("utracone").size(), FTold.size());

    if (!Sanitized) {
        const long growth = ResidentKilobytes() - memoryAfterWarmUp;
        QVERIFY2(growth < 8 * 1024, qPrintable(QString("resident memory grew by %1 KB").arg(growth)));
    }
    FShown.reset();
    FForm.reset();
    FSims.clear();
    QCOMPARE(CountEntries("/proc/self/task"), threadsBefore);
    QCOMPARE(CountDescriptors(), fdsBefore);
}

VELMORA_APP_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
