#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "AppTestMain.h"
#include "PseudoTerminal.h"
#include "ReadCom.h"
#include "Seriall_Unit.h"
#include "Simulator.h"
#include "TestFrame.h"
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
        const auto sent = FSimulator.LastSent();
        return sent ? DecodeFrame(sent->Bytes) : std::nullopt;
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
    bool Presents;  // an undisturbed valid frame arrives from it
};

TFaults Chunks() { TFaults f; f.RandomChunks = true; return f; }
TFaults Stray() { TFaults f; f.StrayByte = true; return f; }
TFaults Broken() { TFaults f; f.BrokenMarker = true; return f; }
TFaults Above98() { TFaults f; f.CountAbove98 = true; f.RandomChunks = true; return f; }
TFaults Silent() { TFaults f; f.NoAnswer = true; return f; }
TFaults Flood() { TFaults f; f.GarbageFlood = true; return f; }

const TPortRole Roles[] = {
    {"COM1", Chunks(), true},   {"COM2", Stray(), false}, {"COM3", Broken(), false},
    {"COM4", Above98(), true},  {"COM5", Silent(), false}, {"COM6", Flood(), false},
};

}  // namespace

// Many runs against simulated apparatuses with every kind of disturbance: a valid frame
// that arrives undisturbed is presented exactly once and as it was sent, nothing else is
// presented, and the console gives back its descriptors, threads and memory.
class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void soak();

private:
    void Pick(int port);
    void WaitForRunEnd(const TSimPort& sim, unsigned endedBefore);
    void CheckPresented(qsizetype before, const TSimPort& sim, bool mustPresent);

    std::unique_ptr<TForm1> FForm;
    std::unique_ptr<QSignalSpy> FShown;
    std::vector<std::unique_ptr<TSimPort>> FSims;
    int FCurrent = 0;
    // Ports whose last run was interrupted: what the apparatus had already sent waits in
    // the port and comes first in the next run there, which it disturbs.
    std::vector<bool> FDisturbed = std::vector<bool>(std::size(Roles), false);
    std::mt19937 FRandom{20261215};
};

void TestSoak::Pick(int port)
{
    FForm->Item1->actions().at(port)->trigger();
    QVERIFY(FForm->ButtonStart->isEnabled());
    FCurrent = port;
}

void TestSoak::WaitForRunEnd(const TSimPort& sim, unsigned endedBefore)
{
    QTRY_VERIFY_WITH_TIMEOUT(sim.Counters().RunsEnded > endedBefore, 5000);
}

void TestSoak::CheckPresented(qsizetype before, const TSimPort& sim, bool mustPresent)
{
    if (mustPresent)
        QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), before + 1, 5000);
    else
        QTest::qWait(30);
    QVERIFY2(FShown->size() <= before + 1, "a frame was presented twice");
    if (FShown->size() == before + 1)
        QCOMPARE(std::optional(qvariant_cast<TTestResults>(FShown->last().at(0))), sim.LastFrame());
}

void TestSoak::soak()
{
    const int runs = qEnvironmentVariableIntValue("VELMORA_SOAK_RUNS") > 0
                         ? qEnvironmentVariableIntValue("VELMORA_SOAK_RUNS")
                         : 60;
    TApplication::SetErrorReporter([](const QString& message) { QFAIL(qPrintable(message)); });
    const int fdsBefore = CountEntries("/proc/self/fd");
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
    long memoryAfterWarmUp = 0;
    int presented = 0;

    for (int run = 0; run < runs; ++run) {
        if (run == runs / 5)
            memoryAfterWarmUp = ResidentKilobytes();
        const int port = std::uniform_int_distribution<int>(0, int(std::size(Roles)) - 1)(FRandom);
        if (port != FCurrent)
            Pick(port);
        FForm->NOWY->click();
        if (FRandom() % 2) {
            (FRandom() % 2 ? FForm->RB_BODZ98 : FForm->RB_BODZ49)->setChecked(true);
            FForm->ButtonPrzeslij->click();
        }
        const TSimPort& sim = *FSims[std::size_t(port)];
        const unsigned ended = sim.Counters().RunsEnded;
        const unsigned sent = sim.Counters().FramesSent;
        const qsizetype before = FShown->size();
        FForm->ButtonStart->click();

        const bool undisturbed = !FDisturbed[std::size_t(port)];
        FDisturbed[std::size_t(port)] = false;
        switch (FRandom() % 8) {
        case 0:  // NOWY at a random moment
            QTest::qWait(int(FRandom() % 15));
            FForm->NOWY->click();
            CheckPresented(before, sim, false);
            FDisturbed[std::size_t(port)] = true;
            break;
        case 1:  // another port picked during the run
            QTest::qWait(int(FRandom() % 15));
            Pick((port + 1) % int(std::size(Roles)));
            CheckPresented(before, sim, false);
            FDisturbed[std::size_t(port)] = true;
            break;
        default:
            WaitForRunEnd(sim, ended);
            if (!Roles[port].Faults.NoAnswer)
                QTRY_VERIFY_WITH_TIMEOUT(sim.Counters().FramesSent > sent, 5000);
            if (QTest::currentTestFailed())
                return;
            // A disturbed port may still present: its run's bytes may never have come.
            if (Roles[port].Presents && !undisturbed)
                (void)QTest::qWaitFor([&] { return FShown->size() > before; }, 300);
            const bool presents = Roles[port].Presents && undisturbed;
            CheckPresented(before, sim, presents);
            if (presents)
                QCOMPARE(FShown->size(), before + 1);
            else if (!Roles[port].Presents)
                QCOMPARE(FShown->size(), before);
        }
        if (QTest::currentTestFailed())
            return;
        presented += int(FShown->size() - before);
    }
    qInfo("%d runs, %d results presented", runs, presented);

    // The line drops in the middle of a frame: the reader ends quietly and the next
    // run on a good port works.
    Pick(6);
    FForm->NOWY->click();
    FForm->ButtonStart->click();
    const auto frame = TestFrame();
    QVERIFY(lastPort.Write({frame.begin(), frame.begin() + 150}));
    QTest::qWait(20);
    lastPort.CloseMaster();
    QVERIFY(FForm->FReader->Wait(2000));
    Pick(0);
    FForm->NOWY->click();
    const qsizetype before = FShown->size();
    FForm->ButtonStart->click();
    CheckPresented(before, *FSims[0], true);

    if (!Sanitized) {
        const long growth = ResidentKilobytes() - memoryAfterWarmUp;
        QVERIFY2(growth < 8 * 1024, qPrintable(QString("resident memory grew by %1 KB").arg(growth)));
    }
    FShown.reset();
    FForm.reset();
    FSims.clear();
    QCOMPARE(CountEntries("/proc/self/task"), threadsBefore);
    QCOMPARE(CountEntries("/proc/self/fd"), fdsBefore);
}

VELMORA_APP_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
