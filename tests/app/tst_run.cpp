/*
 * Plays both sides of a run: it presses the operator form's controls and reads or writes the
 * apparatus's bytes at the other end of the line. Every test gets a fresh set of ports, a form and
 * a spy on the shown results. Commands come off the wire in the order they were sent, so a test
 * must read one command's bytes before it can check the next. What arrives is then judged by the
 * form's controls, the spy, the session's receptions and whether the reader has ended. Dialogs
 * block the code that opens them, so their answers are arranged beforehand.
 */
#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>

#include "AppTestMain.h"
#include "FormControl.h"
#include "ModalCatcher.h"
#include "ReadCom.h"
#include "Seriall_Unit.h"
#include "Session.h"
#include "TestFrame.h"
#include "TestPatience.h"
#include "TestPorts.h"
#include "UnitForm.h"

// Whole runs from the operator's buttons to the shown result, with the test playing
// the apparatus on a pseudo-terminal.
class TestRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programmeRestrictions();
    void wholeRun_data();
    void wholeRun();
    void frameInManyChunks();
    void noiseBeforeTheFrame_data();
    void noiseBeforeTheFrame();
    void frameFromBeforeStartIsNeverPresented();
    void damagedFrameIsReportedOnce();
    void nowyBeforeAnyByte();
    void nowyMidFrame();
    void startWithoutAnOpenPort();
    void shorterResultAfterLonger();
    void hangUpMidFrame();
    void commandOnADeadLine_data();
    void commandOnADeadLine();
    void portPickedDuringARun();
    void closingTheWindowDuringARun();
    void closingAsksDuringARun_data();
    void closingAsksDuringARun();
    void runTimeIsShown();
    void focusNeverFallsOnNowy_data();
    void focusNeverFallsOnNowy();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void heldEnterPressesOnce();
    void nowyAndClosingDuringTheAttention();
    void gridCellPainting();

private:
    // Finds a control of the form by name; push buttons are the default, other types must be
    // named.
    template <class T = QPushButton>
    T* Control(const char* name) const { return FormControl<T>(*FForm, name); }
    TStringGrid* Grid() const { return Control<TStringGrid>("StringGridWYN"); }
    void Start();
    // Takes bytes the form sent to COM1. An empty result after the timeout means nothing was sent,
    // which some tests check with a short wait of 200 ms.
    std::vector<std::uint8_t> Wire(std::size_t count, int timeoutMs = Patience) { return (*FPorts)["COM1"].Read(count, timeoutMs); }
    void Send(const std::vector<std::uint8_t>& bytes, const QString& port = "COM1") { QVERIFY((*FPorts)[port].Write(bytes)); }
    // False when there is no reader at all, so a test that may run without one has to check for
    // that first.
    bool ReaderEnded() const { return FForm->Reader() && FForm->Reader()->Wait(Patience); }
    QStringList Column(int col) const;
    QStringList ShownSummary() const;

    std::unique_ptr<TestPorts> FPorts;
    std::unique_ptr<TForm1> FForm;
    std::unique_ptr<QSignalSpy> FShown;
};

namespace {

// What a spy on TSession::Received saw: the frames, or the damaged receptions.
QList<TJournalRun> Receptions(const QSignalSpy& spy, bool damaged)
{
    QList<TJournalRun> runs;
    for (const QList<QVariant>& arguments : spy)
        if (const auto run = qvariant_cast<TJournalRun>(arguments.at(0)); run.IsDamaged() == damaged)
            runs << run;
    return runs;
}

}  // namespace

// Ports and settings must be in place before the form is built, and the form before the spy that
// listens to it.
void TestRun::init()
{
    FPorts = std::make_unique<TestPorts>();
    FPorts->Set({"COM1", "COM2"});
    TestPorts::WriteSettings("COM1\r\n");
    FForm = std::make_unique<TForm1>(QStringList{});
    FShown = std::make_unique<QSignalSpy>(FForm.get(), &TForm1::ResultsReceived);
}

// Takes things down in the reverse order of init(), so the form can still let go of its port while
// the pseudo-terminals exist.
void TestRun::cleanup()
{
    FShown.reset();
    FForm.reset();
    FPorts.reset();
}

// Reads a single byte, so whatever was sent earlier, such as the reset from NOWY, must already be
// taken off the wire or it would be compared with CMD_START.
void TestRun::Start()
{
    Control("ButtonStart")->click();
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});
}

// Row 0 holds the headings, so the results begin at row 1 and an empty result gives an empty list.
QStringList TestRun::Column(int col) const
{
    QStringList texts;
    for (int row = 1; row < Grid()->RowCount(); ++row)
        texts << Grid()->Cell(col, row);
    return texts;
}

// Asks isHidden() and not isVisible(), since most tests don't show the form and isVisible() would
// then be false for each label. The names come out in the order of this list, and the expected
// lists must follow it.
QStringList TestRun::ShownSummary() const
{
    QStringList shown;
    for (const char* name : {"LabelCzasL", "LabelBledyL", "LabelPoprawnL", "LabelCzas", "LabelBledy", "LabelPoprawn"})
        if (!Control<QLabel>(name)->isHidden())
            shown << name;
    return shown;
}

void TestRun::programmeRestrictions()
{
    // The states come in the order of the names: PR 2 turns off the first two, PR 3 the first six,
    // and the last two stay enabled under all three programmes.
    const auto enabled = [this] {
        QList<bool> state;
        for (const char* button :
             {"RB_TEMP30", "RB_TEMP90", "RBLosStaly", "RBLosLos", "RB_BODZ49", "RB_BODZ98", "RBPrawa", "RBLewa"})
            state << Control<QRadioButton>(button)->isEnabled();
        return state;
    };
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true, true, true}));
    // The mouse and key events below need a form that is on the screen.
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    // A radio button takes clicks just on its indicator and text, so the click goes near the left
    // edge and not to the centre, which may be blank.
    QTest::mouseClick(Control<QRadioButton>("RB_PR2"), Qt::LeftButton, {}, QPoint(5, 8));
    QCOMPARE(enabled(), (QList<bool>{false, false, true, true, true, true, true, true}));
    Control<QRadioButton>("RB_PR3")->setFocus();
    QTest::keyClick(Control<QRadioButton>("RB_PR3"), Qt::Key_Space);
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, false, false, true, true}));
    QTest::keyClick(Control<QRadioButton>("RB_PR3"), Qt::Key_Up);  // the keyboard moves the choice to PR 2
    QVERIFY(Control<QRadioButton>("RB_PR2")->isChecked());
    QCOMPARE(enabled(), (QList<bool>{false, false, true, true, true, true, true, true}));
    // A choice made by code must lift the restrictions just as one made by mouse or keyboard does.
    Control<QRadioButton>("RB_PR1")->setChecked(true);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true, true, true}));
}

// The settings are the two bytes that follow CMD_RESET. PR 2 and PR 3 are run with the same other
// choices, so their second byte is the same, 0xC9, and the first one differs.
void TestRun::wholeRun_data()
{
    QTest::addColumn<int>("programme");
    QTest::addColumn<QList<int>>("settings");
    QTest::addColumn<QStringList>("summary");
    QTest::newRow("PR 1") << 1 << QList<int>{0x83, 0xE1} << QStringList{"LabelPoprawnL", "LabelPoprawn"};
    QTest::newRow("PR 2") << 2 << QList<int>{0x9D, 0xC9}
                          << QStringList{"LabelCzasL", "LabelBledyL", "LabelCzas", "LabelBledy"};
    // The disabled groups' choices still go out.
    QTest::newRow("PR 3") << 3 << QList<int>{0xAD, 0xC9}
                          << QStringList{"LabelBledyL", "LabelPoprawnL", "LabelBledy", "LabelPoprawn"};
}

void TestRun::wholeRun()
{
    QFETCH(int, programme);
    QFETCH(QList<int>, settings);
    QFETCH(QStringList, summary);

    // These are chosen while PR 1 still leaves their groups enabled. The programme picked next
    // disables some of them, and the bytes on the wire show whether the choices survived.
    if (programme != 1) {
        Control<QRadioButton>("RB_TEMP90")->setChecked(true);
        Control<QRadioButton>("RBLewa")->setChecked(true);
        Control<QRadioButton>("RBLosLos")->setChecked(true);
        Control<QRadioButton>("RB_BODZ98")->setChecked(true);
    }
    Control<QRadioButton>(programme == 2 ? "RB_PR2" : programme == 3 ? "RB_PR3" : "RB_PR1")->setChecked(true);

    // Enabled by hand, as no result has come yet, so that the checks after ButtonPrzeslij prove it
    // disables both result buttons. The click also opens PanelWYN, which must still be the page
    // shown when the results arrive.
    Control("BtnWYN")->setEnabled(true);
    Control("BtnWYN")->click();  // the chart button is now enabled
    Control("ButtonPrzeslij")->click();
    QCOMPARE(Wire(3), (std::vector<std::uint8_t>{CMD_RESET, std::uint8_t(settings[0]), std::uint8_t(settings[1])}));
    QVERIFY(!Control("BtnWYN")->isEnabled());
    QVERIFY(!Control("BtnWYK")->isEnabled());
    QCOMPARE(ShownSummary(), QStringList{});
    QVERIFY(Control("ButtonStart")->isEnabled());

    Start();
    QVERIFY(!Control("ButtonPrzeslij")->isEnabled());
    QVERIFY(!Control("ButtonStart")->isEnabled());
    QVERIFY(Control("NOWY")->isEnabled());
    QVERIFY(!Control<QGroupBox>("GroupBoxPRG")->isEnabled());
    QVERIFY(FForm->Session().RunAwaited());

    // The four records cover both ways a time can be missing: 0xFF in the first or in the second
    // byte makes the whole cell dashes. In the others the parts are padded to at least two digits
    // but not cut, so {0, 45} reads 00,45 and {1, 150} reads 01,150.
    auto frame = TestFrame(4, {{0, 45}, {1, 150}, {0xFF, 5}, {5, 0xFF}});
    // Both bytes must be 0xFF for a missing time here, which LabelMinCzas then shows as --,--. The
    // pair below has 0xFF in one byte alone and has to read 255,03.
    frame[318] = 0xFF;  // shortest not reported
    frame[319] = 0xFF;
    frame[321] = 0xFF;  // a single 0xFF is a number
    frame[322] = 3;
    Send(frame);
    // The spy fires before the presentation is finished, so the wait is for the button that the
    // presentation enables late. By then the labels and the grid can be checked.
    QTRY_VERIFY_WITH_TIMEOUT(Control("BtnWYN")->isEnabled(), Patience);

    QCOMPARE(FShown->size(), 1);
    QCOMPARE(Column(0), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(Column(1), (QStringList{"00,45", "01,150", "-----", "-----"}));
    QCOMPARE(Control<QLabel>("LabelMaxCzas")->text(), QString("01,02"));
    QCOMPARE(Control<QLabel>("LabelMinCzas")->text(), QString("--,--"));
    QCOMPARE(Control<QLabel>("LabelSredCzas")->text(), QString("255,03"));
    QCOMPARE(Control<QLabel>("LabelBledy2")->text(), QString("107"));
    QCOMPARE(Control<QLabel>("LabelBledy")->text(), QString("107"));
    QCOMPARE(Control<QLabel>("LabelPoprawn")->text(), QString("42"));
    QCOMPARE(Control<QLabel>("LabelCzas")->text(), QString("255"));
    QCOMPARE(ShownSummary(), summary);
    QVERIFY(!FForm->Session().RunAwaited());
    QVERIFY(Control<QGroupBox>("GroupBoxPRG")->isEnabled());
    QVERIFY(!Control("ButtonStart")->isEnabled());
    QVERIFY(!Control<QFrame>("PanelWYN")->isHidden());  // results do not switch pages
    QVERIFY(ReaderEnded());

    // NOWY resets the apparatus and clears the way for another run, but must not announce a result
    // again: the spy's count stays at one.
    Control("NOWY")->click();
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_RESET});
    QVERIFY(Control("ButtonStart")->isEnabled());
    QVERIFY(!Control("BtnWYN")->isEnabled());
    QCOMPARE(FShown->size(), 1);
}

void TestRun::frameInManyChunks()
{
    Start();
    const auto frame = TestFrame();
    // Sends seven bytes at a time with a short pause, so the reader has to put the frame together
    // from many reads. The minimum cuts the last piece to what is left: 328 bytes would make 46
    // pieces of seven and one of six.
    for (std::size_t at = 0; at < frame.size(); at += 7) {
        Send({frame.begin() + std::ptrdiff_t(at), frame.begin() + std::ptrdiff_t(std::min(at + 7, frame.size()))});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 1, Patience);
    // The expected value is the same frame decoded in one go, so any byte lost or moved between
    // the pieces shows up.
    QCOMPARE(qvariant_cast<TTestResults>(FShown->at(0).at(0)), *DecodeFrame(frame));
}

void TestRun::noiseBeforeTheFrame_data()
{
    QTest::addColumn<int>("noise");
    QTest::newRow("one stray byte") << 1;
    QTest::newRow("3000 bytes") << 3000;
}

// Noise on the line before the frame (an apparatus powering up, a glitch) does not lose
// the run.
void TestRun::noiseBeforeTheFrame()
{
    QFETCH(int, noise);
    Start();
    std::vector<std::uint8_t> stream;
    // Steps of 7 modulo 256 run through all 256 byte values before repeating: 0, 7, 14 and so on,
    // with byte 37 wrapping to 3. The long row therefore also holds the values that a frame's own
    // markers use.
    for (int i = 0; i < noise; ++i)
        stream.push_back(std::uint8_t(i * 7 % 256));
    const auto frame = TestFrame();
    stream.insert(stream.end(), frame.begin(), frame.end());
    Send(stream);
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 1, Patience);
    QCOMPARE(qvariant_cast<TTestResults>(FShown->at(0).at(0)), *DecodeFrame(frame));
}

// A frame sent while nobody waited (the console was restarted during a run) must not be
// taken for the next run's result.
void TestRun::frameFromBeforeStartIsNeverPresented()
{
    // Set up before the old frame is sent, so that a reception of that frame would be counted too.
    QSignalSpy receptions(&FForm->Session(), &TSession::Received);
    Send(TestFrame(1, {{0, 11}}));
    // Gives the old bytes time to reach the form's side of the line before START is pressed.
    QTest::qWait(100);
    Start();
    // A wrongly accepted old frame would be presented within this wait.
    QTest::qWait(100);
    QCOMPARE(FShown->size(), 0);
    const auto own = TestFrame(2, {{0, 22}, {0, 33}});
    Send(own);
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 1, Patience);
    QCOMPARE(qvariant_cast<TTestResults>(FShown->at(0).at(0)), *DecodeFrame(own));
    // One undamaged reception with exactly the new frame's bytes shows that the old frame was
    // neither shown nor recorded.
    const QList<TJournalRun> frames = Receptions(receptions, false);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.at(0).Frame, QByteArray(reinterpret_cast<const char*>(own.data()), 328));
}

void TestRun::damagedFrameIsReportedOnce()
{
    QSignalSpy receptions(&FForm->Session(), &TSession::Received);
    QStringList reports;
    // Closing the box lets the code that opened it go on; the text is kept first because the
    // dialog may be gone afterwards.
    const auto answer = [&](QWidget* dialog) {
        reports << qobject_cast<QMessageBox*>(dialog)->text();
        dialog->close();
    };
    WhenModalAppears(answer);
    Start();
    auto frame = TestFrame();
    frame[313] = 0x00;  // a broken marker
    Send(frame);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, Patience);
    // The operator must learn that the data are damaged, how many bytes came and which button to
    // press.
    QVERIFY2(reports[0].contains("uszkodzone") && reports[0].contains("328") && reports[0].contains("NOWY"),
             qPrintable(reports[0]));
    const QList<TJournalRun> damaged = Receptions(receptions, true);
    QCOMPARE(damaged.size(), 1);
    // The damaged bytes are recorded as they came, with the broken marker still in them.
    QCOMPARE(damaged.at(0).Frame, QByteArray(reinterpret_cast<const char*>(frame.data()), 328));
    // Still waiting until NOWY, and told only once.
    WhenModalAppears(answer, 3000);
    // As long as the second catcher's own limit: a repeated report would be caught and bring the
    // count to two.
    QTest::qWait(3000);
    QCOMPARE(reports.size(), 1);
    QVERIFY(FForm->Session().RunAwaited());
    QCOMPARE(FShown->size(), 0);
    // A damaged frame doesn't end the wait, so the reader has to be stopped by NOWY.
    Control("NOWY")->click();
    QVERIFY(ReaderEnded());
}

void TestRun::nowyBeforeAnyByte()
{
    Start();
    Control("NOWY")->click();
    QVERIFY(Control<QLabel>("LabelODP1")->isHidden());
    // The reader must be gone before the late frame is sent, or the frame could still slip in
    // while it is stopping.
    QVERIFY(ReaderEnded());
    Send(TestFrame());
    QTest::qWait(100);
    QCOMPARE(FShown->size(), 0);
}

void TestRun::nowyMidFrame()
{
    Start();
    const auto frame = TestFrame();
    // The split leaves the reader holding 100 bytes when NOWY comes. The rest follows once it has
    // ended, and neither part may lead to a result.
    Send({frame.begin(), frame.begin() + 100});
    Control("NOWY")->click();
    QVERIFY(ReaderEnded());
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_RESET});
    Send({frame.begin() + 100, frame.end()});
    QTest::qWait(100);
    QCOMPARE(FShown->size(), 0);
}

void TestRun::startWithoutAnOpenPort()
{
    // The form from init() already has a port, so it is replaced. The settings file and the port
    // list must be changed before the new one is built.
    FForm.reset();
    QFile::remove(SettingsFilePath());
    qputenv("VELMORA_PORTS", "");
    FForm = std::make_unique<TForm1>(QStringList{});
    QVERIFY(Control("ButtonStart")->isEnabled());  // no port was ever tried
    Control("ButtonStart")->click();
    QTest::qWait(50);
    // Without a port the reader keeps waiting and doesn't give up, so NOWY must be able to end it.
    QVERIFY(!FForm->Reader()->IsFinished());
    Control("NOWY")->click();
    QVERIFY(ReaderEnded());
}

void TestRun::shorterResultAfterLonger()
{
    std::vector<TestFrameRecord> many(98, {0, 50});
    Start();
    Send(TestFrame(98, many));
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 1, Patience);
    // One heading row and 98 results.
    QCOMPARE(Grid()->RowCount(), 99);

    Control("NOWY")->click();
    // Takes NOWY's reset off the wire, so that Start() finds CMD_START next.
    Wire(1);
    Start();
    Send(TestFrame(0, {}));
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 2, Patience);
    // The 98 old rows must go and the headings stay, or the last subject's times would be shown
    // under an empty result.
    QCOMPARE(Grid()->RowCount(), 1);
    QCOMPARE(Grid()->Cell(1, 0), QString("CZAS [SEK,SET]"));
}

// An unplugged adapter ends the wait with a word, and the dead port is let go.
void TestRun::hangUpMidFrame()
{
    Start();
    const auto frame = TestFrame();
    Send({frame.begin(), frame.begin() + 200});
    // Lets the reader take in the 200 bytes first, so the hang-up meets a frame already begun.
    QTest::qWait(50);
    QString report;
    WhenModalAppears([&](QWidget* dialog) {
        report = qobject_cast<QMessageBox*>(dialog)->text();
        dialog->close();
    });
    (*FPorts)["COM1"].CloseMaster();
    QTRY_VERIFY_WITH_TIMEOUT(!report.isEmpty(), Patience);
    QVERIFY2(report.contains("COM1") && report.contains("utracone") && report.contains(" Port COM"),
             qPrintable(report));
    QVERIFY(ReaderEnded());
    QCOMPARE(FShown->size(), 0);
    QVERIFY(!FForm->Session().RunAwaited());
    QVERIFY(Control<QLabel>("LabelODP1")->isHidden());
    // With the line gone none of the three commands may be pressed, and below the lost port can't
    // be picked from the menu either.
    for (QWidget* command : {Control("ButtonPrzeslij"), Control("ButtonStart"), Control("NOWY")})
        QVERIFY(!command->isEnabled());
    QVERIFY(!Control<QMenu>("Item1")->actions().at(0)->isEnabled());
    // The console holds the device no more.
    const QString device = QString::fromStdString((*FPorts)["COM1"].SlavePath());
    // On Linux this folder has one link for each descriptor the process holds open. QDir::System
    // is needed because links to devices are otherwise left out of the list.
    const QDir descriptors("/proc/self/fd");
    for (const QFileInfo& fd : descriptors.entryInfoList(QDir::System))
        QVERIFY(fd.symLinkTarget() != device);
}

void TestRun::commandOnADeadLine_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("PRZEŚLIJ PARAMETRY") << "ButtonPrzeslij";
    QTest::newRow("START") << "ButtonStart";
    QTest::newRow("NOWY") << "NOWY";
}

void TestRun::commandOnADeadLine()
{
    // No run is awaited, so no reader watches the line: the refused byte is the only sign.
    QFETCH(QString, command);
    (*FPorts)["COM1"].CloseMaster();
    QString report;
    WhenModalAppears([&](QWidget* dialog) {
        report = qobject_cast<QMessageBox*>(dialog)->text();
        dialog->close();
    });
    FForm->findChild<QPushButton*>(command)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!report.isEmpty(), Patience);
    QVERIFY2(report.contains("COM1") && report.contains("utracone") && report.contains(" Port COM"),
             qPrintable(report));
    // Time for a second report to appear; no catcher is left to close it, so it would still be the
    // active dialog.
    QTest::qWait(300);
    QVERIFY(!QApplication::activeModalWidget());  // told once, also when a reader found it too
    // A command may leave no reader behind; if there is one, it must have ended.
    QVERIFY(!FForm->Reader() || ReaderEnded());
    QVERIFY(!FForm->Session().RunAwaited());
    QVERIFY(Control<QLabel>("LabelODP1")->isHidden());
    for (QWidget* button : {Control("ButtonPrzeslij"), Control("ButtonStart"), Control("NOWY")})
        QVERIFY(!button->isEnabled());
    QVERIFY(!Control<QMenu>("Item1")->actions().at(0)->isEnabled());
}

void TestRun::portPickedDuringARun()
{
    Start();
    // The menu lists the ports in the order init() set them, so index 1 is COM2.
    Control<QMenu>("Item1")->actions().at(1)->trigger();  // COM2
    // The new port's apparatus has not been started, so START is offered again although the run is
    // still awaited.
    QVERIFY(Control("ButtonStart")->isEnabled());
    QVERIFY(!FForm->Reader()->IsFinished());
    // The wait goes on on the new port.
    Send(TestFrame(), "COM2");
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 1, Patience);

    // START again while... a second run on COM2; the old reader has ended.
    Control("NOWY")->click();
    Control("ButtonStart")->click();
    // Wire() reads COM1 alone, so COM2 is read directly. One read takes both NOWY's reset and the
    // following START and checks their order.
    QCOMPARE((*FPorts)["COM2"].Read(2), (std::vector<std::uint8_t>{CMD_RESET, CMD_START}));
    Control<QMenu>("Item1")->actions().at(0)->trigger();  // back to COM1 during the run
    Control("ButtonStart")->click();                      // enabled again: the running reader is replaced
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});
    Send(TestFrame());
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 2, Patience);
    // Had the replaced reader lived on, the frame could be presented twice; the wait gives such a
    // second result time to come.
    QTest::qWait(100);
    QCOMPARE(FShown->size(), 2);
}

void TestRun::closingTheWindowDuringARun()
{
    Start();
    const auto frame = TestFrame();
    Send({frame.begin(), frame.begin() + 50});
    FForm.reset();  // stops and joins the reader before the link goes
    // Closing in the middle of a run leaves the chosen port in the settings as it was.
    QCOMPARE(TestPorts::ReadSettings(), QByteArray("COM1\r\n"));
}

void TestRun::closingAsksDuringARun_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("the operator keeps the run") << false;
    QTest::newRow("the operator ends it") << true;
}

void TestRun::closingAsksDuringARun()
{
    QFETCH(bool, yes);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    Start();
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    WhenModalAppears([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // Noted before the answer is clicked, while the box still exists.
        defaultButton = box->standardButton(box->defaultButton());
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    // Returns once the question has been answered, as the dialog runs inside the closing, so the
    // checks below need no wait.
    FForm->close();
    QCOMPARE(defaultButton, QMessageBox::No);
    QCOMPARE(FForm->isVisible(), !yes);
}

void TestRun::runTimeIsShown()
{
    Control<QRadioButton>("RB_BODZ98")->setChecked(true);
    Control<QRadioButton>("RB_TEMP70")->setChecked(true);
    Control("ButtonPrzeslij")->click();
    // The reset and the two settings bytes must be off the wire before Start() looks for
    // CMD_START.
    Wire(3);
    Start();
    QVERIFY(!Control<QLabel>("LabelCzasBadania")->isHidden());
    // 98 / 70 of a minute is 84 seconds, hence 01:24.
    QCOMPARE(Control<QLabel>("LabelCzasBadania")->text(), QString("00:00 / 01:24"));  // 98 stimuli at 70 a minute
    QTRY_COMPARE_WITH_TIMEOUT(Control<QLabel>("LabelCzasBadania")->text(), QString("00:01 / 01:24"),
                              Patience);
    Control("NOWY")->click();
    QVERIFY(Control<QLabel>("LabelCzasBadania")->isHidden());

    // PR 2 goes at the subject's pace: no length is known.
    Control<QRadioButton>("RB_PR2")->setChecked(true);
    Control("ButtonPrzeslij")->click();
    // Four bytes this time: the reset from NOWY, then the reset and two settings bytes from
    // ButtonPrzeslij.
    Wire(4);
    Start();
    QCOMPARE(Control<QLabel>("LabelCzasBadania")->text(), QString("00:00"));
}

// When START disables itself the focus must not pass to NOWY, where a stray Space would
// reset the apparatus in the middle of a run; also when START is pressed while another
// window is the active one (a kiosk session without a window manager, a dialog that just
// closed), and the Space comes once the console is active again.
void TestRun::focusNeverFallsOnNowy_data()
{
    QTest::addColumn<bool>("active");
    QTest::newRow("window active") << true;
    QTest::newRow("another window active") << false;
}

void TestRun::focusNeverFallsOnNowy()
{
    QFETCH(bool, active);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->activateWindow();
    Control("ButtonStart")->setFocus();
    QWidget other;
    if (active) {
        // In the active window the key itself presses START, as the operator would.
        QTest::keyClick(Control("ButtonStart"), Qt::Key_Space);
    } else {
        other.show();
        other.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!FForm->isActiveWindow(), Patience);
        // An inactive window still remembers which of its widgets will have the focus when it
        // becomes active again; that must be START for this case to mean anything.
        QCOMPARE(FForm->focusWidget(), Control("ButtonStart"));
        // click() presses the button without touching the focus, so START disables itself while
        // its window is inactive.
        Control("ButtonStart")->click();
        other.close();
        FForm->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(FForm->isActiveWindow(), Patience);
    }
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});
    QVERIFY(FForm->focusWidget() != Control("NOWY"));
    // The Space goes to whatever widget now has the focus, and nothing may reach the wire because
    // of it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(Wire(1, 200), std::vector<std::uint8_t>{});
    QVERIFY(FForm->Session().RunAwaited());
    // NOWY stays reachable by the keyboard.
    for (int presses = 0; presses < 40 && !Control("NOWY")->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(Control("NOWY")->hasFocus());
}

void TestRun::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestRun::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    // A real keypad Enter comes with the keypad modifier, so the simulated one must carry it too.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->activateWindow();

    Control("ButtonPrzeslij")->setFocus();
    QTest::keyClick(Control("ButtonPrzeslij"), Qt::Key(key), modifiers);
    // The reset and two settings bytes prove that the key pressed the button.
    QCOMPARE(Wire(3).size(), std::size_t(3));

    // Enabled by hand, since no run has given a result here.
    Control("BtnWYN")->setEnabled(true);
    Control("BtnWYN")->setFocus();
    QTest::keyClick(Control("BtnWYN"), Qt::Key(key), modifiers);
    QVERIFY(!Control<QFrame>("PanelWYN")->isHidden());
}

// A held Return repeats: only its first press acts, or a held key would send the settings
// again and again.
void TestRun::heldEnterPressesOnce()
{
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->activateWindow();
    QPushButton* przeslij = Control("ButtonPrzeslij");
    przeslij->setFocus();
    QTest::keyPress(przeslij, Qt::Key_Return);
    for (int repeat = 0; repeat < 3; ++repeat) {
        // The last argument marks the event as an automatic repeat, which is how a held key
        // differs from one pressed again.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
        QApplication::sendEvent(przeslij, &repeated);
    }
    QTest::keyRelease(przeslij, Qt::Key_Return);
    // The first press accounts for these three bytes; a repeat that acted would leave more for the
    // next read.
    QCOMPARE(Wire(3).size(), std::size_t(3));
    QCOMPARE(Wire(1, 200), std::vector<std::uint8_t>{});
}

void TestRun::nowyAndClosingDuringTheAttention()
{
    // While the attention steps pump events the operator presses NOWY and closes the
    // window; the presentation still finishes.
    connect(FForm.get(), &TForm1::ResultsReceived, this, [this] {
        // The delay puts the clicks after the signal's handlers, into the steps that follow. The
        // form is the timer's context, so the timer is dropped if the form goes first.
        QTimer::singleShot(50, FForm.get(), [this] {
            Control("NOWY")->click();
            FForm->close();
        });
    });
    FForm->show();
    Start();
    Send(TestFrame());
    QTRY_VERIFY_WITH_TIMEOUT(Control("BtnWYN")->isEnabled(), Patience);
    // No catcher is set here, so the window must have closed without a question.
    QVERIFY(!FForm->isVisible());
    // NOWY enabled START, and the presentation that finished after it must not take that back.
    QVERIFY(Control("ButtonStart")->isEnabled());
    QCOMPARE(FShown->size(), 1);
}

void TestRun::gridCellPainting()
{
    Start();
    // The second record has no time, so row 2, whose pixels are looked at below, shows dashes.
    Send(TestFrame(2, {{1, 2}, {0xFF, 0xFF}}));
    QTRY_VERIFY_WITH_TIMEOUT(Control("BtnWYN")->isEnabled(), Patience);
    FForm->show();
    Control("BtnWYN")->click();
    const QImage image = Grid()->viewport()->grab().toImage();
    const QRect header = Grid()->CellRect(1, 0);
    const QRect data = Grid()->CellRect(1, 2);
    // Data cells on white, the header on the button face; texts centred.
    QCOMPARE(image.pixelColor(data.left() + 2, data.top() + 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(header.left() + 3, header.top() + 3), FForm->palette().color(QPalette::Button));
    bool navy = false, black = false;
    // Navy text has far more blue than red, while white and grey have about as much of both, so a
    // difference above 60 finds the text and passes over the background.
    for (int x = header.left(); x < header.right(); ++x)
        for (int y = header.top(); y < header.bottom(); ++y)
            navy |= image.pixelColor(x, y).blue() > image.pixelColor(x, y).red() + 60;
    for (int x = data.left(); x < data.right(); ++x)
        for (int y = data.top(); y < data.bottom(); ++y)
            black |= image.pixelColor(x, y).lightness() < 80;
    QVERIFY(navy);
    QVERIFY(black);
    // Nothing of the text within 4 pixels of the sides.
    for (int y = data.top(); y <= data.bottom(); ++y)
        for (int x : {data.left(), data.left() + 3, data.right() - 3, data.right()})
            QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
}

VELMORA_APP_TEST_MAIN(TestRun)
#include "tst_run.moc"
