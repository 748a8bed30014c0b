/*
 * Checks how a station's row turns into the text a board tile shows, with no server, window or
 * real clock. Rows are built relative to one fixed moment, and that same moment is handed to
 * ViewOf as the present, so the expected times are exact. One table covers states, elapsed time
 * and silence. The other takes a decoded frame through ResultOfRun, puts the result into a row and
 * compares the line ViewOf writes from it.
 */
#include <QTest>

#include "StationResult.h"
#include "StationView.h"
#include "TestFrame.h"

using namespace std::chrono_literals;

// What the board makes of a station's row at a moment of the server's clock: the words,
// the time the state has lasted, a station gone silent, and the last result.
class TestStationView : public QObject {
    Q_OBJECT

private slots:
    void viewAtAMoment_data();
    void viewAtAMoment();
    void resultOfEachProgramme_data();
    void resultOfEachProgramme();
};

namespace {

// Stands for now in both tests: ages are subtracted from it and ViewOf receives it, so a row 65
// seconds old reads 01:05 whenever the test runs.
const QDateTime Start(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);

// Sets only the fields each case needs; programme, expected end and result keep their defaults
// until a case fills them in. A negative age puts the moment after Start.
TStationRow Row(const QString& state, qint64 sinceSecondsAgo, qint64 heartbeatSecondsAgo)
{
    TStationRow row;
    row.Station = "stacja-1";
    row.State = state;
    row.Since = Start.addSecs(-sinceSecondsAgo);
    row.HeartbeatAt = Start.addSecs(-heartbeatSecondsAgo);
    return row;
}

}  // namespace

void TestStationView::viewAtAMoment_data()
{
    QTest::addColumn<TStationRow>("row");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<bool>("silent");

    QTest::newRow("ready") << Row("ready", 65, 5) << "gotowa" << "01:05" << false;
    TStationRow settings = Row("settings", 3, 3);
    settings.Programme = 2;
    QTest::newRow("settings name the programme") << settings << "parametry przesłane (PR 2)" << "00:03" << false;
    TStationRow running = Row("running", 72, 2);
    running.Programme = 1;
    // The end is counted from the run's beginning, not from Start: 98 seconds give the 01:38 after
    // the slash, beside the 72 seconds already gone.
    running.ExpectedEnd = running.Since.addSecs(98);
    QTest::newRow("a PR 1 run shows its length") << running << "badanie trwa" << "01:12 / 01:38" << false;
    QTest::newRow("a free-tempo run has none") << Row("running", 72, 2) << "badanie trwa" << "01:12" << false;
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds; the hour is written without a leading
    // zero.
    QTest::newRow("an hour and more") << Row("result", 3723, 1) << "wynik" << "1:02:03" << false;
    QTest::newRow("damaged") << Row("damaged", 1, 1) << "uszkodzone wyniki" << "00:01" << false;
    QTest::newRow("line lost") << Row("line_lost", 1, 1) << "utracono połączenie z aparatem" << "00:01" << false;
    // The limit itself is still contact; a moment past it is not.
    QTest::newRow("heartbeat at the limit") << Row("running", 100, 30) << "badanie trwa" << "01:40" << false;
    // The words count from the last heartbeat, 31 seconds ago, not from the state's beginning 100
    // seconds ago, and the elapsed text is left empty.
    QTest::newRow("silent") << Row("running", 100, 31) << "brak kontaktu od 00:31" << "" << true;
    QTest::newRow("a closed console is never silent") << Row("closed", 600, 600) << "konsola zamknięta" << "10:00"
                                                       << false;
    QTest::newRow("a newer console's state, as written") << Row("calibrating", 4, 1) << "calibrating" << "00:04"
                                                         << false;
    // Clocks a little apart: a state that begins a moment ahead counts from 0.
    QTest::newRow("since in the future") << Row("ready", -2, 0) << "gotowa" << "00:00" << false;
}

void TestStationView::viewAtAMoment()
{
    QFETCH(TStationRow, row);
    QFETCH(QString, words);
    QFETCH(QString, elapsed);
    QFETCH(bool, silent);
    const TStationView view = ViewOf(row, Start, DefaultSilence);
    QCOMPARE(view.Words, words);
    QCOMPARE(view.Elapsed, elapsed);
    QCOMPARE(view.Silent, silent);
    // Activity is empty only for the state this board doesn't know; silent and closed rows still
    // carry one.
    QCOMPARE(view.Activity.has_value(), row.State != "calibrating");
}

void TestStationView::resultOfEachProgramme_data()
{
    QTest::addColumn<int>("programme");
    QTest::addColumn<qint64>("run");
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QString>("text");

    // TestFrame's summary: 107 errors, 42 correct, time figure 255.
    QTest::newRow("PR 1: correct answers") << 1 << qint64(12) << "poprawne" << "nr 12, PR 1: Poprawne 42";
    QTest::newRow("PR 2: the time") << 2 << qint64(3) << "czas" << "nr 3, PR 2: Czas 255";
    QTest::newRow("PR 3: the errors") << 3 << qint64(7) << "bledy" << "nr 7, PR 3: Błędy 107";
    // Run number 0 means no number yet, so the text drops its "nr" part and begins with the
    // programme.
    QTest::newRow("not recorded yet") << 1 << qint64(0) << "poprawne" << "PR 1: Poprawne 42";
}

void TestStationView::resultOfEachProgramme()
{
    QFETCH(int, programme);
    QFETCH(qint64, run);
    QFETCH(QString, measure);
    QFETCH(QString, text);
    // The frame is the same for each row of the table, so the programme alone decides which figure
    // is picked.
    const TStationResult result = ResultOfRun(*DecodeFrame(TestFrame(2, {{0, 45}, {0, 50}})), programme, run);
    QCOMPARE(result.Measure, measure);
    QCOMPARE(result.Sten, std::nullopt);
    TStationRow row = Row("result", 1, 1);
    row.Result = result;
    QCOMPARE(ViewOf(row, Start, DefaultSilence).Result, text);
    // ResultOfRun left the sten empty, and the text then had no mention of it; once set, it is
    // added at the end.
    row.Result->Sten = 7;
    QCOMPARE(ViewOf(row, Start, DefaultSilence).Result, text + ", sten 7");
}

QTEST_APPLESS_MAIN(TestStationView)
#include "tst_stationview.moc"
