/*
 * Runs labels, sex letters, ages and whole facts through free functions and compares the results
 * with literal expectations. Labels and ages are table-driven: a data slot fills named columns,
 * and the slot of the matching name runs once per row. The other slots state their cases directly.
 * The class has no fields, so nothing passes from one slot to another.
 */
#include <QTest>

#include "SubjectFacts.h"
#include "SubjectFactsText.h"

// The facts of a subject as they are typed, kept and compared: group labels cleaned and
// cut by characters, not bytes; groups compare whatever their case, spacing and Polish
// letters; the sex by its letter.
class TestSubjectFacts : public QObject {
    Q_OBJECT

private slots:
    void cleanGroup_data();
    void cleanGroup();
    void groupsCompareFolded();
    void sexLetters();
    void ageGrowsByWholeYears_data();
    void ageGrowsByWholeYears();
    void factsInWords();
};

void TestSubjectFacts::cleanGroup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("as typed") << "kierowcy zawodowi" << "kierowcy zawodowi";
    QTest::newRow("spaces around and inside") << "  Kierowcy \t  kat. C  " << "Kierowcy kat. C";
    QTest::newRow("line breaks and controls") << "kandydaci\r\nna\x07 kierowców" << "kandydaci na kierowców";
    // Nothing but the control U+0085 stands between the two words, so the expected space shows
    // that a control separates words rather than vanishing.
    QTest::newRow("C1 control") << QString("instruktorzy") + QChar(0x85) + "nauki" << "instruktorzy nauki";
    // Each Ł takes two bytes in UTF-8: 45 letters arrive as 90 bytes and 40 stay as 80. A cut at
    // 40 bytes would keep only 20.
    QTest::newRow("40 Polish letters") << QString(45, QChar(0x141)) << QString(40, QChar(0x141));
    // The fortieth character is the space, so a plain cut would keep 39 letters and that space; it
    // has to go as well.
    QTest::newRow("no trailing space at the cut") << QString(39, 'a') + " bcd" << QString(39, 'a');
    QTest::newRow("only spaces") << "   " << "";
}

void TestSubjectFacts::cleanGroup()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(QString::fromStdString(CleanGroup(typed.toStdString())), kept);
}

void TestSubjectFacts::groupsCompareFolded()
{
    QCOMPARE(GroupKey("  Kierowcy   ZAWODOWI "), GroupKey("kierowcy zawodowi"));
    QCOMPARE(GroupKey("Kandydaci na kierowców"), GroupKey("kandydaci na kierowcow"));
    QVERIFY(GroupKey("kierowcy") != GroupKey("kierowcy zawodowi"));
}

void TestSubjectFacts::sexLetters()
{
    QCOMPARE(SexFromLetter(" k "), std::optional(TSex::Female));
    QCOMPARE(SexFromLetter("M"), std::optional(TSex::Male));
    QCOMPARE(SexFromLetter(""), std::nullopt);
    QCOMPARE(SexFromLetter("X"), std::nullopt);
    QCOMPARE(SexLetter(TSex::Female), std::string_view("K"));
    QVERIFY(IsValidAge(10) && IsValidAge(110) && !IsValidAge(9) && !IsValidAge(111));
}

void TestSubjectFacts::ageGrowsByWholeYears_data()
{
    QTest::addColumn<QDate>("then");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("age");
    QTest::newRow("same day") << QDate(2024, 6, 10) << QDate(2024, 6, 10) << 34;
    QTest::newRow("a day short of a year") << QDate(2024, 6, 10) << QDate(2025, 6, 9) << 34;
    QTest::newRow("a year to the day") << QDate(2024, 6, 10) << QDate(2025, 6, 10) << 35;
    QTest::newRow("later in the month, earlier in the year") << QDate(2023, 3, 31) << QDate(2025, 2, 1) << 35;
    // 365 days have passed here, yet the 29th has not come round, so dividing days by 365 would
    // give 35 too early.
    QTest::newRow("29 February") << QDate(2024, 2, 29) << QDate(2025, 2, 28) << 34;
    QTest::newRow("after 29 February") << QDate(2024, 2, 29) << QDate(2025, 3, 1) << 35;
    // A date before the first one must not make the subject younger: 34 stays, not 33.
    QTest::newRow("a clock set back") << QDate(2025, 6, 10) << QDate(2024, 6, 10) << 34;
}

void TestSubjectFacts::ageGrowsByWholeYears()
{
    QFETCH(QDate, then);
    QFETCH(QDate, today);
    QFETCH(int, age);
    QCOMPARE(AgeOn(34, then, today), age);
}

void TestSubjectFacts::factsInWords()
{
    QCOMPARE(FactsText({34, TSex::Male, "kierowcy zawodowi"}), QString("34 lata, M, kierowcy zawodowi"));
    // 21 takes "lat" while 22 and 34 take "lata"; a fact left out leaves no comma behind.
    QCOMPARE(FactsText({21, {}, ""}), QString("21 lat"));
    QCOMPARE(FactsText({22, TSex::Female, ""}), QString("22 lata, K"));
    QCOMPARE(FactsText({{}, {}, "instruktorzy"}), QString("instruktorzy"));
    QCOMPARE(FactsText({}), QString());
}

QTEST_APPLESS_MAIN(TestSubjectFacts)
#include "tst_subjectfacts.moc"
