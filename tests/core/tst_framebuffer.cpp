#include <QTest>

#include "FrameBuffer.h"
#include "TestFrame.h"

class TestFrameBuffer : public QObject {
    Q_OBJECT

private slots:
    void frameInChunks_data();
    void frameInChunks();
    void earlierRunCannotCompleteAFrame();
    void onlyTheFirstFrameCounts();
};

void TestFrameBuffer::frameInChunks_data()
{
    QTest::addColumn<int>("noise");
    QTest::addColumn<int>("chunk");
    // Noise lengths around the buffer's capacity and its shift, so a frame that straddles
    // the moment the buffer fills is found as well as one at the start.
    for (int noise : {0, 1, 3, 276, 277, 278, 600, 3000})
        for (int chunk : {1, 7, 328, 2049})
            QTest::addRow("%d noise bytes, chunks of %d", noise, chunk) << noise << chunk;
}

// Recognised in the pass that appends the frame's last byte, not before, wherever the
// frame begins; what follows it changes nothing.
void TestFrameBuffer::frameInChunks()
{
    QFETCH(int, noise);
    QFETCH(int, chunk);
    std::vector<std::uint8_t> stream;
    // Noise made of marker values and a broken frame, the hardest kind to skip.
    for (int i = 0; i < noise; ++i)
        stream.push_back(i % 3 == 0 ? 0xFF : std::uint8_t(i));
    const auto frame = TestFrame();
    stream.insert(stream.end(), frame.begin(), frame.end());
    const std::size_t frameEnd = stream.size();
    stream.insert(stream.end(), 50, 0xFF);

    TFrameBuffer buffer;
    buffer.Reset();
    std::size_t sent = 0;
    while (sent < stream.size()) {
        const std::size_t count = std::min<std::size_t>(std::size_t(chunk), stream.size() - sent);
        buffer.Append(std::span(stream).subspan(sent, count));
        sent += count;
        QCOMPARE(bool(buffer.Decode()), sent >= frameEnd);
    }
    QCOMPARE(*buffer.Decode(), *DecodeFrame(frame));
    QVERIFY(std::ranges::equal(buffer.FrameBytes(), frame));
    QVERIFY(buffer.Received() >= frameEnd);
}

void TestFrameBuffer::earlierRunCannotCompleteAFrame()
{
    TFrameBuffer buffer;
    buffer.Reset();
    buffer.Append(TestFrame());
    QVERIFY(buffer.Decode());

    buffer.Reset();
    QVERIFY(!buffer.Decode());
    QCOMPARE(buffer.Received(), std::uint64_t(0));
    const auto frame = TestFrame();
    buffer.Append(std::span(frame).first(327));
    QVERIFY(!buffer.Decode());
}

// A run presents one frame: a second one behind it is not taken, so it cannot replace it.
void TestFrameBuffer::onlyTheFirstFrameCounts()
{
    auto stream = TestFrame(1, {{0, 11}});
    const auto second = TestFrame(2, {{0, 22}, {0, 33}});
    stream.insert(stream.end(), second.begin(), second.end());

    TFrameBuffer buffer;
    buffer.Reset();
    buffer.Append(stream);
    QCOMPARE(buffer.Decode()->StimulusCount, std::uint8_t(1));
    QCOMPARE(buffer.Append(second), std::size_t(0));
    QCOMPARE(buffer.Decode()->StimulusCount, std::uint8_t(1));
}

QTEST_APPLESS_MAIN(TestFrameBuffer)
#include "tst_framebuffer.moc"
