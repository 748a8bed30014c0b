/*
 * Covers the conversions between times and their text with a decimal comma: a pair of bytes to
 * text, hundredths to text, and text back to hundredths. The rows dwell on values that do not fit
 * two digits, since there the functions differ: PairText prints the bytes as they are, FormatTime
 * carries hundredths over into seconds, and ReadTimeText cuts at fixed positions. Text that cannot
 * be read must raise TConversionError with an exact message.
 */
#include <QTest>

#include "TimeText.h"

class TestTimeText : public QObject {
    Q_OBJECT

private slots:
    void pairText_data();
    void pairText();
    void timeOrBlank_data();
    void timeOrBlank();
    void formatTime_data();
    void formatTime();
    void makeTime();
    void readTimeText_data();
    void readTimeText();
    void readTimeTextFails_data();
    void readTimeTextFails();
};

void TestTimeText::pairText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<QString>("text");
    QTest::newRow("(3,7)") << 3 << 7 << "03,07";
    QTest::newRow("(12,45)") << 12 << 45 << "12,45";
    // Two digits are a minimum, not a limit, and nothing is carried over to the seconds, so the
    // text shows exactly what the bytes held.
    QTest::newRow("(1,150)") << 1 << 150 << "01,150";
    QTest::newRow("(0,0)") << 0 << 0 << "00,00";
    QTest::newRow("(255,3)") << 255 << 3 << "255,03";
    QTest::newRow("(3,255)") << 3 << 255 << "03,255";
    QTest::newRow("(255,255)") << 255 << 255 << "255,255";
}

void TestTimeText::pairText()
{
    QFETCH(int, seconds);
    QFETCH(int, hundredths);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(PairText({std::uint8_t(seconds), std::uint8_t(hundredths)})), text);
}

void TestTimeText::timeOrBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("missing") << "255,255" << "--,--";
    // Just the whole text 255,255 is replaced; a text that merely begins like it, or has 255 in
    // one part, passes unchanged.
    QTest::newRow("one byte 255") << "255,25" << "255,25";
    QTest::newRow("ordinary") << "01,02" << "01,02";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("longer") << "255,2550" << "255,2550";
}

void TestTimeText::timeOrBlank()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(TimeOrBlank(text.toStdString())), shown);
}

void TestTimeText::formatTime_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "00,00";
    QTest::newRow("7") << 7 << "00,07";
    QTest::newRow("99") << 99 << "00,99";
    QTest::newRow("100") << 100 << "01,00";
    QTest::newRow("1234") << 1234 << "12,34";
    QTest::newRow("12345") << 12345 << "123,45";
    // The same pair that PairText shows as 01,150 becomes 1 * 100 + 150 = 250 here and so reads
    // 02,50.
    QTest::newRow("MakeTime(1,150)") << MakeTime(1, 150) << "02,50";
}

void TestTimeText::formatTime()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(FormatTime(value)), text);
}

void TestTimeText::makeTime()
{
    QCOMPARE(MakeTime(12, 34), 1234);
    QCOMPARE(MakeTime(1, 150), 250);
    QCOMPARE(MakeTime(0, 0), 0);
}

void TestTimeText::readTimeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("00,00") << "00,00" << 0;
    QTest::newRow("03,99") << "03,99" << 399;
    // Seconds are characters 0 and 1, hundredths characters 3 and 4, so the last digit of 01,150
    // is dropped: 100 + 15 = 115.
    QTest::newRow("fixed positions: 01,150") << "01,150" << 115;
    // The hundredths piece is just 5 and is taken as the number 5, not as 50.
    QTest::newRow("piece cut short: 01,5") << "01,5" << 105;
    QTest::newRow("FormatTime round trip") << QString::fromStdString(FormatTime(250)) << 250;
}

void TestTimeText::readTimeText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ReadTimeText(text.toStdString()), value);
}

void TestTimeText::readTimeTextFails_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no stimulus time") << "-----" << "'--' is not a valid integer value";
    QTest::newRow("no summary time") << "--,--" << "'--' is not a valid integer value";
    QTest::newRow("empty cell") << "" << "'' is not a valid integer value";
    // The text ends before position 3, so the hundredths piece is empty, and the message names the
    // empty piece although the 0 could be read.
    QTest::newRow("initial caption 0") << "0" << "'' is not a valid integer value";
    // Three digits of seconds shift the comma to position 3, so the hundredths piece becomes the
    // comma and the 4.
    QTest::newRow("three-digit seconds") << "123,45" << "',4' is not a valid integer value";
    QTest::newRow("seconds piece fails") << "x1,45" << "'x1' is not a valid integer value";
}

// Hundredths are converted first, so their piece is the one named when both fail.
void TestTimeText::readTimeTextFails()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        ReadTimeText(text.toStdString());
        // Reached when nothing was thrown; QFAIL records the failure, so a silent success cannot
        // pass.
        QFAIL("no conversion error");
    } catch (const TConversionError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

QTEST_APPLESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
