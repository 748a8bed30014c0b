#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <thread>

#include "AppTestMain.h"
#include "ReadCom.h"
#include "Seriall_Unit.h"
#include "TestFrame.h"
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
    void strayByteFirst();
    void nowyBeforeAnyByte();
    void nowyMidFrame();
    void startWithoutAnOpenPort();
    void shorterResultAfterLonger();
    void hangUpMidFrame();
    void portPickedDuringARun();
    void closingTheWindowDuringARun();
    void nowyAndClosingDuringTheAttention();
    void gridCellPainting();

private:
    void Start();
    std::vector<std::uint8_t> Wire(std::size_t count, int timeoutMs = 2000) { return (*FPorts)["COM1"].Read(count, timeoutMs); }
    void Send(const std::vector<std::uint8_t>& bytes, const QString& port = "COM1") { QVERIFY((*FPorts)[port].Write(bytes)); }
    bool ReaderEnded() const { return FForm->FReader && FForm->FReader->Wait(2000); }
    QStringList Column(int col) const;
    QStringList ShownSummary() const;

    std::unique_ptr<TestPorts> FPorts;
    std::unique_ptr<TForm1> FForm;
    std::unique_ptr<QSignalSpy> FShown;
};

void TestRun::init()
{
    FPorts = std::make_unique<TestPorts>();
    FPorts->Set({"COM1", "COM2"});
    TestPorts::WriteSettings("COM1\r\n");
    FForm = std::make_unique<TForm1>(QStringList{});
    FShown = std::make_unique<QSignalSpy>(FForm.get(), &TForm1::ResultsReceived);
}

void TestRun::cleanup()
{
    FShown.reset();
    FForm.reset();
    FPorts.reset();
}

void TestRun::Start()
{
    FForm->ButtonStart->click();
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});
}

QStringList TestRun::Column(int col) const
{
    QStringList texts;
    for (int row = 1; row < FForm->StringGridWYN->RowCount(); ++row)
        texts << FForm->StringGridWYN->Cell(col, row);
    return texts;
}

QStringList TestRun::ShownSummary() const
{
    QStringList shown;
    for (QLabel* label : {FForm->LabelCzasL, FForm->LabelBledyL, FForm->LabelPoprawnL, FForm->LabelCzas,
                          FForm->LabelBledy, FForm->LabelPoprawn})
        if (!label->isHidden())
            shown << label->objectName();
    return shown;
}

void TestRun::programmeRestrictions()
{
    const auto enabled = [this] {
        QList<bool> state;
        for (QWidget* button : {FForm->RB_TEMP30, FForm->RB_TEMP90, FForm->RBLosStaly, FForm->RBLosLos,
                                FForm->RB_BODZ49, FForm->RB_BODZ98, FForm->RBPrawa, FForm->RBLewa})
            state << button->isEnabled();
        return state;
    };
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true, true, true}));
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    QTest::mouseClick(FForm->RB_PR2, Qt::LeftButton, {}, QPoint(5, 8));
    QCOMPARE(enabled(), (QList<bool>{false, false, true, true, true, true, true, true}));
    FForm->RB_PR3->setFocus();
    QTest::keyClick(FForm->RB_PR3, Qt::Key_Space);
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, false, false, true, true}));
    QTest::keyClick(FForm->RB_PR3, Qt::Key_Up);  // the keyboard moves the choice to PR 2
    QVERIFY(FForm->RB_PR2->isChecked());
    QCOMPARE(enabled(), (QList<bool>{false, false, true, true, true, true, true, true}));
    FForm->RB_PR1->setChecked(true);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true, true, true, true}));
}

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

    if (programme != 1) {
        FForm->RB_TEMP90->setChecked(true);
        FForm->RBLewa->setChecked(true);
        FForm->RBLosLos->setChecked(true);
        FForm->RB_BODZ98->setChecked(true);
    }
    (programme == 2 ? FForm->RB_PR2 : programme == 3 ? FForm->RB_PR3 : FForm->RB_PR1)->setChecked(true);

    FForm->BtnWYN->setEnabled(true);
    FForm->BtnWYN->click();  // the chart button is now enabled
    FForm->ButtonPrzeslij->click();
    QCOMPARE(Wire(3), (std::vector<std::uint8_t>{CMD_RESET, std::uint8_t(settings[0]), std::uint8_t(settings[1])}));
    QVERIFY(!FForm->BtnWYN->isEnabled());
    QVERIFY(!FForm->BtnWYK->isEnabled());
    QCOMPARE(ShownSummary(), QStringList{});
    QVERIFY(FForm->ButtonStart->isEnabled());

    Start();
    QVERIFY(!FForm->ButtonPrzeslij->isEnabled());
    QVERIFY(!FForm->ButtonStart->isEnabled());
    QVERIFY(FForm->NOWY->isEnabled());
    QVERIFY(!FForm->GroupBoxPRG->isEnabled());
    QVERIFY(FForm->Timer1->isActive());

    auto frame = TestFrame(4, {{0, 45}, {1, 150}, {0xFF, 5}, {5, 0xFF}});
    frame[318] = 0xFF;  // shortest not reported
    frame[319] = 0xFF;
    frame[321] = 0xFF;  // a single 0xFF is a number
    frame[322] = 3;
    Send(frame);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->BtnWYN->isEnabled(), 5000);

    QCOMPARE(FShown->size(), 1);
    QCOMPARE(Column(0), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(Column(1), (QStringList{"00,45", "01,150", "-----", "-----"}));
    QCOMPARE(FForm->LabelMaxCzas->text(), QString("01,02"));
    QCOMPARE(FForm->LabelMinCzas->text(), QString("--,--"));
    QCOMPARE(FForm->LabelSredCzas->text(), QString("255,03"));
    QCOMPARE(FForm->LabelBledy2->text(), QString("107"));
    QCOMPARE(FForm->LabelBledy->text(), QString("107"));
    QCOMPARE(FForm->LabelPoprawn->text(), QString("42"));
    QCOMPARE(FForm->LabelCzas->text(), QString("255"));
    QCOMPARE(ShownSummary(), summary);
    QVERIFY(!FForm->Timer1->isActive());
    QVERIFY(FForm->GroupBoxPRG->isEnabled());
    QVERIFY(!FForm->ButtonStart->isEnabled());
    QVERIFY(!FForm->PanelWYN->isHidden());  // results do not switch pages
    QVERIFY(ReaderEnded());

    FForm->NOWY->click();
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_RESET});
    QVERIFY(FForm->ButtonStart->isEnabled());
    QVERIFY(!FForm->BtnWYN->isEnabled());
    QCOMPARE(FShown->size(), 1);
}

void TestRun::frameInManyChunks()
{
    Start();
    const auto frame = TestFrame();
    for (std::size_t at = 0; at < frame.size(); at += 7) {
        Send({frame.begin() + std::ptrdiff_t(at), frame.begin() + std::ptrdiff_t(std::min(at + 7, frame.size()))});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 1, 5000);
    QCOMPARE(qvariant_cast<TTestResults>(FShown->at(0).at(0)), *DecodeFrame(frame));
}

void TestRun::strayByteFirst()
{
    Start();
    auto stream = TestFrame();
    stream.insert(stream.begin(), 0x00);
    Send(stream);
    QTest::qWait(200);
    QCOMPARE(FShown->size(), 0);
    QVERIFY(FForm->LabelODP1->isVisible() || FForm->Timer1->isActive());
    FForm->NOWY->click();
    QVERIFY(ReaderEnded());
    QCOMPARE(FShown->size(), 0);
}

void TestRun::nowyBeforeAnyByte()
{
    Start();
    FForm->NOWY->click();
    QVERIFY(FForm->LabelODP1->isHidden());
    QVERIFY(ReaderEnded());
    Send(TestFrame());
    QTest::qWait(100);
    QCOMPARE(FShown->size(), 0);
}

void TestRun::nowyMidFrame()
{
    Start();
    const auto frame = TestFrame();
    Send({frame.begin(), frame.begin() + 100});
    FForm->NOWY->click();
    QVERIFY(ReaderEnded());
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_RESET});
    Send({frame.begin() + 100, frame.end()});
    QTest::qWait(100);
    QCOMPARE(FShown->size(), 0);
}

void TestRun::startWithoutAnOpenPort()
{
    FForm.reset();
    QFile::remove(SettingsFilePath());
    qputenv("VELMORA_PORTS", "");
    FForm = std::make_unique<TForm1>(QStringList{});
    QVERIFY(FForm->ButtonStart->isEnabled());  // no port was ever tried
    FForm->ButtonStart->click();
    QTest::qWait(50);
    QVERIFY(!FForm->FReader->IsFinished());
    FForm->NOWY->click();
    QVERIFY(ReaderEnded());
}

void TestRun::shorterResultAfterLonger()
{
    std::vector<TestFrameRecord> many(98, {0, 50});
    Start();
    Send(TestFrame(98, many));
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 1, 5000);
    QCOMPARE(FForm->StringGridWYN->RowCount(), 99);

    FForm->NOWY->click();
    Wire(1);
    Start();
    Send(TestFrame(0, {}));
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 2, 5000);
    QCOMPARE(FForm->StringGridWYN->RowCount(), 1);
    QCOMPARE(FForm->StringGridWYN->Cell(1, 0), QString("CZAS [SEK,SET]"));
}

void TestRun::hangUpMidFrame()
{
    Start();
    const auto frame = TestFrame();
    Send({frame.begin(), frame.begin() + 200});
    QTest::qWait(50);
    (*FPorts)["COM1"].CloseMaster();
    QVERIFY(ReaderEnded());
    QCOMPARE(FShown->size(), 0);
    QVERIFY(FForm->Timer1->isActive());  // still waiting until NOWY
    FForm->NOWY->click();
    QVERIFY(!FForm->Timer1->isActive());
}

void TestRun::portPickedDuringARun()
{
    Start();
    FForm->Item1->actions().at(1)->trigger();  // COM2
    QVERIFY(FForm->ButtonStart->isEnabled());
    QVERIFY(!FForm->FReader->IsFinished());
    // The wait goes on on the new port.
    Send(TestFrame(), "COM2");
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 1, 5000);

    // START again while... a second run on COM2; the old reader has ended.
    FForm->NOWY->click();
    FForm->ButtonStart->click();
    QCOMPARE((*FPorts)["COM2"].Read(2), (std::vector<std::uint8_t>{CMD_RESET, CMD_START}));
    FForm->Item1->actions().at(0)->trigger();  // back to COM1 during the run
    FForm->ButtonStart->click();               // enabled again: the running reader is replaced
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});
    Send(TestFrame());
    QTRY_COMPARE_WITH_TIMEOUT(FShown->size(), 2, 5000);
    QTest::qWait(100);
    QCOMPARE(FShown->size(), 2);
}

void TestRun::closingTheWindowDuringARun()
{
    Start();
    const auto frame = TestFrame();
    Send({frame.begin(), frame.begin() + 50});
    FForm.reset();  // stops and joins the reader before the link goes
    QCOMPARE(TestPorts::ReadSettings(), QByteArray("COM1\r\n"));
}

void TestRun::nowyAndClosingDuringTheAttention()
{
    // While the attention steps pump events the operator presses NOWY and closes the
    // window; the presentation still finishes.
    connect(FForm.get(), &TForm1::ResultsReceived, this, [this] {
        QTimer::singleShot(50, FForm.get(), [this] {
            FForm->NOWY->click();
            FForm->close();
        });
    });
    FForm->show();
    Start();
    Send(TestFrame());
    QTRY_VERIFY_WITH_TIMEOUT(FForm->BtnWYN->isEnabled(), 5000);
    QVERIFY(!FForm->isVisible());
    QVERIFY(FForm->ButtonStart->isEnabled());
    QCOMPARE(FShown->size(), 1);
}

void TestRun::gridCellPainting()
{
    Start();
    Send(TestFrame(2, {{1, 2}, {0xFF, 0xFF}}));
    QTRY_VERIFY_WITH_TIMEOUT(FForm->BtnWYN->isEnabled(), 5000);
    FForm->show();
    FForm->BtnWYN->click();
    const QImage image = FForm->StringGridWYN->viewport()->grab().toImage();
    const QRect header = FForm->StringGridWYN->CellRect(1, 0);
    const QRect data = FForm->StringGridWYN->CellRect(1, 2);
    // Data cells on white, the header on the button face; texts centred.
    QCOMPARE(image.pixelColor(data.left() + 2, data.top() + 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(header.left() + 3, header.top() + 3), FForm->palette().color(QPalette::Button));
    bool navy = false, black = false;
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
