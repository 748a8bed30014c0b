/*
 * Tests what the simulated apparatus does with the bytes a console sends, from a single parsed
 * event up to whole runs and the frame they produce. Bytes go in through Feed with an invented
 * arrival time, and DrainUntil then steps the apparatus from deadline to deadline, so a run of 98
 * seconds takes no real time. A start sets the first deadline, the end of the run; the bytes of
 * the frame follow after it. With a speed-up of zero all of this falls on the moment of the start.
 */
#include <QTest>

#include <sstream>

#include "Apparatus.h"
#include "CommandParser.h"
#include "Pacing.h"
#include "SimTime.h"

using TKind = TCommandEvent::TKind;
using TBytes = std::vector<std::uint8_t>;
using TKinds = std::vector<TKind>;

// The test tables store their columns through Qt's meta-type system, so these types have to be
// known to it.
Q_DECLARE_METATYPE(TTestSettings)
Q_DECLARE_METATYPE(TBytes)
Q_DECLARE_METATYPE(TKinds)

class TestSimCommands : public QObject {
    Q_OBJECT

private slots:
    void parser_data();
    void parser();
    void settingsLogged_data();
    void settingsLogged();

    void runCountFollowsSettings_data();
    void runCountFollowsSettings();
    void durationFollowsTempoAndSpeedUp_data();
    void durationFollowsTempoAndSpeedUp();
    void resetCancelsRun();
    void resetCancelsTransmission();
    void startDuringRunRestarts();
    void sameSeedSameSession();
};

// Programme, tempo and stimuli are all plain ints, so swapped arguments would compile without
// complaint.
static TTestSettings Settings(int programme, int tempo, THand hand, TLayout layout, int stimuli)
{
    return {programme, tempo, hand, layout, stimuli};
}

// The parser takes a settings pair only after a reset, so the reset byte goes first. The start-up
// choices give FE 83 E1.
static TBytes SettingsBytes(const TTestSettings& settings)
{
    const auto bytes = EncodeSettings(settings);
    return {CMD_RESET, bytes[0], bytes[1]};
}

// Takes the left side by value, so the caller's sequence stays as it was and can be reused in
// other rows.
static TBytes operator+(TBytes a, const TBytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The fixed seed keeps results and log repeatable. A speed-up of 0 makes a run take no simulated
// time, while 1 keeps the true tempo.
static TSimOptions Options(double speedUp = 0.0)
{
    TSimOptions options;
    options.Seed = 1;
    options.SpeedUp = speedUp;
    return options;
}

// The whole sequence arrives at one moment; a test that needs a gap calls this again with a later
// time.
static void Feed(TApparatus& apparatus, const TBytes& bytes, TSimClock::time_point at)
{
    for (const auto byte : bytes)
        apparatus.Receive(byte, at);
}

void TestSimCommands::parser_data()
{
    QTest::addColumn<TBytes>("bytes");
    QTest::addColumn<TKinds>("kinds");

    // Index 0 is the reset, 1 and 2 are the settings bytes; the rows below reorder them or leave
    // some out.
    const TBytes defaults = SettingsBytes(TTestSettings{});
    QTest::newRow("settings then start")
        << defaults + TBytes{CMD_START}
        << TKinds{TKind::Reset, TKind::FirstSettingsByte, TKind::Settings, TKind::Start};
    // The two bytes that form a valid pair elsewhere are unknown here, because only a reset makes
    // the parser expect a first byte.
    QTest::newRow("settings without a reset are unknown")
        << TBytes{defaults[1], defaults[2]} << TKinds{TKind::Unknown, TKind::Unknown};
    QTest::newRow("a second byte is no first byte")
        << TBytes{CMD_RESET, defaults[2], defaults[1]} << TKinds{TKind::Reset, TKind::Unknown, TKind::Unknown};
    QTest::newRow("broken second byte") << TBytes{CMD_RESET, defaults[1], 0x00}
                                        << TKinds{TKind::Reset, TKind::FirstSettingsByte, TKind::Unknown};
    QTest::newRow("reset in the middle of a pair starts over")
        << TBytes{CMD_RESET, defaults[1], CMD_RESET, defaults[1], defaults[2]}
        << TKinds{TKind::Reset, TKind::FirstSettingsByte, TKind::Reset, TKind::FirstSettingsByte, TKind::Settings};
    // The start is still obeyed, but it ends the wait for the second byte, which is unknown when
    // it comes.
    QTest::newRow("start in the middle of a pair drops it")
        << TBytes{CMD_RESET, defaults[1], CMD_START, defaults[2]}
        << TKinds{TKind::Reset, TKind::FirstSettingsByte, TKind::Start, TKind::Unknown};
    QTest::newRow("a pair is taken once") << defaults + TBytes{defaults[1], defaults[2]}
                                          << TKinds{TKind::Reset, TKind::FirstSettingsByte, TKind::Settings,
                                                    TKind::Unknown, TKind::Unknown};
    QTest::newRow("noise") << TBytes{0x00, 0x63, 0xFF} << TKinds{TKind::Unknown, TKind::Unknown, TKind::Unknown};
}

void TestSimCommands::parser()
{
    QFETCH(TBytes, bytes);
    QFETCH(TKinds, kinds);

    // One parser reads the whole sequence, since the meaning of a byte depends on those before it.
    TCommandParser parser;
    TKinds seen;
    for (const auto byte : bytes)
        seen.push_back(parser.Feed(byte).Kind);
    QCOMPARE(seen, kinds);
}

void TestSimCommands::settingsLogged_data()
{
    QTest::addColumn<TTestSettings>("settings");
    QTest::addColumn<QString>("log");

    QTest::newRow("start-up choices") << TTestSettings{}
                                      << "<- 0xFE reset\n"
                                         "<- 0x83 settings, first byte\n"
                                         "<- 0xE1 settings, second byte: PR 1, tempo 30/min, right hand, fixed layout, "
                                         "49 stimuli\n"
                                         "<- 0x7E start\n";
    QTest::newRow("PR2 left random 98") << Settings(2, 90, THand::Left, TLayout::Random, 98)
                                        << "<- 0xFE reset\n"
                                           "<- 0x9D settings, first byte\n"
                                           "<- 0xC9 settings, second byte: PR 2, tempo 90/min, left hand, random "
                                           "layout, 98 stimuli\n"
                                           "<- 0x7E start\n";
    QTest::newRow("PR3 tempo 50 73") << Settings(3, 50, THand::Right, TLayout::Fixed, 73)
                                     << "<- 0xFE reset\n"
                                        "<- 0xA7 settings, first byte\n"
                                        "<- 0xF1 settings, second byte: PR 3, tempo 50/min, right hand, fixed layout, "
                                        "73 stimuli\n"
                                        "<- 0x7E start\n";
}

// Every byte the console sends is one line of the log, named by its meaning.
void TestSimCommands::settingsLogged()
{
    QFETCH(TTestSettings, settings);
    QFETCH(QString, log);

    std::ostringstream out;
    TApparatus apparatus(Options(), out);
    // The extra 0x42 after the start shows that an unknown byte gets its own line and leaves the
    // settings alone.
    Feed(apparatus, SettingsBytes(settings) + TBytes{CMD_START, 0x42}, SimEpoch);

    // The log has other lines as well, such as the seed, so only those for received bytes are kept
    // for the comparison.
    QString byteLines;
    for (const auto& line : QString::fromStdString(out.str()).split('\n'))
        if (line.startsWith("<- "))
            byteLines += line + '\n';
    QCOMPARE(byteLines, log + "<- 0x42 unknown byte\n");
    QCOMPARE(apparatus.Settings(), settings);
}

void TestSimCommands::runCountFollowsSettings_data()
{
    QTest::addColumn<TBytes>("bytes");
    QTest::addColumn<TTestSettings>("used");
    QTest::addColumn<int>("count");

    const auto pr2 = Settings(2, 50, THand::Left, TLayout::Random, 73);
    const auto pr3 = Settings(3, 70, THand::Right, TLayout::Fixed, 98);
    QTest::newRow("no settings: start-up choices") << TBytes{CMD_START} << TTestSettings{} << 49;
    QTest::newRow("PR1 98") << SettingsBytes(Settings(1, 90, THand::Right, TLayout::Fixed, 98)) + TBytes{CMD_START}
                            << Settings(1, 90, THand::Right, TLayout::Fixed, 98) << 98;
    QTest::newRow("PR2 73") << SettingsBytes(pr2) + TBytes{CMD_START} << pr2 << 73;
    // The settings sent with the frame still say 98; it is the run that is fixed at 49 stimuli.
    QTest::newRow("PR3 runs 49 whatever the count") << SettingsBytes(pr3) + TBytes{CMD_START} << pr3 << 49;
    // A reset stops what is going on but does not bring back the start-up choices.
    QTest::newRow("settings survive a reset") << SettingsBytes(pr2) + TBytes{CMD_RESET, CMD_START} << pr2 << 73;
    // 0x83 is a proper first byte, but settings change only when a valid second byte completes the
    // pair, so the start uses the earlier ones.
    QTest::newRow("a broken pair keeps the settings before it")
        << SettingsBytes(pr2) + TBytes{CMD_RESET, 0x83, 0x00, CMD_START} << pr2 << 73;
}

void TestSimCommands::runCountFollowsSettings()
{
    QFETCH(TBytes, bytes);
    QFETCH(TTestSettings, used);
    QFETCH(int, count);

    std::ostringstream log;
    TApparatus apparatus(Options(), log);
    Feed(apparatus, bytes, SimEpoch);
    // At speed-up 0 the end of the run and the bytes of the frame are due at SimEpoch itself, so
    // draining up to that same moment collects the complete frame.
    const auto drained = DrainUntil(apparatus, SimEpoch);

    QCOMPARE(drained.Completed.size(), std::size_t(1));
    const auto& sent = drained.Completed.front();
    QCOMPARE(sent.Settings, used);
    QCOMPARE(int(sent.Results.StimulusCount), count);
    // Nothing went out besides the bytes of the frame.
    QCOMPARE(drained.Bytes, sent.Bytes);
    QCOMPARE(DecodeFrame(drained.Bytes), std::optional(sent.Results));
    QVERIFY(!apparatus.Busy());
}

void TestSimCommands::durationFollowsTempoAndSpeedUp_data()
{
    QTest::addColumn<TTestSettings>("settings");
    QTest::addColumn<double>("speedUp");
    QTest::addColumn<qint64>("milliseconds");

    // The time is stimuli * 60 000 / tempo: 49 * 60 000 / 30 = 98 000 ms, and 73 * 60 000 / 50 =
    // 87 600 ms.
    QTest::newRow("49 at 30/min") << TTestSettings{} << 1.0 << qint64(98'000);
    QTest::newRow("73 at 50/min") << Settings(1, 50, THand::Right, TLayout::Fixed, 73) << 1.0 << qint64(87'600);
    // 98 * 60 000 / 90 is 65 333.3 ms and a tenth of it 6533.3, which the cast to whole
    // milliseconds cuts to 6533.
    QTest::newRow("98 at 90/min, ten times faster")
        << Settings(1, 90, THand::Left, TLayout::Random, 98) << 10.0 << qint64(6'533);
    QTest::newRow("49 at 30/min, a thousand times faster") << TTestSettings{} << 1000.0 << qint64(98);
    QTest::newRow("as fast as possible") << TTestSettings{} << 0.0 << qint64(0);
}

// A run ends when its stimuli at the chosen tempo are over, divided by the speed-up.
void TestSimCommands::durationFollowsTempoAndSpeedUp()
{
    QFETCH(TTestSettings, settings);
    QFETCH(double, speedUp);
    QFETCH(qint64, milliseconds);

    std::ostringstream log;
    TApparatus apparatus(Options(speedUp), log);
    Feed(apparatus, SettingsBytes(settings) + TBytes{CMD_START}, SimEpoch);

    // The first deadline after a start is the end of the run, so the time the frame needs on the
    // line is not part of it.
    const auto end = apparatus.NextDeadline();
    QVERIFY(end.has_value());
    QCOMPARE(std::chrono::duration_cast<std::chrono::milliseconds>(*end - SimEpoch).count(), milliseconds);
}

void TestSimCommands::resetCancelsRun()
{
    std::ostringstream log;
    TApparatus apparatus(Options(1.0), log);
    Feed(apparatus, TBytes{CMD_START}, SimEpoch);
    Feed(apparatus, TBytes{CMD_RESET}, SimEpoch + std::chrono::seconds{10});

    QVERIFY(!apparatus.NextDeadline());
    QVERIFY(!apparatus.Busy());
    // Even long after the planned end nothing comes, so the cancelled run has left no output
    // pending.
    QVERIFY(apparatus.Advance(SimEpoch + std::chrono::hours{1}).Bytes.empty());
    // The first number follows the starts: 1 here, 2 in startDuringRunRestarts. The second is 1 in
    // each of these tests, which abandon one run or transmission. The third is 0 here because the
    // run never reached its end.
    QCOMPARE(apparatus.Counters(), (TRunCounters{1, 1, 0}));
}

// A reset while the frame is on its way stops the rest of it.
void TestSimCommands::resetCancelsTransmission()
{
    std::ostringstream log;
    TApparatus apparatus(Options(1.0), log);
    Feed(apparatus, TBytes{CMD_START}, SimEpoch);
    // Has to be read before draining, which moves the next deadline on to the bytes of the frame.
    const auto testEnd = *apparatus.NextDeadline();
    const auto partly = DrainUntil(apparatus, testEnd + 100 * SerialByteTime);
    // The bounds are loose on purpose of the check alone: the frame must have begun and be
    // unfinished, or the reset below would not interrupt a transmission.
    QVERIFY(partly.Bytes.size() > 50 && partly.Bytes.size() < TResultFrame::Size);

    // One byte time after the last drain, so that simulated time keeps moving forward.
    Feed(apparatus, TBytes{CMD_RESET}, testEnd + 101 * SerialByteTime);
    const auto rest = DrainUntil(apparatus, testEnd + std::chrono::hours{1});
    QVERIFY(rest.Bytes.empty());
    QVERIFY(rest.Completed.empty());
    // The third number is already 1, as the run itself ended, although no complete frame went out.
    QCOMPARE(apparatus.Counters(), (TRunCounters{1, 1, 1}));
}

void TestSimCommands::startDuringRunRestarts()
{
    std::ostringstream log;
    TApparatus apparatus(Options(1.0), log);
    Feed(apparatus, TBytes{CMD_START}, SimEpoch);
    const auto restart = SimEpoch + std::chrono::seconds{5};
    Feed(apparatus, TBytes{CMD_START}, restart);

    QCOMPARE(apparatus.NextDeadline(), std::optional(restart + std::chrono::seconds{98}));
    // The old run would have ended at 98 s, the new one ends at 5 + 98 = 103 s. Silence up to 100
    // s therefore shows that the old run is gone.
    QVERIFY(DrainUntil(apparatus, SimEpoch + std::chrono::seconds{100}).Bytes.empty());
    const auto drained = DrainUntil(apparatus, restart + std::chrono::hours{1});
    QCOMPARE(drained.Completed.size(), std::size_t(1));
    QCOMPARE(apparatus.Counters(), (TRunCounters{2, 1, 1}));
}

// The seed makes a whole session repeatable.
void TestSimCommands::sameSeedSameSession()
{
    std::ostringstream firstLog, secondLog;
    TApparatus first(Options(), firstLog), second(Options(), secondLog);
    TBytes sent[2];
    // Each apparatus does two runs with different settings, so whatever the first run leaves
    // behind for the second is compared too.
    for (auto* apparatus : {&first, &second}) {
        Feed(*apparatus, TBytes{CMD_START}, SimEpoch);
        auto bytes = DrainUntil(*apparatus, SimEpoch).Bytes;
        Feed(*apparatus, SettingsBytes(Settings(2, 30, THand::Left, TLayout::Random, 98)) + TBytes{CMD_START}, SimEpoch);
        bytes = bytes + DrainUntil(*apparatus, SimEpoch).Bytes;
        // The comparison is used as an index: 0 for first, 1 for second.
        sent[apparatus == &second] = bytes;
    }
    QCOMPARE(sent[0], sent[1]);
    // The log must not hold anything that differs between two equal sessions, such as the real
    // time.
    QCOMPARE(firstLog.str(), secondLog.str());
    QVERIFY(firstLog.str().starts_with("-- seed 1\n"));
}

QTEST_APPLESS_MAIN(TestSimCommands)
#include "tst_simcommands.moc"
