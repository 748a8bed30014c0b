/*
 * Checks the plan of a transmission before anything is sent: PlanTransmission turns a frame, the
 * chosen faults and a speed-up into chunks of bytes, each with the time at which it is due.
 * Nothing waits here, so real-time pacing is tested by comparing the planned times. Stream joins
 * the chunks again, and FrameOffset tells where the frame begins behind any noise; the tests use
 * both to compare the outgoing bytes with the frame they started from.
 */
#include <QTest>

#include <algorithm>

#include "Pacing.h"
#include "TransmissionPlan.h"

Q_DECLARE_METATYPE(TFaults)

class TestSimTransmission : public QObject {
    Q_OBJECT

private slots:
    void pacedByteByByte_data();
    void pacedByteByByte();
    void faults_data();
    void faults();
    void randomChunksKeepTheBytes_data();
    void randomChunksKeepTheBytes();
    void noAnswerSendsNothing();
};

// The generator is created anew on each call, so each call returns the same frame, made with the
// default settings.
static TFrameBytes Frame()
{
    std::mt19937_64 random{5};
    return RunFrame(GenerateRun(TTestSettings{}, random));
}

// from may equal the length, which gives an empty result, but must not exceed it. The cast is
// there because iterator offsets are signed.
static std::vector<std::uint8_t> Tail(const std::vector<std::uint8_t>& stream, std::size_t from)
{
    return {stream.begin() + static_cast<std::ptrdiff_t>(from), stream.end()};
}

void TestSimTransmission::pacedByteByByte_data()
{
    QTest::addColumn<double>("speedUp");
    QTest::addColumn<qint64>("lastAtNs");

    // The first of the 328 bytes leaves at 0, so the last one is due after 327 byte times, not
    // 328.
    const qint64 byteNs = SerialByteTime.count();
    QTest::newRow("9600 baud") << 1.0 << 327 * byteNs;
    QTest::newRow("ten times faster") << 10.0 << 327 * byteNs / 10;
    // Without pacing the last byte is due at 0 like the first and, as the times may not decrease,
    // so are all those between.
    QTest::newRow("as fast as possible") << 0.0 << qint64(0);
}

void TestSimTransmission::pacedByteByByte()
{
    QFETCH(double, speedUp);
    QFETCH(qint64, lastAtNs);

    const auto frame = Frame();
    std::mt19937_64 random{1};
    const auto plan = PlanTransmission(frame, TFaults{}, speedUp, random);

    QCOMPARE(plan.Chunks.size(), TResultFrame::Size);
    QCOMPARE(plan.Stream(), std::vector<std::uint8_t>(frame.begin(), frame.end()));
    QCOMPARE(plan.FrameOffset, std::size_t(0));
    QVERIFY(!plan.HangUp);
    QVERIFY(std::all_of(plan.Chunks.begin(), plan.Chunks.end(), [](const TChunk& c) { return c.Bytes.size() == 1; }));
    // Accepts equal neighbours, which the row without pacing needs; only a step back in time
    // fails.
    QVERIFY(std::is_sorted(plan.Chunks.begin(), plan.Chunks.end(),
                           [](const TChunk& a, const TChunk& b) { return a.At < b.At; }));
    QCOMPARE(plan.Chunks.front().At.count(), qint64(0));
    // Allows one nanosecond for rounding when the byte time is divided by the speed-up.
    QVERIFY(std::abs(plan.Chunks.back().At.count() - lastAtNs) <= 1);
}

// length is the whole stream, noise included, and frameOffset the noise alone. With flood and
// stray byte together the frame begins at 4096 + 1 = 4097 and the stream has 4425 bytes.
void TestSimTransmission::faults_data()
{
    QTest::addColumn<TFaults>("faults");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("frameOffset");
    QTest::addColumn<bool>("decodesAtFrameOffset");
    QTest::addColumn<int>("countByte");

    TFaults stray, broken, count, flood, hangUp, all;
    stray.StrayByte = true;
    broken.BrokenMarker = true;
    count.CountAbove98 = true;
    flood.GarbageFlood = true;
    hangUp.HangUp = true;
    all.GarbageFlood = all.StrayByte = all.CountAbove98 = all.RandomChunks = true;

    QTest::newRow("none") << TFaults{} << 328 << 0 << true << 49;
    QTest::newRow("stray byte: frame at offset 1") << stray << 329 << 1 << true << 49;
    QTest::newRow("broken marker") << broken << 328 << 0 << false << 49;
    QTest::newRow("count above 98") << count << 328 << 0 << true << 120;
    QTest::newRow("garbage flood before the frame") << flood << 4096 + 328 << 4096 << true << 49;
    // Half of 328 bytes. The part that is sent starts like a frame but is too short to decode.
    QTest::newRow("hang-up in the middle") << hangUp << 164 << 0 << false << 49;
    QTest::newRow("flood, stray byte, count, chunks") << all << 4096 + 1 + 328 << 4097 << true << 120;
}

void TestSimTransmission::faults()
{
    QFETCH(TFaults, faults);
    QFETCH(int, length);
    QFETCH(int, frameOffset);
    QFETCH(bool, decodesAtFrameOffset);
    QFETCH(int, countByte);

    const auto frame = Frame();
    std::mt19937_64 random{77};
    const auto plan = PlanTransmission(frame, faults, 1000.0, random);
    const auto stream = plan.Stream();

    QCOMPARE(int(stream.size()), length);
    QCOMPARE(int(plan.FrameOffset), frameOffset);
    QCOMPARE(plan.HangUp, faults.HangUp);
    if (frameOffset > 0)
        QVERIFY(!DecodeFrame(stream));

    const auto sent = Tail(stream, plan.FrameOffset);
    const auto decoded = DecodeFrame(sent);
    QCOMPARE(decoded.has_value(), decodesAtFrameOffset);
    // Guards the index, as a cut-off stream might end before the count.
    if (sent.size() > TResultFrame::StimulusCount)
        QCOMPARE(int(sent[TResultFrame::StimulusCount]), countByte);

    // Apart from the count and the broken marker, the frame goes out as made.
    std::vector<std::size_t> changed;
    // Walks only the bytes that were sent, so after a hang-up the first half alone is compared and
    // the absent rest is not taken for a change.
    for (std::size_t i = 0; i < sent.size(); ++i)
        if (sent[i] != frame[i])
            changed.push_back(i);
    std::vector<std::size_t> expected;
    if (faults.CountAbove98)
        expected.push_back(TResultFrame::StimulusCount);
    // The plan names the position it damaged, because the choice of marker is not known
    // beforehand.
    if (plan.BrokenMarker)
        expected.push_back(*plan.BrokenMarker);
    // changed was filled in ascending order, so expected has to be in the same order for the
    // comparison to hold.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(changed, expected);
    if (faults.BrokenMarker)
        QVERIFY(std::any_of(TResultFrame::Markers.begin(), TResultFrame::Markers.end(),
                            [&](const auto& marker) { return marker.Offset == *plan.BrokenMarker; }));
}

void TestSimTransmission::randomChunksKeepTheBytes_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<double>("speedUp");

    QTest::newRow("seed 1, real time") << quint64(1) << 1.0;
    QTest::newRow("seed 2, as fast as possible") << quint64(2) << 0.0;
    QTest::newRow("seed 3, a thousand times faster") << quint64(3) << 1000.0;
}

// Pieces of 1 to 48 bytes that keep the frame's bytes in order, each after a stall
// of at least a millisecond, whatever the speed-up.
void TestSimTransmission::randomChunksKeepTheBytes()
{
    QFETCH(quint64, seed);
    QFETCH(double, speedUp);

    const auto frame = Frame();
    std::mt19937_64 random{seed};
    TFaults faults;
    faults.RandomChunks = true;
    const auto plan = PlanTransmission(frame, faults, speedUp, random);

    QCOMPARE(plan.Stream(), std::vector<std::uint8_t>(frame.begin(), frame.end()));
    // A lower bound by whole division: 328 / 48 gives 6, which even the largest pieces cannot
    // undercut. The next line shows that at least one piece holds more than one byte.
    QVERIFY(plan.Chunks.size() >= TResultFrame::Size / MaxRandomChunk);
    QVERIFY(plan.Chunks.size() < TResultFrame::Size);
    for (std::size_t i = 0; i < plan.Chunks.size(); ++i) {
        QVERIFY(!plan.Chunks[i].Bytes.empty());
        QVERIFY(plan.Chunks[i].Bytes.size() <= MaxRandomChunk);
        // The first chunk has no predecessor to be measured against. The gap is required at
        // speed-up 0 too, so the chunks stay apart in time.
        if (i > 0)
            QVERIFY(plan.Chunks[i].At - plan.Chunks[i - 1].At >= std::chrono::milliseconds{1});
    }
}

void TestSimTransmission::noAnswerSendsNothing()
{
    TFaults faults;
    // The other two faults would add bytes of their own; set together with NoAnswer, they must not
    // bring back even the noise.
    faults.NoAnswer = faults.StrayByte = faults.GarbageFlood = true;
    std::mt19937_64 random{1};
    const auto plan = PlanTransmission(Frame(), faults, 1.0, random);
    QVERIFY(plan.Chunks.empty());
    QVERIFY(!plan.HangUp);
}

QTEST_APPLESS_MAIN(TestSimTransmission)
#include "tst_simtransmission.moc"
