/*
 * Checks that PolishCount puts the right one of three noun forms after a number; the data slot
 * supplies pairs of number and whole text, which the other slot compares.
 */
#include <QTest>

#include "PolishPlural.h"

class TestPolishPlural : public QObject {
    Q_OBJECT

private slots:
    void forms_data();
    void forms();
};

void TestPolishPlural::forms_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // The forms serve one, a few and many: 22 takes the second, but 12 and 112 take the third,
    // because their last two digits fall in 12 to 14.
    for (const auto& [count, text] : std::initializer_list<std::pair<int, const char*>>{
             {0, "0 bodźców"}, {1, "1 bodziec"}, {2, "2 bodźce"}, {4, "4 bodźce"}, {5, "5 bodźców"},
             {11, "11 bodźców"}, {12, "12 bodźców"}, {14, "14 bodźców"}, {21, "21 bodźców"}, {22, "22 bodźce"},
             {73, "73 bodźce"}, {98, "98 bodźców"}, {101, "101 bodźców"}, {104, "104 bodźce"}, {112, "112 bodźców"},
             {113, "113 bodźców"}, {122, "122 bodźce"}})
        QTest::addRow("%d", count) << count << QString::fromUtf8(text);
}

void TestPolishPlural::forms()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(PolishCount(count, {"bodziec", "bodźce", "bodźców"})), text);
}

QTEST_GUILESS_MAIN(TestPolishPlural)
#include "tst_polishplural.moc"
