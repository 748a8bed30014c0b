/*
 * Runs the progress and summary windows against a journal of five known runs and compares tables,
 * chart pixels, printed pages and saved files with values worked out from those runs. For each
 * test init deletes the old journal, records the runs and the norm, builds the main window and
 * then corrects the first run's subject code through it. The tests open the windows by the same
 * actions and buttons an operator uses, except the printing test, which builds its window directly
 * with replaced services. Most expected numbers follow from the reaction times in RecordRuns, so a
 * change there reaches nearly all the tests.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <tuple>

#include "AppTestMain.h"
#include "ChartDrawing.h"
#include "GroupStatistics.h"
#include "HistoryDialog.h"
#include "ImageBox.h"
#include "Journal.h"
#include "JournalNorms.h"
#include "ModalCatcher.h"
#include "NormChoices.h"
#include "Preferences.h"
#include "ProgressChartDrawing.h"
#include "ProgressWindow.h"
#include "RunWindow.h"
#include "SummaryWindow.h"
#include "TestPoppler.h"
#include "TestRuns.h"
#include "TestWorkbook.h"
#include "UnitForm.h"
#include "WindowJournal.h"
#include "WindowProgress.h"

// "Przebieg badanego" and "Zestawienie" through the window, on a real journal: opened
// from the history and a run window, across a corrected code, with the norm band, and
// printed and saved as an operator does.
class TestProgressWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void subjectsRunsFromTheHistoryAcrossACorrection();
    void runWindowShowsItsConfiguration();
    void progressPrintedAsVectorAndSaved();
    void summaryOfAPeriod();
    void excelThroughTheFileDialog();

private:
    // The journal's runs, made before the window opens: K-01 (corrected to K-001 once
    // the window is up), K-001 three times in two configurations, K-002.
    void RecordRuns();
    // Goes through the history dialog: selects the run and presses its button. Gives null when the
    // run cannot be selected or no window appears.
    TProgressWindow* OpenProgress(qint64 fromRun);
    // Services as the console gives them, but printing into pdf and saving into the
    // test's folder.
    TProgressServices Services(const QString& pdf);

    std::unique_ptr<QTemporaryDir> FFiles;
    std::unique_ptr<TForm1> FForm;
    // The runs' numbers in the order of recording: FRuns[0] is the corrected K-01 and FRuns[2] the
    // only run of programme 2.
    std::vector<qint64> FRuns;
};

namespace {

const TConfiguration Pr1{1, 49, 50};

QDateTime At(int month, int day)
{
    return QDateTime(QDate(2025, month, day), QTime(10, 0));
}

// The nine permission bits, or -1 when the file cannot be examined, which equals no real mode.
int Mode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

QStringList Column(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent by
// hand to act as the operator would.
void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

int Count(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

}  // namespace

void TestProgressWindows::init()
{
    FFiles = std::make_unique<QTemporaryDir>();
    // The journal lies at its default path, outside FFiles, and would carry over from the test
    // before. Files whose names merely begin with the journal's go too, so the runs are numbered
    // from 1 again.
    const QFileInfo journal(TJournal::DefaultPath());
    for (const QString& name : QDir(journal.absolutePath()).entryList({journal.fileName() + "*"}, QDir::Files))
        QFile::remove(QDir(journal.absolutePath()).filePath(name));
    RecordRuns();
    FForm = std::make_unique<TForm1>(QStringList{});
    QCoreApplication::processEvents();
    FForm->Journal().CorrectSubject(std::vector<qint64>{FRuns[0]}, "K-001", "literówka");
}

void TestProgressWindows::cleanup()
{
    FForm.reset();
}

void TestProgressWindows::RecordRuns()
{
    // Local to this function, so this journal object is gone before the main window opens the same
    // file.
    TJournal journal(TJournal::DefaultPath());
    // The station's norm set for PR 1, 49 stimuli, tempo 50, as "Normy…" keeps it: the
    // mean reaction time from 00,40 to 00,55 scores stens 4-7.
    TNormSet set{"Testowa", 0, {}};
    // Times in hundredths of a second, with no value for an open end. The ranges meet without a
    // gap (39 and 40, 47 and 48, 55 and 56), and a longer time scores a lower sten: a mean of 41
    // gives 6, a mean of 50 gives 4.
    const std::tuple<std::optional<long long>, std::optional<long long>, int> ranges[] = {
        {std::nullopt, 39, 8}, {40, 47, 6}, {48, 55, 4}, {56, std::nullopt, 2}};
    int line = 1;
    for (const auto& [from, to, sten] : ranges)
        set.Rows.push_back({++line, 1, 49, 50, TMeasure::SredniCzas, from, to, sten, std::nullopt});
    TJournalNorms(journal).Import({set}, "testowa.csv", {"stacja-1", "ola"});
    TNormChoices choices = TNormChoices::Load();
    choices.Choose(Pr1, {TNormChoice::TKind::Set, "Testowa"});
    QVERIFY(choices.Save());
    FRuns.clear();
    // These become runs 1 to 5. The means of runs 1, 2, 4 and 5 are 50, 48, 32 and 41 hundredths,
    // and -1 in run 3 is a missed stimulus. The lower-case k-001 counts as the same subject as
    // K-001. Run 4 is dated before run 3, so the order of recording is not the order of dates.
    for (const TestRunPlan& plan :
         {TestRunPlan().Subject("K-01").At(At(1, 10)).Times({40, 50, 60}),
          TestRunPlan().Subject("K-001").At(At(2, 10)).Times({45, 47, 52}),
          TestRunPlan().Subject("K-001").At(At(3, 10)).Settings(TestSettings(2, 73)).Times({70, -1, 80}),
          TestRunPlan().Subject("K-002").At(At(2, 11)).Operator("Łucja").Times({30, 31, 35}),
          TestRunPlan().Subject("k-001").At(At(4, 10)).Times({38, 41, 44})}) {
        TJournalRun run = TestRun(plan);
        journal.Record(run);
        FRuns.push_back(run.Run);
    }
}

TProgressWindow* TestProgressWindows::OpenProgress(qint64 fromRun)
{
    FForm->Journal().ActionHistoria->trigger();
    THistoryDialog* history = FForm->Journal().History();
    if (!history->SelectRun(fromRun))
        return nullptr;
    history->ButtonPrzebieg->click();
    return FForm->findChild<TProgressWindow*>("ProgressWindow");
}

void TestProgressWindows::subjectsRunsFromTheHistoryAcrossACorrection()
{
    TProgressWindow* window = OpenProgress(FRuns[1]);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Przebieg badanego K-001"));
    QCOMPARE(Items(window->SourceBox), QStringList{"dziennik tej stacji"});
    QCOMPARE(Items(window->ConfigurationBox),
             (QStringList{"wszystkie", "PR 1, 49 bodźców, tempo 50", "PR 2, 73 bodźce"}));
    // The newest run's configuration first: the corrected run is among its runs, the
    // other subject's is not.
    QCOMPARE(window->ConfigurationBox->currentIndex(), 1);
    // Column 2 holds the run numbers. Run 3 is left out for its configuration and run 4 for its
    // subject.
    QCOMPARE(Column(window->Table, 2), (QStringList{"1", "2", "5"}));
    QCOMPARE(window->Table->item(0, 6)->text(), QString("kod poprawiony (zapisany jako K-01)"));
    // Run 1 took 40, 50 and 60 hundredths, a mean of 50, shown as 00,50; run 5 took 38, 41 and 44,
    // a mean of 41.
    QCOMPARE(Column(window->Table, 4), (QStringList{"00,50", "00,48", "00,41"}));
    QCOMPARE(window->Table->horizontalHeaderItem(4)->text(), QString("Średni czas reakcji"));
    // The second number counts the subject's runs in all configurations, so it includes run 3.
    QCOMPARE(window->Shown->text(), QString("badań: 3 z 4"));

    // Three bars of the measure, the band of stens 4-7 shaded behind them.
    const QImage& chart = window->Chart->Picture();
    const TProgressChartGeometry& geometry = window->ChartGeometry();
    QCOMPARE(geometry.Bars.size(), std::size_t(3));
    QVERIFY(geometry.Band);
    // The ranges 40-47 (sten 6) and 48-55 (sten 4) join into one band from 40 to 55. Greater
    // values are drawn higher, so its top edge is the row of 55.
    QCOMPARE(geometry.Band->Top, geometry.Row(55));
    QVERIFY(window->Band->text().contains("Testowa, wersja 1"));
    const int bandRow = geometry.Row(50);
    QCOMPARE(chart.pixel(ChartWidth - 3, bandRow), ProgressBandColour.rgb());
    // At the same height as the band pixel above, yet red: the bar is painted over the shading.
    // The row of 20 below lies outside the band and stays white.
    QCOMPARE(chart.pixel(geometry.Bars[0].Left + 1, bandRow), qRgb(255, 0, 0));
    QCOMPARE(chart.pixel(ChartWidth - 3, geometry.Row(20)), qRgb(255, 255, 255));

    // Every configuration: the band is a configuration's, so there is none.
    Choose(window->ConfigurationBox, 0);
    QCOMPARE(Column(window->Table, 2), (QStringList{"1", "2", "3", "5"}));
    QVERIFY(!window->ChartGeometry().Band);
    QCOMPARE(Count(window->Chart->Picture(), ProgressBandColour.rgb()), 0);
    // A measure of counts: PR 2's run has its missed stimulus.
    Choose(window->MeasureBox, int(TMeasure::Pominiete));
    QCOMPARE(Column(window->Table, 4), (QStringList{"0", "0", "1", "0"}));
    // Four runs are listed but only run 3 has a count above zero, and a zero draws no bar.
    QCOMPARE(window->ChartGeometry().Bars.size(), std::size_t(1));

    // Another code typed: its runs.
    window->Code->setText(" k-002 ");
    // setText does not emit returnPressed, so Enter is imitated. The spaces are trimmed and the
    // case is ignored in the search, while the title keeps the code as typed.
    emit window->Code->returnPressed();
    QCOMPARE(window->windowTitle(), QString("Przebieg badanego k-002"));
    QCOMPARE(Column(window->Table, 2), QStringList{"4"});
    window->Code->setText("nikt");
    emit window->Code->returnPressed();
    QCOMPARE(window->Table->rowCount(), 0);
    QVERIFY(!window->ButtonExcel->isEnabled());
    QVERIFY(window->ChartGeometry().IsEmpty());
}

void TestProgressWindows::runWindowShowsItsConfiguration()
{
    FForm->Journal().ShowRecorded(FRuns[2]);
    auto* run = FForm->findChild<TRunWindow*>("RunWindow");
    QVERIFY(run);
    run->ButtonPrzebieg->click();
    auto* window = FForm->findChild<TProgressWindow*>("ProgressWindow");
    QVERIFY(window);
    // The newest run, number 5, is of programme 1, so this choice can only come from the run whose
    // window was used. The norm was chosen for Pr1 alone, hence no band here.
    QCOMPARE(window->ConfigurationBox->currentText(), QString("PR 2, 73 bodźce"));
    QCOMPARE(Column(window->Table, 2), QStringList{"3"});
    QVERIFY(window->Band->text().contains("nie ma normy"));
}

TProgressServices TestProgressWindows::Services(const QString& pdf)
{
    TWindowProgress* progress = FForm->Journal().Progress;
    // The order of these functions must follow the fields of TProgressServices. The sources are
    // the main window's real ones; the norm band is fixed, and saving and printing go straight to
    // files, so no dialog stops the test. The pdf path is captured by value because the functions
    // run after Services has returned.
    return {[progress] { return progress->Sources(); },
            [](const TConfiguration&, TMeasure) {
                return std::optional<TNormBand>(TNormBand{{40, 55}, "Testowa"});
            },
            [this](QWidget*, const QString&, const QString& name, const QStringList&,
                   const std::function<QByteArray(int)>& content) {
                QFile file(FFiles->filePath(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content(0));
            },
            [pdf](QWidget*, const QString&, const std::function<void(QPrinter&)>& print) {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                print(printer);
            }};
}

void TestProgressWindows::progressPrintedAsVectorAndSaved()
{
    const QString pdf = FFiles->filePath("przebieg.pdf");
    TProgressWindow window(Services(pdf), "K-001", 0, Pr1, nullptr);
    QCOMPARE(window.ShownRuns().size(), std::size_t(3));
    window.ButtonDrukuj->click();
    const QString info = Poppler("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    const QString text = Poppler("pdftotext", {"-layout", pdf, "-"});
    for (const QString& expected :
         QStringList{"Przebieg badanego K-001", "Testowa", "10.01.2025 10:00", "kod poprawiony", "00,41", "10.01.25"})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    // The chart is drawn, not pasted: the page has no picture in it.
    const QString images = Poppler("pdfimages", {"-list", pdf});
    // The listing of pdfimages starts with two heading lines, so two lines in all mean that no
    // image was found.
    QCOMPARE(images.split('\n', Qt::SkipEmptyParts).size(), 2);

    window.ButtonCsv->click();
    QFile csv(FFiles->filePath("przebieg-K-001.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // A heading, three runs and the empty piece after the last line end.
    QCOMPARE(lines.size(), qsizetype(5));
    QVERIFY(lines[0].startsWith("\xEF\xBB\xBFstation;run;recorded_at;subject;original_subject"));
    QVERIFY2(lines[1].startsWith("stacja-1;1;2025-01-10T10:00:00"), lines[1].constData());
    // The corrected code comes before the recorded one. The times 40, 50 and 60 give a mean and a
    // middle value of 0,50, a deviation of 0,10 as the root of (100 + 0 + 100) / 2, then the
    // longest 0,60 and the shortest 0,40.
    QVERIFY(lines[1].contains(";K-001;K-01;;;;ola;1;50;49;ok;;255;107;42;0,50;0,50;0,10;0,60;0,40;0;"));

    window.ButtonExcel->click();
    const QJsonArray book = ReadWorkbook(FFiles->filePath("przebieg-K-001.xlsx"));
    const QJsonArray rows = WorkbookSheet(book, "Przebieg");
    QCOMPARE(rows[0][1][1].toString(), QString("K-001"));
    QCOMPARE(rows[2][1][1].toString(), QString("PR 1, 49 bodźców, tempo 50"));
    // Seven rows come before the heading row and three runs after it, so index 8 used below is the
    // first run.
    QCOMPARE(rows.size(), qsizetype(7 + 1 + 3));
    QCOMPARE(rows[8][4][1].toString(), QString("K-01"));
}

void TestProgressWindows::summaryOfAPeriod()
{
    FForm->Journal().Progress->ActionZestawienie->trigger();
    TSummaryWindow* window = FForm->Journal().Progress->Summary();
    QVERIFY(window && window->isVisible());
    QCOMPARE(Items(window->StationBox), (QStringList{"wszystkie", "stacja-1"}));
    // February holds runs 2 and 4, which belong to different subjects: the summary counts runs and
    // not one person's progress.
    window->From->setDate(QDate(2025, 2, 1));
    window->To->setDate(QDate(2025, 2, 28));
    window->ButtonZestaw->click();
    QCOMPARE(window->Shown->text(), QString("Badań: 2."));
    const int mean = int(TMeasure::SredniCzas);
    // Runs 2 and 4: means 00,48 and 00,32.
    const std::vector<std::optional<long long>> means{48, 32};
    const TGroupStatistics expected = ComputeGroupStatistics(means);
    QCOMPARE(window->Table->item(mean, 1)->text(), QString("2"));
    QCOMPARE(window->Table->item(mean, 3)->text(), QString("00,40"));
    // The means 48 and 32 lie 8 on either side of 40, so the deviation is the root of (64 + 64) /
    // 1, about 11.3, shown as 00,11.
    QCOMPARE(window->Table->item(mean, 4)->text(), QString("00,11"));
    QCOMPARE(*expected.StdDev, std::sqrt(128.0));
    QCOMPARE(window->Table->item(mean, 8)->text(), QString("00,32"));
    QCOMPARE(window->Table->item(int(TMeasure::Bledy), 3)->text(), QString("107,00"));
    QCOMPARE(window->Table->item(mean, 20)->text(), QString("2"));  // no sten: no scoring

    // A programme's runs of every period; an operator's, whatever the case.
    window->Period->setChecked(false);
    // Index 0 stands for all programmes, so index 2 is programme 2, which only run 3 used. It
    // takes no tempo, hence the disabled box.
    window->ProgrammeBox->setCurrentIndex(2);
    QVERIFY(!window->TempoBox->isEnabled());
    window->ButtonZestaw->click();
    QCOMPARE(window->Shown->text(), QString("Badań: 1."));
    QCOMPARE(window->Filter().Programme, std::optional<int>(2));
    window->ProgrammeBox->setCurrentIndex(0);
    // Recorded as Łucja: the comparison has to fold letters outside ASCII too. The new filter
    // counts only after the button is pressed again.
    window->OperatorEdit->setText("ŁUCJA");
    window->ButtonZestaw->click();
    QCOMPARE(window->Shown->text(), QString("Badań: 1."));
    window->OperatorEdit->setText("nikt");
    window->ButtonZestaw->click();
    QCOMPARE(window->Shown->text(), QString("Badań: 0."));
    QVERIFY(!window->ButtonExcel->isEnabled());
    QCOMPARE(window->Table->item(mean, 3)->text(), QString());
}

void TestProgressWindows::excelThroughTheFileDialog()
{
    // The dialog opens in the folder saved to last, with the name the console suggests,
    // and is accepted as it is: what an operator who only presses Enter gets.
    QSettings(PreferencesPath(), QSettings::IniFormat).setValue("Folder zapisu", FFiles->path());
    // The catcher is set before the click, which returns only when the dialog has closed. A dialog
    // of another kind is closed and leaves the name empty, so the test fails at the comparison and
    // does not hang.
    const auto saveThroughTheDialog = [](QPushButton* button) {
        QString chosen;
        WhenModalAppears([&](QWidget* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                chosen = files->selectedFiles().value(0);
                // QFileDialog keeps accept protected, but as a slot it can be called by name.
                QMetaObject::invokeMethod(files, "accept");
            } else {
                dialog->close();
            }
        });
        button->click();
        return chosen;
    };
    FForm->Journal().ActionHistoria->trigger();
    THistoryDialog* history = FForm->Journal().History();
    QVERIFY(history->SelectRun(FRuns[1]));
    const QString one = saveThroughTheDialog(history->ButtonZapiszExcel);
    QCOMPARE(one, FFiles->filePath("wynik-stacja-1-2-K-001.xlsx"));
    // Results of named subjects: only the file's owner may read or write it.
    QCOMPARE(Mode(one), 0600);
    QCOMPARE(WorkbookSheetNames(ReadWorkbook(one)), (QStringList{"Wynik", "Bodźce"}));

    history->Table->selectAll();
    const QString all = saveThroughTheDialog(history->ButtonZapiszExcel);
    // Several selected runs go into one workbook named after their number, with a heading and one
    // row a run, where a single run got a sheet of its own with its stimuli.
    QCOMPARE(all, FFiles->filePath("wyniki-5-badan.xlsx"));
    const QJsonArray rows = WorkbookSheet(ReadWorkbook(all), "Wyniki");
    QCOMPARE(rows.size(), qsizetype(1 + 5));

    FForm->Journal().Progress->ActionZestawienie->trigger();
    TSummaryWindow* summary = FForm->Journal().Progress->Summary();
    // With the period off all five runs are taken, which the sheet "Badania" shows as five rows
    // under a heading.
    summary->Period->setChecked(false);
    summary->ButtonZestaw->click();
    const QString book = saveThroughTheDialog(summary->ButtonExcel);
    QCOMPARE(book, FFiles->filePath("zestawienie.xlsx"));
    QCOMPARE(Mode(book), 0600);
    const QJsonArray sheets = ReadWorkbook(book);
    QCOMPARE(WorkbookSheetNames(sheets), (QStringList{"Zestawienie", "Badania"}));
    QCOMPARE(WorkbookSheet(sheets, "Badania").size(), qsizetype(1 + 5));
}

VELMORA_APP_TEST_MAIN(TestProgressWindows)
#include "tst_progresswindows.moc"
