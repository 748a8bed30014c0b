/*
 * Drives the simulator through a real pseudo-terminal: a test writes command bytes on the
 * console's side, reads back what arrives within a time limit and compares it with the simulator's
 * own counters and its record of the last transmission. Serve runs on a second thread, so the
 * tests poll the counters until an expected value appears instead of assuming that it is already
 * there. The log, the end and the error text are plain members written by that thread, and may be
 * read only after Stop has joined it.
 */
#include <QTest>

#include <atomic>
#include <pty.h>
#include <sstream>
#include <thread>

#include "PtyRig.h"
#include "Simulator.h"
#include "TestPatience.h"
#include "TransmissionPlan.h"

using TBytes = std::vector<std::uint8_t>;

// Lets QFETCH and addColumn carry the type in a QVariant; the macro has to stand at global scope,
// outside the anonymous namespace below.
Q_DECLARE_METATYPE(TTestSettings)
Q_DECLARE_METATYPE(TFaults)

namespace {

constexpr double TestSpeedUp = 1000.0;

// The seed is fixed, so a failing test can be repeated with the same run. A speed-up of 0 means no
// pacing at all, not a standstill.
TSimOptions Options(TFaults faults = {}, double speedUp = TestSpeedUp)
{
    TSimOptions options;
    options.Seed = 3;
    options.SpeedUp = speedUp;
    options.Faults = faults;
    return options;
}

// The reset comes first, so the two settings bytes reach a simulator that is not in the middle of
// a run. Four bytes in all, sent by the caller in a single write.
TBytes SettingsThenStart(const TTestSettings& settings)
{
    const auto bytes = EncodeSettings(settings);
    return {CMD_RESET, bytes[0], bytes[1], CMD_START};
}

// A simulator serving a pty on its own thread, the test holding the console's side.
class TServedPty {
public:
    // The thread is started last: by then both descriptors are open, the line is raw and all
    // members are constructed, so Serve never sees a half-built object.
    explicit TServedPty(const TSimOptions& options) : FSimulator(options, FLog)
    {
        if (::openpty(&FMaster, &FConsole, nullptr, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        // A terminal in its default mode echoes and translates bytes, which would corrupt a binary
        // frame and send the simulator's own output back to it as commands.
        SetRawMode(FConsole);
        FServing = std::thread([this] {
            // An exception leaving a thread's function would terminate the whole test program. Its
            // text is kept instead, and FEnd then stays empty.
            try {
                FEnd = FSimulator.Serve(FMaster, FStop);
            } catch (const std::exception& error) {
                FError = error.what();
            }
            // Set on both paths, after a normal return and after an exception, so a test can poll
            // for the end of Serve without asking it to stop.
            FReturned = true;
        });
    }

    // Serve has to be finished before its descriptor is closed, hence Stop first. The console's
    // side may already be closed, which -1 marks.
    ~TServedPty()
    {
        Stop();
        ::close(FMaster);
        if (FConsole >= 0)
            ::close(FConsole);
    }

    // Waits for Serve to return; the log and the end are safe to read afterwards.
    void Stop()
    {
        FStop = true;
        // After the first join the thread is no longer joinable, so the destructor may call Stop
        // again after a test has done so.
        if (FServing.joinable())
            FServing.join();
    }

    void CloseConsoleSide()
    {
        ::close(FConsole);
        // Keeps the destructor from closing the same number a second time, when it might already
        // belong to another open file.
        FConsole = -1;
    }

    // As the console opens the port: by its path.
    void OpenConsoleSide() { FConsole = ::OpenConsoleSide(SlavePath(FMaster)); }

    int Console() const { return FConsole; }
    const TSimulator& Simulator() const { return FSimulator; }
    bool Returned() const { return FReturned; }

    // After Stop only: Serve's thread writes them.
    std::string Log() const { return FLog.str(); }
    // Empty when Serve ended with an exception, so comparing it with an expected end also catches
    // that case.
    std::optional<TServeEnd> End() const { return FEnd; }
    const std::string& Error() const { return FError; }

private:
    // Declared before the simulator, which is given a reference to it: members are constructed in
    // this order and destroyed in reverse, so the log outlives its user.
    std::ostringstream FLog;
    TSimulator FSimulator;
    int FMaster = -1;
    int FConsole = -1;
    // Written by the test's thread and read by Serve's; FReturned goes the other way. Both are
    // atomic because no lock guards them.
    std::atomic<bool> FStop{false};
    std::atomic<bool> FReturned{false};
    std::optional<TServeEnd> FEnd;
    std::string FError;
    std::thread FServing;
};

}  // namespace

class TestSimPty : public QObject {
    Q_OBJECT

private slots:
    void wholeExchange_data();
    void wholeExchange();
    void resetDuringRunCancels();
    void resetStopsWhatIsStillQueued();
    void faults_data();
    void faults();
    void noAnswerSendsNothing();
    void hangUpEndsServing();
    void reopenedPortGetsNoStaleBytes();
};

// count is the number of stimuli the run must report, which is not always the number chosen:
// programme 3 gives 49 even with 98 checked.
void TestSimPty::wholeExchange_data()
{
    QTest::addColumn<TTestSettings>("settings");
    QTest::addColumn<int>("count");

    QTest::newRow("start-up choices") << TTestSettings{} << 49;
    QTest::newRow("PR1 90/min 98") << TTestSettings{1, 90, THand::Left, TLayout::Random, 98} << 98;
    QTest::newRow("PR2 73") << TTestSettings{2, 50, THand::Right, TLayout::Fixed, 73} << 73;
    QTest::newRow("PR3 with 98 checked") << TTestSettings{3, 70, THand::Left, TLayout::Fixed, 98} << 49;
}

void TestSimPty::wholeExchange()
{
    QFETCH(TTestSettings, settings);
    QFETCH(int, count);

    TServedPty pty(Options());
    QVERIFY(WriteAll(pty.Console(), SettingsThenStart(settings)));
    const auto received = ReadBytes(pty.Console(), TResultFrame::Size);

    const auto results = DecodeFrame(received);
    QVERIFY(results.has_value());
    QCOMPARE(int(results->StimulusCount), count);
    // The last byte can reach the reader before the simulator has counted the frame, so the
    // counter is polled. LastSent is read only after that, when it is sure to hold a value.
    QTRY_COMPARE_WITH_TIMEOUT(pty.Simulator().Counters().FramesSent, 1u, Patience);
    const auto sent = pty.Simulator().LastSent();
    QCOMPARE(sent->Bytes, received);
    QCOMPARE(sent->Results, *results);
    QCOMPARE(sent->Settings, settings);

    // End, Error and Log are read only from here on, once the serving thread has been joined.
    pty.Stop();
    QCOMPARE(pty.End(), std::optional(TServeEnd::Stopped));
    QCOMPARE(pty.Error(), std::string());
    QVERIFY(pty.Log().find(DescribeSettings(settings)) != std::string::npos);
}

void TestSimPty::resetDuringRunCancels()
{
    TServedPty pty(Options());
    // Both commands go out in one write, so the reset arrives right behind the START, long before
    // the run could end.
    QVERIFY(WriteAll(pty.Console(), {CMD_START, CMD_RESET}));
    QTRY_COMPARE_WITH_TIMEOUT(pty.Simulator().Counters().RunsCancelled, 1u, Patience);

    // Five times the run's length: long enough for a frame that was not cancelled.
    QVERIFY(ReadBytes(pty.Console(), 1, std::chrono::milliseconds{500}).empty());
    QCOMPARE(pty.Simulator().Counters().RunsEnded, 0u);
    QCOMPARE(pty.Simulator().Counters().FramesSent, 0u);
}

// An apparatus stops sending at a reset or a START: what the simulator holds because the
// line would not take it never reaches a console that has sent its next command.
void TestSimPty::resetStopsWhatIsStillQueued()
{
    TFaults faults;
    faults.GarbageFlood = true;
    TServedPty pty(Options(faults, 0.0));
    // Runs that end at once and whose results nobody reads, far more than the line holds.
    constexpr unsigned Runs = 30;
    // With a flood of 4096 bytes and a frame of 328 this is 4424 bytes, so 30 runs produce 132720
    // bytes.
    constexpr std::size_t Transmission = GarbageFloodSize + TResultFrame::Size;
    for (unsigned run = 1; run <= Runs; ++run) {
        QVERIFY(WriteAll(pty.Console(), {CMD_START}));
        // Each run has to end before the next START is written; otherwise that START would meet a
        // run still in progress and the number of finished runs would not match.
        QTRY_COMPARE_WITH_TIMEOUT(pty.Simulator().Counters().RunsEnded, run, Patience);
    }
    QVERIFY(WriteAll(pty.Console(), {CMD_RESET}));
    // 30 STARTs and one reset make 31 bytes. Reading begins only when the reset has been taken in:
    // draining the line earlier would make room for queued bytes that the reset is meant to drop.
    QTRY_COMPARE_WITH_TIMEOUT(pty.Simulator().Counters().BytesReceived, Runs + 1, Patience);

    const auto received = ReadBytes(pty.Console(), Runs * Transmission, std::chrono::milliseconds{1000});
    const unsigned sent = pty.Simulator().Counters().FramesSent;
    QVERIFY2(sent < Runs, "every transmission went out whole");
    QVERIFY(received.size() < Runs * Transmission);
    // Whole transmissions must have arrived in full; bytes beyond them belong to one that was cut
    // short. With 2 counted, at least 8848 bytes are due.
    QVERIFY(received.size() >= sent * Transmission);
}

// length is everything the console receives, frameOffset the noise before the frame, and countByte
// the stimulus count as sent. For the flood that is 4096 + 328 = 4424 bytes with the frame at
// 4096.
void TestSimPty::faults_data()
{
    QTest::addColumn<TFaults>("faults");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("frameOffset");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<int>("countByte");

    TFaults stray, broken, count, chunks, flood;
    stray.StrayByte = true;
    broken.BrokenMarker = true;
    count.CountAbove98 = true;
    chunks.RandomChunks = true;
    flood.GarbageFlood = true;

    QTest::newRow("stray byte") << stray << 329 << 1 << true << 49;
    QTest::newRow("broken marker") << broken << 328 << 0 << false << 49;
    QTest::newRow("count above 98") << count << 328 << 0 << true << int(CountAbove98);
    QTest::newRow("random chunks") << chunks << 328 << 0 << true << 49;
    QTest::newRow("garbage flood") << flood << int(GarbageFloodSize) + 328 << int(GarbageFloodSize) << true << 49;
}

// The console's side receives exactly what the simulator says it sent, and nothing more.
void TestSimPty::faults()
{
    QFETCH(TFaults, faults);
    QFETCH(int, length);
    QFETCH(int, frameOffset);
    QFETCH(bool, decodes);
    QFETCH(int, countByte);

    TServedPty pty(Options(faults));
    QVERIFY(WriteAll(pty.Console(), {CMD_START}));
    const auto received = ReadBytes(pty.Console(), std::size_t(length));
    QCOMPARE(int(received.size()), length);
    // The first read stops at the expected length, so a second one is needed to show that no
    // further byte follows.
    QVERIFY(ReadBytes(pty.Console(), 1, std::chrono::milliseconds{200}).empty());

    QTRY_COMPARE_WITH_TIMEOUT(pty.Simulator().Counters().FramesSent, 1u, Patience);
    QCOMPARE(pty.Simulator().LastSent()->Bytes, received);

    const TBytes frame(received.begin() + frameOffset, received.end());
    QCOMPARE(DecodeFrame(frame).has_value(), decodes);
    QCOMPARE(int(frame[TResultFrame::StimulusCount]), countByte);
    // With noise in front, decoding from the first received byte must fail; only the part cut at
    // frameOffset is a frame.
    if (frameOffset > 0)
        QVERIFY(!DecodeFrame(received));
}

void TestSimPty::noAnswerSendsNothing()
{
    TFaults faults;
    faults.NoAnswer = true;
    TServedPty pty(Options(faults));
    QVERIFY(WriteAll(pty.Console(), {CMD_START}));
    // Waiting for the run's end first gives the silence below its meaning: the run is over and an
    // answer would be due.
    QTRY_COMPARE_WITH_TIMEOUT(pty.Simulator().Counters().RunsEnded, 1u, Patience);

    QVERIFY(ReadBytes(pty.Console(), 1, std::chrono::milliseconds{300}).empty());
    QCOMPARE(pty.Simulator().Counters().FramesSent, 0u);
    QVERIFY(!pty.Simulator().LastSent());
}

// Serve returns by itself after half a frame; dropping the line is left to its caller.
void TestSimPty::hangUpEndsServing()
{
    TFaults faults;
    faults.HangUp = true;
    TServedPty pty(Options(faults));
    QVERIFY(WriteAll(pty.Console(), {CMD_START}));
    // Half of 328 bytes is 164, all taken from the start of the frame, as its first byte confirms.
    const auto received = ReadBytes(pty.Console(), TResultFrame::Size / 2);
    QCOMPARE(received.size(), TResultFrame::Size / 2);
    QCOMPARE(received[0], std::uint8_t(0xFF));

    // Polled before Stop is called, since Stop itself makes Serve return and would hide whether it
    // had ended on its own.
    QTRY_VERIFY_WITH_TIMEOUT(pty.Returned(), Patience);
    pty.Stop();
    QCOMPARE(pty.End(), std::optional(TServeEnd::HungUp));
    QVERIFY(ReadBytes(pty.Console(), 1, std::chrono::milliseconds{200}).empty());
    QCOMPARE(pty.Simulator().Counters().FramesSent, 0u);
}

// A frame cut short by the console closing its port leaves nothing behind for the next
// opening: the next frame arrives whole from its first byte.
void TestSimPty::reopenedPortGetsNoStaleBytes()
{
    TFaults faults;
    // The stalls between random chunks remain even at speed-up 0, which keeps the transmission
    // going long enough to be interrupted.
    faults.GarbageFlood = faults.RandomChunks = true;  // a transmission of a couple of seconds
    TServedPty pty(Options(faults, 0.0));
    QVERIFY(WriteAll(pty.Console(), {CMD_START}));
    // One byte received proves that the transmission has begun, so the close below falls in the
    // middle of it.
    QCOMPARE(ReadBytes(pty.Console(), 1).size(), std::size_t(1));

    pty.CloseConsoleSide();
    // The port is reopened only after the simulator has noticed the loss; opening it sooner could
    // let the rest of the old transmission through.
    QTRY_COMPARE_WITH_TIMEOUT(pty.Simulator().Counters().FramesLost, 1u, Patience);
    pty.OpenConsoleSide();
    QVERIFY(pty.Console() >= 0);

    QVERIFY(WriteAll(pty.Console(), {CMD_START}));
    const auto received = ReadBytes(pty.Console(), GarbageFloodSize + TResultFrame::Size);
    // The count is 1, not 2, because the interrupted frame was counted as lost and not as sent.
    QTRY_COMPARE_WITH_TIMEOUT(pty.Simulator().Counters().FramesSent, 1u, Patience);
    QCOMPARE(pty.Simulator().LastSent()->Bytes, received);
    QVERIFY(DecodeFrame(TBytes(received.begin() + GarbageFloodSize, received.end())));
}

QTEST_GUILESS_MAIN(TestSimPty)
#include "tst_simpty.moc"
