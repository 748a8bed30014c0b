/*
 * Drives the window's buttons and checks the table, the labels and the picture that result. A new
 * form is built before each test and application errors are collected in FReports, so a drawing
 * that fails shows up as a message there. The chart tests fill the table with a demonstration
 * button, may alter it through ChangeShownTable, then use BtnWYK, which draws the chart and swaps
 * PanelWYN for PanelWYK. The pixels they probe follow from the 569 by 363 image and the bar layout
 * for 49 stimuli.
 */
#include <QTest>
#include <functional>
#include <memory>

#include "AppTestMain.h"
#include "FormControl.h"
#include "Session.h"
#include "TimeText.h"
#include "UnitForm.h"

// The chart and the demonstration data as the operator reaches them through the window.
class TestChartPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void demonstrationFillsTableAndLabels();
    void demonstrationChart();
    void chartFailures_data();
    void chartFailures();
    void realRunWithMissedStimuli();

private:
    template <class T = QPushButton>
    T* Control(const char* name) const { return FormControl<T>(*FForm, name); }
    TStringGrid* Grid() const { return Control<TStringGrid>("StringGridWYN"); }
    TImage* Chart() const { return Control<TImage>("ImageWykres"); }
    void Press(const char* button) { QTest::mouseClick(Control<TBitBtn>(button), Qt::LeftButton); }
    // The chart is drawn from the table the session shows, never read back from the
    // widgets: the tables charted below are made there.
    void ChangeShownTable(const std::function<void(TShownTable&)>& change);
    QStringList Column(int col) const;

    std::unique_ptr<TForm1> FForm;
    QStringList FReports;
};

void TestChartPage::init()
{
    qputenv("VELMORA_PORTS", "");
    // One test object serves all tests and data rows, so messages of the previous one must go.
    FReports.clear();
    TApplication::SetErrorReporter([this](const QString& message) { FReports << message; });
    FForm = std::make_unique<TForm1>(QStringList{"test"});
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    Control("BtnWYN")->click();
}

void TestChartPage::cleanup()
{
    // The form goes first, while the reporter is still set; the reporter captures this and must
    // not outlive the test object.
    FForm.reset();
    TApplication::SetErrorReporter(nullptr);
}

void TestChartPage::ChangeShownTable(const std::function<void(TShownTable&)>& change)
{
    // A copy: the change reaches the session only when ShowDemonstration takes the table back.
    TShownTable table = FForm->Session().Table();
    change(table);
    FForm->Session().ShowDemonstration(table);
}

QStringList TestChartPage::Column(int col) const
{
    QStringList texts;
    // Row 0 is the heading, which is why 98 stimuli give a RowCount of 99.
    for (int row = 1; row < Grid()->RowCount(); ++row)
        texts << Grid()->Cell(col, row);
    return texts;
}

void TestChartPage::demonstrationFillsTableAndLabels()
{
    Control<QLabel>("LabelBledy2")->setText("7");
    // The larger set comes first, so that rows left over from it would show after the switch to
    // 73.
    Press("BitBtn_Los98");
    QCOMPARE(Grid()->RowCount(), 99);
    Press("BitBtn_Los73");
    QCOMPARE(Grid()->RowCount(), 74);
    QCOMPARE(Column(0).first(), QString("1"));
    QCOMPARE(Column(0).last(), QString("73"));

    int largest = 0, smallest = 1 << 30, sum = 0;
    for (const QString& text : Column(1)) {
        const int value = ReadTimeText(text.toStdString());
        // Whole seconds are refused too: 199 and 201 pass, 200 does not.
        QVERIFY2(value >= 1 && value <= 399 && value % 100 != 0, qPrintable(text));
        largest = std::max(largest, value);
        smallest = std::min(smallest, value);
        sum += value;
    }
    QCOMPARE(Control<QLabel>("LabelMaxCzas")->text(), QString::fromStdString(FormatTime(largest)));
    QCOMPARE(Control<QLabel>("LabelMinCzas")->text(), QString::fromStdString(FormatTime(smallest)));
    // Integer division drops the remainder: a sum of 14700 over 73 stimuli gives 201.
    QCOMPARE(Control<QLabel>("LabelSredCzas")->text(), QString::fromStdString(FormatTime(sum / 73)));
    // Nothing else changes.
    QCOMPARE(Control<QLabel>("LabelBledy2")->text(), QString("7"));
    QVERIFY(!Control<QFrame>("PanelWYN")->isHidden());
    QVERIFY(Control("BtnWYK")->isEnabled());
}

void TestChartPage::demonstrationChart()
{
    Press("BitBtn_Los49");
    Control("BtnWYK")->click();
    QVERIFY(FReports.isEmpty());
    QVERIFY(!Control<QFrame>("PanelWYK")->isHidden());
    QVERIFY(Control<QFrame>("PanelWYN")->isHidden());
    const QImage& chart = Chart()->Picture();
    QCOMPARE(chart.size(), QSize(569, 363));
    QCOMPARE(chart.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(chart.pixelColor(40, 362), QColor(Qt::red));  // the first bar stands on the bottom edge

    // What the page shows is the image, unscaled.
    const QImage shown = Chart()->grab().toImage();
    QCOMPARE(shown.pixelColor(40, 362), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(35, 200), QColor(Qt::black));  // the axis
}

void TestChartPage::chartFailures_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("backgroundOnly");
    // A bad cell stops the drawing before the image is touched, so the earlier chart stays; a bad
    // mean stops it only after the background is laid down.
    QTest::newRow("a cell that is no time") << "0x,10" << "01,00" << "'0x' is not a valid integer value" << false;
    QTest::newRow("mean before any result") << "01,00" << "0" << "'' is not a valid integer value" << true;
}

void TestChartPage::chartFailures()
{
    QFETCH(QString, cell);
    QFETCH(QString, mean);
    QFETCH(QString, message);
    QFETCH(bool, backgroundOnly);

    Press("BitBtn_Los49");
    Control("BtnWYK")->click();
    // Held by value, so that the second drawing cannot alter the picture it is compared with.
    const QImage before = Chart()->Picture();

    Control("BtnWYN")->click();
    // Every time gets the same text, so in the row with valid cells only the mean can fail.
    ChangeShownTable([&](TShownTable& table) {
        for (QString& time : table.Times)
            time = cell;
        table.Mean = mean;
    });
    QTest::mouseClick(Control("BtnWYK"), Qt::LeftButton);

    QCOMPARE(FReports, QStringList{message});
    // The page changes even when the drawing fails.
    QVERIFY(!Control<QFrame>("PanelWYK")->isHidden());
    const QImage& after = Chart()->Picture();
    if (!backgroundOnly) {
        QCOMPARE(after, before);
        return;
    }
    // A white field in its black frame, nothing more.
    QCOMPARE(after.pixelColor(0, 100), QColor(Qt::black));
    QCOMPARE(after.pixelColor(568, 362), QColor(Qt::black));
    for (int x = 1; x < 568; x += 7)
        for (int y = 1; y < 362; y += 5)
            QCOMPARE(after.pixelColor(x, y), QColor(Qt::white));
}

// Every ordinary run has stimuli without an answer and may lack a mean: it charts with
// gaps, without an error.
void TestChartPage::realRunWithMissedStimuli()
{
    Press("BitBtn_Los49");
    ChangeShownTable([](TShownTable& table) {
        table.Times[0] = "-----";
        // The demonstration's times are random; a slot's bar is only certain at a set time.
        table.Times[1] = "02,00";
        table.Times[2] = "-----";
        table.Mean = "--,--";
    });
    QTest::mouseClick(Control("BtnWYK"), Qt::LeftButton);

    QCOMPARE(FReports, QStringList{});
    // With 49 slots a bar is 9 pixels wide and the gap 2, so the first three slots start at x =
    // 40, 51 and 62. Row 361 is probed because the frame blackens row 362 wherever no bar covers
    // it.
    const QImage& chart = Chart()->Picture();
    QCOMPARE(chart.pixelColor(40, 361), QColor(Qt::white));  // slot 1 empty
    QCOMPARE(chart.pixelColor(51, 361), QColor(Qt::red));
    QCOMPARE(chart.pixelColor(62, 361), QColor(Qt::white));  // slot 3 empty
    // Blue is the colour of the mean line, which would run from x = 38 to the right edge and so
    // through column 300.
    for (int y = 1; y < 362; ++y)
        QVERIFY(chart.pixelColor(300, y) != QColor(Qt::blue));
}

VELMORA_APP_TEST_MAIN(TestChartPage)
#include "tst_chartpage.moc"
