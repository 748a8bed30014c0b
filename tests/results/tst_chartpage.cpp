#include <QTest>
#include <memory>

#include "AppTestMain.h"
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
    void Press(TBitBtn* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QStringList Column(int col) const;

    std::unique_ptr<TForm1> FForm;
    QStringList FReports;
};

void TestChartPage::init()
{
    qputenv("VELMORA_PORTS", "");
    FReports.clear();
    TApplication::SetErrorReporter([this](const QString& message) { FReports << message; });
    FForm = std::make_unique<TForm1>(QStringList{"test"});
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->BtnWYN->click();
}

void TestChartPage::cleanup()
{
    FForm.reset();
    TApplication::SetErrorReporter(nullptr);
}

QStringList TestChartPage::Column(int col) const
{
    QStringList texts;
    for (int row = 1; row < FForm->StringGridWYN->RowCount(); ++row)
        texts << FForm->StringGridWYN->Cell(col, row);
    return texts;
}

void TestChartPage::demonstrationFillsTableAndLabels()
{
    FForm->LabelBledy2->setText("7");
    Press(FForm->BitBtn_Los98);
    QCOMPARE(FForm->StringGridWYN->RowCount(), 99);
    Press(FForm->BitBtn_Los73);
    QCOMPARE(FForm->StringGridWYN->RowCount(), 74);
    QCOMPARE(Column(0).first(), QString("1"));
    QCOMPARE(Column(0).last(), QString("73"));

    int largest = 0, smallest = 1 << 30, sum = 0;
    for (const QString& text : Column(1)) {
        const int value = ReadTimeText(text.toStdString());
        QVERIFY2(value >= 1 && value <= 399 && value % 100 != 0, qPrintable(text));
        largest = std::max(largest, value);
        smallest = std::min(smallest, value);
        sum += value;
    }
    QCOMPARE(FForm->LabelMaxCzas->text(), QString::fromStdString(FormatTime(largest)));
    QCOMPARE(FForm->LabelMinCzas->text(), QString::fromStdString(FormatTime(smallest)));
    QCOMPARE(FForm->LabelSredCzas->text(), QString::fromStdString(FormatTime(sum / 73)));
    // Nothing else changes.
    QCOMPARE(FForm->LabelBledy2->text(), QString("7"));
    QVERIFY(!FForm->PanelWYN->isHidden());
    QVERIFY(FForm->BtnWYK->isEnabled());
}

void TestChartPage::demonstrationChart()
{
    Press(FForm->BitBtn_Los49);
    FForm->BtnWYK->click();
    QVERIFY(FReports.isEmpty());
    QVERIFY(!FForm->PanelWYK->isHidden());
    QVERIFY(FForm->PanelWYN->isHidden());
    const QImage& chart = FForm->ImageWykres->Picture();
    QCOMPARE(chart.size(), QSize(569, 363));
    QCOMPARE(chart.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(chart.pixelColor(40, 362), QColor(Qt::red));  // the first bar stands on the bottom edge

    // What the page shows is the image, unscaled.
    const QImage shown = FForm->ImageWykres->grab().toImage();
    QCOMPARE(shown.pixelColor(40, 362), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(35, 200), QColor(Qt::black));  // the axis
}

void TestChartPage::chartFailures_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("backgroundOnly");
    QTest::newRow("a cell that is no time") << "0x,10" << "01,00" << "'0x' is not a valid integer value" << false;
    QTest::newRow("mean before any result") << "01,00" << "0" << "'' is not a valid integer value" << true;
}

void TestChartPage::chartFailures()
{
    QFETCH(QString, cell);
    QFETCH(QString, mean);
    QFETCH(QString, message);
    QFETCH(bool, backgroundOnly);

    Press(FForm->BitBtn_Los49);
    FForm->BtnWYK->click();
    const QImage before = FForm->ImageWykres->Picture();

    FForm->BtnWYN->click();
    for (int row = 1; row < FForm->StringGridWYN->RowCount(); ++row)
        FForm->StringGridWYN->SetCell(1, row, cell);
    FForm->LabelSredCzas->setText(mean);
    QTest::mouseClick(FForm->BtnWYK, Qt::LeftButton);

    QCOMPARE(FReports, QStringList{message});
    QVERIFY(!FForm->PanelWYK->isHidden());
    const QImage& after = FForm->ImageWykres->Picture();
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
    Press(FForm->BitBtn_Los49);
    FForm->StringGridWYN->SetCell(1, 1, "-----");
    FForm->StringGridWYN->SetCell(1, 3, "-----");
    FForm->LabelSredCzas->setText("--,--");
    QTest::mouseClick(FForm->BtnWYK, Qt::LeftButton);

    QCOMPARE(FReports, QStringList{});
    const QImage& chart = FForm->ImageWykres->Picture();
    QCOMPARE(chart.pixelColor(40, 361), QColor(Qt::white));  // slot 1 empty
    QCOMPARE(chart.pixelColor(51, 361), QColor(Qt::red));
    QCOMPARE(chart.pixelColor(62, 361), QColor(Qt::white));  // slot 3 empty
    for (int y = 1; y < 362; ++y)
        QVERIFY(chart.pixelColor(300, y) != QColor(Qt::blue));
}

VELMORA_APP_TEST_MAIN(TestChartPage)
#include "tst_chartpage.moc"
