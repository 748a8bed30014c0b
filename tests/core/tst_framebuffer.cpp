#include <QTest>

#include "FrameBuffer.h"
#include "TestFrame.h"

class TestFrameBuffer : public QObject {
    Q_OBJECT

private slots:
    void frameInChunks_data();
    void frameInChunks();
    void earlierRunCannotCompleteAFrame();
    void bytesBeyondCapacityAreDropped();
};

void TestFrameBuffer::frameInChunks_data()
{
    QTest::addColumn<int>("chunk");
    for (int chunk : {1, 2, 7, 100, 327, 328, 2049})
        QTest::addRow("chunks of %d", chunk) << chunk;
}

// Recognised in the pass that appends the frame's last byte, not before.
void TestFrameBuffer::frameInChunks()
{
    QFETCH(int, chunk);
    auto stream = TestFrame();
    stream.insert(stream.end(), 50, 0xFF);  // what follows the frame changes nothing

    TFrameBuffer buffer;
    buffer.Reset();
    std::size_t sent = 0;
    while (sent < stream.size()) {
        const std::size_t count = std::min<std::size_t>(std::size_t(chunk), stream.size() - sent);
        buffer.Append(std::span(stream).subspan(sent, count));
        sent += count;
        QCOMPARE(bool(buffer.Decode()), sent >= 328);
    }
    QCOMPARE(*buffer.Decode(), *DecodeFrame(TestFrame()));
}

void TestFrameBuffer::earlierRunCannotCompleteAFrame()
{
    TFrameBuffer buffer;
    buffer.Reset();
    buffer.Append(TestFrame());
    QVERIFY(buffer.Decode());

    buffer.Reset();
    QVERIFY(!buffer.Decode());
    const auto frame = TestFrame();
    buffer.Append(std::span(frame).first(327));
    QVERIFY(!buffer.Decode());
}

void TestFrameBuffer::bytesBeyondCapacityAreDropped()
{
    TFrameBuffer buffer;
    buffer.Reset();
    const std::vector<std::uint8_t> flood(5000, 0xAB);
    QCOMPARE(buffer.Append(flood), TFrameBuffer::Capacity);
    QCOMPARE(buffer.Append(flood), std::size_t(0));
    QCOMPARE(buffer.Position(), TFrameBuffer::Capacity);
    QVERIFY(!buffer.Decode());
}

QTEST_APPLESS_MAIN(TestFrameBuffer)
#include "tst_framebuffer.moc"
