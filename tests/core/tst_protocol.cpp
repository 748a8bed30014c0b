/*
 * Pins down the byte format spoken with the device: two bytes of settings going out and a result
 * frame of 328 bytes coming in. Settings are checked against known bytes, through a round trip
 * over all choices, and with bytes that must be refused. For frames, TestFrame builds a valid one
 * and a slot then cuts, shifts or overwrites it before DecodeFrame sees it. A refused input shows
 * as an empty optional, so most slots first check that there is a result and then look at its
 * fields.
 */
#include <QTest>

#include <algorithm>
#include <memory>

#include "Protocol.h"
#include "TestFrame.h"

// Lets the settings travel as a column of test data, which Qt Test stores and fetches by metatype.
Q_DECLARE_METATYPE(TTestSettings)

class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    void encodeSettings_data();
    void encodeSettings();
    void settingsRoundTrip();
    void decodeSettingsRejectsForeignBytes_data();
    void decodeSettingsRejectsForeignBytes();

    void decodesEveryField();
    void incompleteFrameIsNone();
    void shortBufferIsNone();
    void shiftedFrameIsNeverAFrame();
    void brokenMarker_data();
    void brokenMarker();
    void counts_data();
    void counts();
    void missingTimeRules();
    void stimulusCount_data();
    void stimulusCount();
    void encodeFrameRoundTrip();
};

// Keeps the data rows short; the order of the values must follow the members of TTestSettings.
static TTestSettings Settings(int programme, int tempo, THand hand, TLayout layout, int stimuli)
{
    return {programme, tempo, hand, layout, stimuli};
}

void TestProtocol::encodeSettings_data()
{
    QTest::addColumn<TTestSettings>("settings");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    // In the first byte bits 4 and 5 hold the programme, bits 2 and 3 the tempo, and bit 1 is set
    // for a fixed layout. In the second, bit 5 is set for the right hand, and bits 3 and 4 hold
    // the stimulus count.
    QTest::newRow("start-up choices") << Settings(1, 30, THand::Right, TLayout::Fixed, 49) << 0x83 << 0xE1;
    QTest::newRow("PR2 keeps disabled tempo 90") << Settings(2, 90, THand::Left, TLayout::Random, 98) << 0x9D << 0xC9;
    // Worked out: 0x81 as the base, 0x20 for programme 3, 0x04 for tempo 50 and 0x02 for fixed
    // give 0xA7. The second byte is 0xC1 plus 0x20 for right and 0x10 for 73, which gives 0xF1.
    QTest::newRow("PR3 tempo 50 right fixed 73") << Settings(3, 50, THand::Right, TLayout::Fixed, 73) << 0xA7 << 0xF1;
    QTest::newRow("PR1 tempo 70 left fixed 49") << Settings(1, 70, THand::Left, TLayout::Fixed, 49) << 0x8B << 0xC1;
    QTest::newRow("PR3 tempo 90 left random 98") << Settings(3, 90, THand::Left, TLayout::Random, 98) << 0xAD << 0xC9;
    QTest::newRow("PR2 tempo 30 right random 73") << Settings(2, 30, THand::Right, TLayout::Random, 73) << 0x91 << 0xF1;
}

void TestProtocol::encodeSettings()
{
    QFETCH(TTestSettings, settings);
    QFETCH(int, first);
    QFETCH(int, second);

    const auto bytes = EncodeSettings(settings);
    QCOMPARE(int(bytes[0]), first);
    QCOMPARE(int(bytes[1]), second);
}

// Every one of the 144 choices encodes to bytes that can never be a command byte
// and that decode back to the same choices.
void TestProtocol::settingsRoundTrip()
{
    for (int programme : {1, 2, 3})
        for (int tempo : {30, 50, 70, 90})
            for (THand hand : {THand::Right, THand::Left})
                for (TLayout layout : {TLayout::Fixed, TLayout::Random})
                    for (int stimuli : {49, 73, 98}) {
                        const auto settings = Settings(programme, tempo, hand, layout, stimuli);
                        const auto bytes = EncodeSettings(settings);
                        // The masks pick the bits that are the same for each choice: 10 at the top
                        // and 1 at the bottom of the first byte. The second has 11 at the top and
                        // 001 at the bottom, so the two bytes cannot be mistaken for each other.
                        QCOMPARE(bytes[0] & 0xC1, 0x81);
                        QCOMPARE(bytes[1] & 0xC7, 0xC1);
                        QVERIFY(bytes[0] != CMD_RESET && bytes[0] != CMD_START);
                        QVERIFY(bytes[1] != CMD_RESET && bytes[1] != CMD_START);
                        QCOMPARE(DecodeSettings(bytes), std::optional(settings));
                    }
}

void TestProtocol::decodeSettingsRejectsForeignBytes_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("commands") << int(CMD_RESET) << int(CMD_START);
    // 0xE1 has bit 6 set, which a first byte must not have, so bytes taken in the wrong order are
    // noticed.
    QTest::newRow("swapped") << 0xE1 << 0x83;
    // Programme uses three of the four values its two bits allow; 0xB3 has both bits set, which
    // stands for none. The count bits in 0xF9 are the same case.
    QTest::newRow("both programme bits") << 0xB3 << 0xE1;
    QTest::newRow("both count bits") << 0x83 << 0xF9;
    QTest::newRow("second byte bit 1") << 0x83 << 0xE3;
}

void TestProtocol::decodeSettingsRejectsForeignBytes()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QVERIFY(!DecodeSettings({std::uint8_t(first), std::uint8_t(second)}));
}

void TestProtocol::decodesEveryField()
{
    // The third byte of each record is 9 and appears nowhere in the expected times, so the decoder
    // must step over it to reach the next record.
    const auto frame = TestFrame(3, {{0, 45, 9}, {1, 2, 9}, {0, 99, 9}});
    const auto results = DecodeFrame(frame);
    QVERIFY(results);
    QCOMPARE(results->StimulusCount, 3);
    QCOMPARE(results->Times, (std::vector<TTimePair>{{0, 45}, {1, 2}, {0, 99}}));
    // These figures are not passed in here but come from TestFrame's defaults; they are read from
    // the frame itself, not worked out from the records.
    QCOMPARE(results->ErrorCount, 107u);
    QCOMPARE(results->CorrectCount, 42u);
    QCOMPARE(results->TotalTime, 255u);
    QCOMPARE(results->LongestTime, (TTimePair{1, 2}));
    QCOMPARE(results->ShortestTime, (TTimePair{0, 45}));
    QCOMPARE(results->MeanTime, (TTimePair{0, 82}));
}

// The buffer as the reader sees it while the frame arrives: filled with 99 first.
void TestProtocol::incompleteFrameIsNone()
{
    // The buffer is larger than a frame, 604 bytes against 328, so the decoder has to accept
    // trailing bytes once the frame is whole.
    std::vector<std::uint8_t> buffer(604, 99);
    QVERIFY(!DecodeFrame(buffer));

    const auto frame = TestFrame();
    // Copies all but the last byte, so offset 327 still holds the 99 of the filling and this one
    // marker must hold the frame back.
    std::copy(frame.begin(), frame.end() - 1, buffer.begin());
    QVERIFY(!DecodeFrame(buffer));

    buffer[327] = 0xFF;
    QVERIFY(DecodeFrame(buffer));
}

void TestProtocol::shortBufferIsNone()
{
    auto frame = TestFrame();
    // The missing byte is the closing marker at offset 327, so the length has to be checked before
    // that offset is read.
    QVERIFY(!DecodeFrame(std::span(frame).first(327)));
    QVERIFY(!DecodeFrame({}));
}

void TestProtocol::shiftedFrameIsNeverAFrame()
{
    const auto frame = TestFrame();
    for (std::uint8_t stray : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(99)}) {
        std::vector<std::uint8_t> buffer(604, 99);
        // One extra byte in front moves the whole frame to offsets 1 to 328, and the three values
        // try different contents for the place where the frame should begin.
        buffer[0] = stray;
        std::copy(frame.begin(), frame.end(), buffer.begin() + 1);
        QVERIFY(!DecodeFrame(buffer));
        // Whatever follows the frame, the offsets stay shifted.
        std::fill(buffer.begin() + 329, buffer.end(), 0xFF);
        QVERIFY(!DecodeFrame(buffer));
    }
}

void TestProtocol::brokenMarker_data()
{
    QTest::addColumn<int>("offset");
    // The offsets come from the protocol's own table, so a marker added there gets its row without
    // a change here.
    for (const auto& marker : TResultFrame::Markers)
        QTest::addRow("offset %d", int(marker.Offset)) << int(marker.Offset);
}

void TestProtocol::brokenMarker()
{
    QFETCH(int, offset);
    auto frame = TestFrame();
    // Makes sure the untouched frame decodes; otherwise the refusals below would prove nothing
    // about the marker.
    QVERIFY(DecodeFrame(frame));
    for (int wrong : {0x00, 0x01, 0x63, 0xFE, 0xFF}) {
        auto broken = frame;
        // The list also holds values that may be the right one at this offset; writing those would
        // leave the frame valid.
        if (broken[offset] == wrong)
            continue;
        broken[offset] = std::uint8_t(wrong);
        QVERIFY2(!DecodeFrame(broken), qPrintable(QString("value %1").arg(wrong)));
    }
}

void TestProtocol::counts_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<uint>("value");
    QTest::newRow("(7,1)") << 7 << 1 << 107u;
    QTest::newRow("(0,0)") << 0 << 0 << 0u;
    // The greatest value is 255 + 100 * 255 = 25755, where a 16-bit word would give 65535.
    QTest::newRow("(255,255)") << 255 << 255 << 25755u;
    QTest::newRow("(99,0)") << 99 << 0 << 99u;
}

// Each count is low + 100 * high, never a 16-bit word; all three decode alike.
void TestProtocol::counts()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(uint, value);
    auto frame = TestFrame();
    // Offsets of the low bytes of errors, correct answers and total time, each followed by its
    // high byte.
    for (int at : {1, 4, 7}) {
        frame[at] = std::uint8_t(low);
        frame[at + 1] = std::uint8_t(high);
    }
    const auto results = DecodeFrame(frame);
    QVERIFY(results);
    QCOMPARE(results->ErrorCount, value);
    QCOMPARE(results->CorrectCount, value);
    QCOMPARE(results->TotalTime, value);
    // Compares decoded results and not bytes, because different pairs give one number: (255,255)
    // need not come back as the same two bytes, just as 25755.
    QCOMPARE(DecodeFrame(EncodeFrame(*results)), results);
}

void TestProtocol::missingTimeRules()
{
    // In the first two records one byte each is 0xFF, and either is enough for the time to be
    // missing. In the third it is the extra byte, which does not matter, and 0,0 is a real time.
    auto frame = TestFrame(4, {{5, 0xFF, 1}, {0xFF, 12, 2}, {5, 12, 0xFF}, {0, 0, 0}});
    frame[315] = 0xFF; frame[316] = 0xFF;  // longest missing
    frame[318] = 0xFF; frame[319] = 3;     // shortest is just a number
    const auto results = DecodeFrame(frame);
    QVERIFY(results);
    QVERIFY(!results->Times[0].HasStimulusTime());
    QVERIFY(!results->Times[1].HasStimulusTime());
    QVERIFY(results->Times[2].HasStimulusTime());
    QCOMPARE(results->Times[2], (TTimePair{5, 12}));
    QVERIFY(results->Times[3].HasStimulusTime());
    // Summary times are handed on byte for byte, missing or not; deciding what they mean is left
    // to the code that uses them.
    QCOMPARE(results->LongestTime, (TTimePair{0xFF, 0xFF}));
    QCOMPARE(results->ShortestTime, (TTimePair{0xFF, 3}));
}

void TestProtocol::stimulusCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("records");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("49") << 49 << 49;
    QTest::newRow("98 fills every slot") << 98 << 98;
    QTest::newRow("99 is more than the slots") << 99 << 98;
    QTest::newRow("255") << 255 << 98;
}

// Above 98 the frame still yields its 98 records and every other figure; the frame
// lies at the very end of its allocation so that a read past byte 327 would be caught.
void TestProtocol::stimulusCount()
{
    QFETCH(int, count);
    QFETCH(int, records);
    std::vector<TestFrameRecord> allSlots;
    // Each slot gets a different time, so a record read from the wrong slot is noticed; slot 97
    // holds 97 % 4 = 1 second and 97 hundredths.
    for (int i = 0; i < 98; ++i)
        allSlots.push_back({std::uint8_t(i % 4), std::uint8_t(i)});
    const auto frame = TestFrame(std::uint8_t(count), allSlots);
    const auto exact = std::make_unique<std::uint8_t[]>(328);
    std::copy(frame.begin(), frame.end(), exact.get());

    const auto results = DecodeFrame(std::span<const std::uint8_t>(exact.get(), 328));
    QVERIFY(results);
    QCOMPARE(int(results->StimulusCount), count);
    QCOMPARE(int(results->Times.size()), records);
    // With a count of 0 there are no times, and calling back() on an empty vector would be
    // undefined.
    if (records > 0)
        QCOMPARE(results->Times.back(), (TTimePair{std::uint8_t((records - 1) % 4), std::uint8_t(records - 1)}));
    QCOMPARE(results->ErrorCount, 107u);
    QCOMPARE(results->MeanTime, (TTimePair{0, 82}));
}

void TestProtocol::encodeFrameRoundTrip()
{
    const auto frame = TestFrame(3, {{0, 45}, {1, 2}, {0, 99}});
    const auto results = DecodeFrame(frame);
    QVERIFY(results);
    const auto encoded = EncodeFrame(*results);
    // Here the bytes themselves must match, including the unused slots and the third byte of each
    // record, which the decoded times do not carry. EncodeFrame therefore has to fill them as
    // TestFrame does by default.
    QVERIFY(std::equal(encoded.begin(), encoded.end(), frame.begin()));
}

QTEST_APPLESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
