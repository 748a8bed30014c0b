/*
 * Drives the main window through norm import, scoring and validity thresholds, with result frames
 * handed straight to the session instead of coming from an apparatus. A test first puts norms or
 * choices in place, then passes a frame through Receive, which records the run at once, and waits
 * for the scoring, which arrives later through the event loop. What was scored is read back from
 * the run window, the history, the CSV and the journal. The tests share the journal and
 * preferences files on disk, so both are removed before each window is built. Modal boxes are
 * answered by handlers set up before the call that opens them.
 */
#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <memory>

#include "AppTestMain.h"
#include "HistoryDialog.h"
#include "HistoryModel.h"
#include "Journal.h"
#include "JournalNorms.h"
#include "JournalScorings.h"
#include "LabStrataEdit.h"
#include "NormImport.h"
#include "ModalCatcher.h"
#include "NormsDialog.h"
#include "PeriodEdit.h"
#include "Preferences.h"
#include "ReassessDialog.h"
#include "ResultsCsv.h"
#include "RunAssessment.h"
#include "RunWindow.h"
#include "Session.h"
#include "SubjectField.h"
#include "TestFrame.h"
#include "TestPatience.h"
#include "ThresholdsDialog.h"
#include "UnitForm.h"
#include "ValiditySettings.h"
#include "WindowAssessment.h"
#include "WindowJournal.h"
#include "WindowThresholds.h"

// Norms and scores through the window: "Normy…" importing a norm file and choosing the
// station's norms, every run scored once recorded, what the run window, the history and
// the exports show of it, a scoring that fails told, and "Oceń ponownie…".
class TestAssessment : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts with an empty journal and no preferences.
    void init();
    void cleanup();

    void normsDialogImportsAndAsksBeforeAVersion();
    void fileWithErrorsImportsNothing();
    void choicesAreKept();
    void runIsScoredOnceRecorded_data();
    void runIsScoredOnceRecorded();
    void failedScoringIsToldAndTheRunKept();
    void scoredAgainFromTheRunWindow();
    void normsOfGroupsScoreEachSubjectInTheirBand();
    void laboratoryNormsOfAStratum();
    void templateOfANormFileImports();
    void thresholdsOfTheStation();

private:
    // Tests that need the dialog after it was saved and closed call this again.
    TNormsDialog* OpenNorms();
    // A PR 1 run (49 stimuli, tempo 30) of the subject, received and recorded.
    TJournalRun Receive(const QString& subject, int mean, int correct,
                        const TTestSettings& settings = {1, 30, THand::Right, TLayout::Fixed, 49},
                        const TSubjectFacts& facts = {});
    // The same, with the subject's facts, once its scoring is there.
    TJournalRun Scored(const QString& subject, int mean, int correct, const TSubjectFacts& facts);
    // The texts of the assessment messages that exist at the moment as children of the window, so
    // a test can wait for the count to grow or check that it stays.
    QStringList Told() const;

    // Held by pointer so that a test can replace the window in the middle, as
    // thresholdsOfTheStation does to imitate a restart of the station.
    std::unique_ptr<TForm1> FForm;
};

namespace {

QString Excel()
{
    // QFINDTESTDATA gives an empty string when the file cannot be found, and the import in the
    // test then fails.
    return QFINDTESTDATA("../assessment/data/normy-excel-windows-1250.csv");
}

// Tables of the mean reaction time for men and women of 18-24, 55-64 and women of 65
// and over; correct answers for everyone.
QString ExcelByAgeAndSex()
{
    return QFINDTESTDATA("../assessment/data/normy-wiek-plec-excel-windows-1250.csv");
}

const QString StratifiedName = "Kierowcy – normy wg wieku i płci 2024";

// The row of a measure in "Ocena": Miara … Norma.
QStringList ScoreRow(const TRunWindow* window, const QString& caption)
{
    // Expects an item in every cell of the table. Row, further down, also accepts cells without
    // one.
    const QTableWidget* scores = window->Ocena->Scores;
    for (int row = 0; row < scores->rowCount(); ++row)
        if (scores->item(row, TRunAssessment::Measure)->text() == caption) {
            QStringList texts;
            for (int column = 0; column < scores->columnCount(); ++column)
                texts << scores->item(row, column)->text();
            return texts;
        }
    // A measure without a row gives an empty list, so the comparison in the test fails with a
    // readable difference, and value(2) on it gives an empty string.
    return {};
}

const QString SetName = "Kierowcy kat. C – Łódź 2019";

QStringList Row(const QTableWidget* table, int row)
{
    QStringList texts;
    // A cell without an item becomes an empty text instead of being skipped, so positions in the
    // list stay equal to column numbers.
    for (int column = 0; column < table->columnCount(); ++column)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

// Writes a station's choice past the dialog. The key names the configuration, such as PR1-49-30,
// and the value is "norma:" with a set's name, or "pracownia" for the laboratory's own norms. The
// tests call it while the window is already open, so they rely on the choice being read after the
// window was built.
void Choose(const QString& key, const QString& value)
{
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    preferences.setValue("Normy/" + key, value);
}

}  // namespace

void TestAssessment::init()
{
    // Both files must go before the window is constructed, or it would start from the journal and
    // preferences of the test before.
    QFile::remove(TJournal::DefaultPath());
    QFile::remove(PreferencesPath());
    FForm = std::make_unique<TForm1>(QStringList{});
    // Delivers the events posted during construction before the test body touches the window.
    QCoreApplication::processEvents();
}

void TestAssessment::cleanup()
{
    // Destroys the window while the test is still in charge, so it no longer exists when the next
    // init removes the files.
    FForm.reset();
}

TNormsDialog* TestAssessment::OpenNorms()
{
    FForm->Assessment().ActionNormy->trigger();
    return FForm->Assessment().NormsDialog();
}

TJournalRun TestAssessment::Receive(const QString& subject, int mean, int correct, const TTestSettings& settings,
                                    const TSubjectFacts& facts)
{
    // Mean and correct answers are each stored in one byte, so they must lie within 0-255. The
    // mean is in hundredths of a second: 48 stands for 0,48 s.
    auto frame = TestFrame(4, {{0, std::uint8_t(mean)}, {0, std::uint8_t(mean)}, {0xFF, 0xFF}, {0, std::uint8_t(mean)}});
    // The two summary fields are overwritten after the frame is built, so the run can have 42
    // correct answers although only four reactions are given.
    frame[TResultFrame::MeanHundredths] = std::uint8_t(mean);
    frame[TResultFrame::CorrectLow] = std::uint8_t(correct);
    // Subject, facts and settings have to be in the session before the frame arrives, because the
    // run is recorded as soon as the frame is received.
    FForm->Journal().Subject->Edit->setText(subject);
    FForm->Session().SetSubject(subject);
    FForm->Session().SetFacts(facts);
    FForm->Session().SettingsSent(settings);
    FForm->Session().FrameReceived(QByteArray(reinterpret_cast<const char*>(frame.data()), 328),
                                   DecodeFrame(frame).value(), "COM1");
    // A copy taken before scoring: it has its journal number but no Scoring yet. Tests wait on
    // ShownRun() of the session, where the scoring appears later.
    return *FForm->Session().ShownRun();
}

TJournalRun TestAssessment::Scored(const QString& subject, int mean, int correct, const TSubjectFacts& facts)
{
    const qint64 run = Receive(subject, mean, correct, {1, 30, THand::Right, TLayout::Fixed, 49}, facts).Run;
    // QTRY_VERIFY leaves the function with a plain return on failure, which a function returning a
    // run does not allow, so it sits in a lambda. After a timeout the failure is noted and the
    // line below still runs.
    [&] { QTRY_VERIFY(FForm->Session().ShownRun()->Scoring); }();
    // Loaded afresh, so that the tests see the scoring as the journal keeps it and not the copy
    // made by Receive.
    return FForm->Journal().Journal().Load(std::vector<qint64>{run}).at(0);
}

QStringList TestAssessment::Told() const
{
    QStringList texts;
    for (const QMessageBox* box : FForm->findChildren<QMessageBox*>("AssessmentMessage"))
        texts << box->text();
    return texts;
}

void TestAssessment::normsDialogImportsAndAsksBeforeAVersion()
{
    TNormsDialog* dialog = OpenNorms();
    QVERIFY(dialog);
    QCOMPARE(dialog->Sets->rowCount(), 0);
    QVERIFY(dialog->Import(Excel()));
    QCOMPARE(dialog->Report->toPlainText(),
             QString("Plik %1: Windows-1250, separator „;”, wierszy z normami: 25.\n"
                     "Zaimportowano normę „%2” w wersji 1 (wierszy: 25; PR 1 – wszystkie; PR 2 – wszystkie).")
                 .arg(Excel(), SetName));
    // Just the name and the version are compared; the columns after them are left out.
    QCOMPARE(Row(dialog->Sets, 0).mid(0, 2), (QStringList{SetName, "1"}));
    QCOMPARE(dialog->Sets->item(0, TNormsDialog::Coverage)->text(), QString("PR 1 – wszystkie; PR 2 – wszystkie"));

    // The same name again: asked first, and nothing when the answer is no.
    QString asked;
    // Set up before Import, because the question is modal and Import does not return until it is
    // answered.
    WhenModalAppears([&](QWidget* box) {
        asked = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    QVERIFY(!dialog->Import(Excel()));
    QVERIFY2(asked.startsWith(QString("W dzienniku jest już norma „%1”.\n\nZaimportować plik jako jej nową wersję?")
                                  .arg(SetName)),
             qPrintable(asked));
    QCOMPARE(dialog->Sets->rowCount(), 1);
    WhenModalAppears([](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
    QVERIFY(dialog->Import(Excel()));
    QCOMPARE(dialog->Sets->rowCount(), 2);
    QCOMPARE(Row(dialog->Sets, 1).mid(0, 2), (QStringList{SetName, "2"}));
    QVERIFY(dialog->Report->toPlainText().contains("w wersji 2"));
    // Each configuration offers the set once, whatever its versions.
    const auto* box = dialog->findChild<QComboBox*>("PR1-49-30");
    // Two fixed entries come before the imported sets, so the first set is at index 2. With two
    // versions in the journal the count is still three.
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(2), SetName);
}

void TestAssessment::fileWithErrorsImportsNothing()
{
    QTemporaryDir folder;
    QFile file(folder.filePath("normy.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("norma;program;bodźce;tempo;miara;od;do;sten;centyl\r\n"
               "A;1;49;30;czas;0;10;5;\r\n"
               "A;1;49;30;czas_reakcji;0;10;5;\r\n"
               "A;1;49;30;czas;5;20;4;\r\n");
    // Closed before the import, so that the buffered text is on disk when the dialog reads it.
    file.close();
    TNormsDialog* dialog = OpenNorms();
    QVERIFY(!dialog->Import(file.fileName()));
    QCOMPARE(dialog->Report->toPlainText().split('\n'),
             (QStringList{QString("Nie zaimportowano norm z pliku %1 (błędów: 2). Popraw plik i zaimportuj go "
                                  "ponownie:")
                              .arg(file.fileName()),
                          "wiersz 3: nieznana miara „czas_reakcji” (dozwolone: czas, bledy, poprawne, sredni_czas, "
                          "mediana_czasu, odchylenie_czasu, najdluzszy_czas, najkrotszy_czas, pominiete)",
                          "wiersz 4: zakres 5–20 nachodzi na zakres 0–10 z wiersza 2 (ta sama norma, program, bodźce, "
                          "tempo i miara)"}));
    QCOMPARE(dialog->Sets->rowCount(), 0);
    QCOMPARE(TJournalNorms(FForm->Journal().Journal()).Sets().size(), std::size_t(0));
}

void TestAssessment::choicesAreKept()
{
    TNormsDialog* dialog = OpenNorms();
    QVERIFY(dialog->Import(Excel()));
    // The combo boxes are named after their configuration: program, stimuli and tempo. PR 2 has no
    // tempo in its name, which matches the nullopt in the check below.
    dialog->findChild<QComboBox*>("PR1-49-30")->setCurrentText(SetName);
    dialog->findChild<QComboBox*>("PR2-98")->setCurrentText("normy pracowni");
    dialog->Period->FromOn->setChecked(true);
    dialog->Period->FromDate->setDate(QDate(2024, 1, 1));
    dialog->ButtonZapisz->click();
    QVERIFY(!dialog->isVisible());

    const TNormChoices choices = TNormChoices::Load();
    QCOMPARE(choices.For({1, 49, 30}), (TNormChoice{TNormChoice::TKind::Set, SetName}));
    QCOMPARE(choices.For({2, 98, std::nullopt}), (TNormChoice{TNormChoice::TKind::Laboratory, {}}));
    // A configuration nobody touched loads as the default choice, even though the imported set is
    // there to be chosen.
    QCOMPARE(choices.For({1, 49, 50}), TNormChoice{});
    QCOMPARE(choices.PeriodFrom, QDate(2024, 1, 1));
    // The end of the period was not switched on, so it is kept as a null date and not as the date
    // shown in the disabled field.
    QCOMPARE(choices.PeriodTo, QDate());
    // Shown as kept when the dialog opens again.
    dialog = OpenNorms();
    QCOMPARE(dialog->findChild<QComboBox*>("PR2-98")->currentText(), QString("normy pracowni"));
    QVERIFY(dialog->Period->FromOn->isChecked());
    QVERIFY(!dialog->Period->ToOn->isChecked());
}

void TestAssessment::runIsScoredOnceRecorded_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("norm");  // what "Ocena" says of the norms
    // Compared as the beginning of the label, whereas the first row is compared cell by cell.
    QTest::addColumn<QStringList>("first");  // its first row
    QTest::addColumn<QString>("historySten");

    // The example norms: 42 correct at PR 1, 49 stimuli, tempo 30 is sten 6; a mean of
    // 0,48 sten 5.
    QTest::newRow("a norm set") << "norma:" + SetName << "Norma: " + SetName + ", wersja 1."
                                << QStringList{"Poprawne", "42", "6", "60", "przeciętny", SetName + ", wersja 1"}
                                << "6";
    // Two other subjects before; the scored subject's first run is left out of their
    // own group.
    QTest::newRow("the laboratory's own norms")
        << "pracownia" << "Norma: normy pracowni (dziennik stacji), cały okres."
        << QStringList{"Czas", "255", "6", "50", "przeciętny", "normy pracowni, mało danych (N=2)"} << "6";
}

void TestAssessment::runIsScoredOnceRecorded()
{
    QFETCH(QString, choice);
    QFETCH(QString, norm);
    QFETCH(QStringList, first);
    QFETCH(QString, historySten);

    TNormsDialog* dialog = OpenNorms();
    QVERIFY(dialog->Import(Excel()));
    // Closed without saving: the import alone fills the journal, and Choose then writes the choice
    // under test.
    dialog->close();
    // Has to come before the runs, since each is scored by the choice in force when its turn
    // comes.
    Choose("PR1-49-30", choice);
    // These runs are recorded but not waited for. For the laboratory's norms B-1 and B-2 make up
    // the group, hence N=2; K-7's earlier run belongs to the scored subject.
    Receive("B-1", 60, 40);
    Receive("B-2", 40, 44);
    Receive("K-7", 30, 41);
    const TJournalRun run = Receive("K-7", 48, 42);
    // Recorded at once; scored once the result has been presented.
    QVERIFY(run.Run > 0);
    QVERIFY(!FForm->Session().ShownRun()->Scoring);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->Session().ShownRun()->Scoring, Patience);
    // The scoring in the session must be the very record the journal holds as newest, not merely
    // one with equal values.
    QCOMPARE(TJournalScorings(FForm->Journal().Journal()).Newest(run.Run)->Id,
             FForm->Session().ShownRun()->Scoring->Id);

    TRunWindow* window = FForm->Journal().ShowRun(FForm->Journal().Journal().Load(std::vector<qint64>{run.Run}).at(0));
    QVERIFY(window);
    QVERIFY2(window->Ocena->Norm->text().startsWith(norm), qPrintable(window->Ocena->Norm->text()));
    const QTableWidget* scores = window->Ocena->Scores;
    QCOMPARE(Row(scores, 0), first);
    QVERIFY(window->Ocena->ButtonOcen->isEnabled());

    FForm->Journal().ActionHistoria->trigger();
    const QAbstractItemModel* history = FForm->Journal().History()->Table->model();
    // Row 0 is taken to be the run received last, so this relies on the history listing the newest
    // first.
    QCOMPARE(history->index(0, THistoryModel::Sten).data().toString(), historySten);

    const QString csv = QString::fromUtf8(ResultsCsv(std::vector<TJournalRun>{*FForm->Session().ShownRun()},
                                                    TCsvLayout::PerRun));
    // Sten and centile stand in neighbouring columns, so for the norm set the line must contain
    // "6;60".
    QVERIFY2(csv.contains(first[2] + ";" + first[3]), qPrintable(csv));
}

void TestAssessment::failedScoringIsToldAndTheRunKept()
{
    // The journal is empty at this point, so no set of this name exists and the scoring has to
    // fail.
    Choose("PR1-49-30", "norma:Nie ma takiej");
    const TJournalRun run = Receive("K-1", 48, 42);
    QTRY_COMPARE_WITH_TIMEOUT(Told().size(), 1, Patience);
    QCOMPARE(Told().at(0), QString("Nie oceniono badania nr %1: w dzienniku nie ma normy „Nie ma takiej”.\n\nWynik "
                                   "badania jest zapisany w dzienniku; ocenę można powtórzyć w oknie badania "
                                   "przyciskiem „Oceń ponownie…”.")
                               .arg(run.Run));
    QCOMPARE(FForm->Journal().Journal().Load(std::vector<qint64>{run.Run}).size(), std::size_t(1));
    // A run of settings without norms chosen is left unscored, without a word.
    Receive("K-2", 48, 42, {1, 50, THand::Right, TLayout::Fixed, 49});
    // There is no event to wait for when nothing should happen, so a fixed pause gives an unwanted
    // message time to appear. The one message counted is still that of K-1.
    QTest::qWait(100);
    QCOMPARE(Told().size(), 1);
}

void TestAssessment::scoredAgainFromTheRunWindow()
{
    QVERIFY(OpenNorms()->Import(Excel()));
    Choose("PR1-49-30", "norma:" + SetName);
    const TJournalRun run = Receive("K-1", 48, 42);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->Session().ShownRun()->Scoring, Patience);
    TRunWindow* window = FForm->Journal().ShowRun(FForm->Journal().Journal().Load(std::vector<qint64>{run.Run}).at(0));

    QStringList offered;
    WhenModalAppears([&](QWidget* shown) {
        auto* dialog = static_cast<TReassessDialog*>(shown);
        // The list is collected before the dialog is accepted, as its widgets are in reach only
        // while it is open. Index 0 is the laboratory's norms.
        for (int at = 0; at < dialog->Norms->count(); ++at)
            offered << dialog->Norms->itemText(at);
        dialog->Norms->setCurrentIndex(0);
        dialog->accept();
    });
    window->Ocena->ButtonOcen->click();
    QCOMPARE(offered, (QStringList{"normy pracowni", SetName + ", wersja 1"}));
    QTRY_VERIFY_WITH_TIMEOUT(window->Ocena->Norm->text().startsWith("Norma: normy pracowni (dziennik stacji)"),
                             Patience);
    // The norm file's PR 1 tables no longer limit the rows: the laboratory's norms list all nine
    // measures. K-1 is the only subject and is left out of the group, so sten and centile are
    // empty and the word is "brak grupy".
    QCOMPARE(window->Ocena->Scores->rowCount(), 9);
    QCOMPARE(Row(window->Ocena->Scores, 0).mid(2, 3), (QStringList{"", "", "brak grupy"}));
    // Both kept; the run shown by the main window follows the newest.
    QCOMPARE(FForm->Session().ShownRun()->Scoring->NormSetName(), QString("normy pracowni"));
    QCOMPARE(TJournalScorings(FForm->Journal().Journal()).Newest(run.Run)->IsLaboratory(), true);

    // Another station's run is scored by its station.
    TJournalRun foreign = run;
    // Only the station's name differs from a run that could be scored here, so the disabled button
    // can be due to nothing else.
    foreign.Station = "inna";
    TRunWindow* other = FForm->Journal().ShowRun(foreign);
    QVERIFY(!other->Ocena->ButtonOcen->isEnabled());
}

// As a laboratory deploys a manual's tables per age band and sex: from the command line,
// then each subject scored against their own band, and a subject whose age is missing
// against none until it is corrected.
void TestAssessment::normsOfGroupsScoreEachSubjectInTheirBand()
{
    QString printed;
    QString errors;
    QTextStream out(&printed);
    QTextStream err(&errors);
    // No Choose follows: the runs below are scored only if the import from the command line is
    // enough to put the set in force.
    QCOMPARE(ImportNormsFromCommandLine(ExcelByAgeAndSex(), out, err), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    const QString set = StratifiedName + ", wersja 1";

    // 0,45 s is sten 4 among men of 18-24 and sten 7 among women of 55-64; 44 correct
    // answers sten 5 for everyone.
    const TJournalRun young = Scored("M-22", 45, 44, {22, TSex::Male, {}});
    TRunWindow* window = FForm->Journal().ShowRun(young);
    QCOMPARE(ScoreRow(window, "Średni czas reakcji"),
             (QStringList{"Średni czas reakcji", "00,45", "4", "23", "przeciętny", set + ": 18–24 lata, M"}));
    // The table of correct answers is for everyone, so the norm column names the set without an
    // age band or sex.
    QCOMPARE(ScoreRow(window, "Poprawne"), (QStringList{"Poprawne", "44", "5", "40", "przeciętny", set}));

    const TJournalRun older = Scored("K-63", 45, 44, {63, TSex::Female, {}});
    window = FForm->Journal().ShowRun(older);
    QCOMPARE(ScoreRow(window, "Średni czas reakcji"),
             (QStringList{"Średni czas reakcji", "00,45", "7", "77", "przeciętny", set + ": 55–64 lata, K"}));

    // The same subject as before, now without an age. The 63 given with the earlier run is not
    // borrowed, because the facts belong to each run.
    const TJournalRun ageless = Scored("K-63", 45, 44, {std::nullopt, TSex::Female, {}});
    window = FForm->Journal().ShowRun(ageless);
    QCOMPARE(ScoreRow(window, "Średni czas reakcji"),
             (QStringList{"Średni czas reakcji", "00,45", "", "", "brak wieku badanego", set}));
    QCOMPARE(ScoreRow(window, "Poprawne").value(2), QString("5"));
    QCOMPARE(ageless.Scoring->Of(TMeasure::SredniCzas)->Sten, std::nullopt);
    // 40 lies between the bands 18-24 and 55-64. The age is known, so the outcome is OutsideStrata
    // and not that of a missing fact.
    QCOMPARE(Scored("M-40", 45, 44, {40, TSex::Male, {}}).Scoring->Of(TMeasure::SredniCzas)->Outcome,
             TScoreOutcome::OutsideStrata);

    // The age corrected, "Oceń ponownie…" of the window opened before scores it.
    FForm->Journal().Journal().CorrectFacts(std::vector<qint64>{ageless.Run}, {63, {}, {}},
                                           std::vector<TCorrection::TField>{TCorrection::TField::Age},
                                           "wiek nie został wpisany", "ola");
    QString facts;
    WhenModalAppears([&](QWidget* shown) {
        auto* dialog = static_cast<TReassessDialog*>(shown);
        facts = dialog->Facts->text();
        // Index 0 is the laboratory's norms, so 1 is the imported set.
        dialog->Norms->setCurrentIndex(1);
        dialog->accept();
    });
    window->Ocena->ButtonOcen->click();
    // Only Age was named in the correction, so the empty sex passed with it did not erase the K.
    // The window was opened before the correction, yet its dialog shows the corrected age.
    QVERIFY2(facts.startsWith("Wiek, płeć i grupa badanego: 63 lata, K."), qPrintable(facts));
    QTRY_COMPARE(ScoreRow(window, "Średni czas reakcji").value(2), QString("7"));
    // 8 is the seven characters of "Norma: " and the full stop after the set's name. The stop
    // shows that no stratum follows the name here.
    QCOMPARE(window->Ocena->Norm->text().left(8 + set.size()), "Norma: " + set + ".");
    QCOMPARE(TJournalScorings(FForm->Journal().Journal()).Newest(ageless.Run)->Of(TMeasure::SredniCzas)->Stratum,
             std::string("55–64 lata, K"));
}

void TestAssessment::laboratoryNormsOfAStratum()
{
    Choose("PR1-49-30", "pracownia");
    TNormsDialog* dialog = OpenNorms();
    dialog->Strata->ByAge->setChecked(true);
    // Hyphen and dash, comma and semicolon are mixed on purpose: all must be read, and the dialog
    // shows them later in one form, "18–24, 25–54, 55+".
    dialog->Strata->Bands->setText("18–24, 25-54; 55+");
    dialog->Strata->BySex->setChecked(true);
    dialog->ButtonZapisz->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(TNormChoices::Load().Strata, (TLabStrata{true, true, false, {{18, 24}, {25, 54}, {55, std::nullopt}}}));

    Scored("A", 40, 44, {60, TSex::Female, {}});
    Scored("B", 50, 44, {70, TSex::Female, {}});
    Scored("C", 30, 44, {60, TSex::Male, {}});
    // D is 63 and a woman, so her group is A (0,40) and B (0,50); C is a man and does not count.
    // One better and one worse give centile 50, sten 6, with N=2.
    const TJournalRun run = Scored("D", 45, 44, {63, TSex::Female, {}});
    TRunWindow* window = FForm->Journal().ShowRun(run);
    // Among the other women of 55 and over: 0,40 is better, 0,50 worse.
    QCOMPARE(ScoreRow(window, "Średni czas reakcji"),
             (QStringList{"Średni czas reakcji", "00,45", "6", "50", "przeciętny",
                          "normy pracowni: od 55 lat, K, mało danych (N=2)"}));
    QVERIFY2(window->Ocena->Norm->text().startsWith("Norma: normy pracowni: od 55 lat, K (dziennik stacji)"),
             qPrintable(window->Ocena->Norm->text()));
    const TJournalRun sexless = Scored("E", 45, 44, {63, std::nullopt, {}});
    QCOMPARE(sexless.Scoring->Of(TMeasure::SredniCzas)->Outcome, TScoreOutcome::MissingFacts);
    QCOMPARE(WordOf(*sexless.Scoring->Of(TMeasure::SredniCzas)), QString("brak płci badanego"));
    // 16 is below the lowest band, which starts at 18.
    QCOMPARE(Scored("F", 45, 44, {16, TSex::Male, {}}).Scoring->Of(TMeasure::Czas)->Outcome,
             TScoreOutcome::OutsideStrata);

    // N per stratum, for the configuration chosen in the dialog.
    dialog = OpenNorms();
    QCOMPARE(dialog->Strata->Bands->text(), QString("18–24, 25–54, 55+"));
    dialog->Strata->ButtonPolicz->click();
    // All six runs are accounted for: women of 55 and over are A, B and D, the man is C, E has no
    // sex and F is too young. Here N is 3 and not 2, since no scored subject is left out.
    QTRY_COMPARE(dialog->Strata->Sizes->rowCount(), 4);
    QCOMPARE(Row(dialog->Strata->Sizes, 0), (QStringList{"od 55 lat, K", "3", "mało danych (N=3)"}));
    QCOMPARE(Row(dialog->Strata->Sizes, 1), (QStringList{"od 55 lat, M", "1", "mało danych (N=1)"}));
    QCOMPARE(Row(dialog->Strata->Sizes, 2), (QStringList{"nieoceniani: brak płci badanego", "1", ""}));
    QCOMPARE(Row(dialog->Strata->Sizes, 3), (QStringList{"nieoceniani: wiek poza przedziałami", "1", ""}));
    // Bands that are no bands are not saved.
    dialog->Strata->Bands->setText("18-30, 25-34");
    // The bands overlap from 25 to 30, so saving is refused with a modal message, which has to be
    // dismissed for the click to return.
    WhenModalAppears([](QWidget* box) { static_cast<QMessageBox*>(box)->accept(); });
    dialog->ButtonZapisz->click();
    QVERIFY(dialog->isVisible());
    // The refused text left the three bands saved earlier in place.
    QCOMPARE(TNormChoices::Load().Strata.Bands.size(), std::size_t(3));
}

void TestAssessment::templateOfANormFileImports()
{
    QTemporaryDir folder;
    TNormsDialog* dialog = OpenNorms();
    QVERIFY(dialog->SaveTemplate(folder.filePath("wzor.csv")));
    QVERIFY(dialog->Report->toPlainText().startsWith("Zapisano wzór pliku norm " + folder.filePath("wzor.csv")));
    // The template goes through the same import as a laboratory's own file, so its example rows
    // must be valid norms.
    QVERIFY(dialog->Import(folder.filePath("wzor.csv")));
    QVERIFY2(dialog->Report->toPlainText().contains("Windows-1250, separator „;”, wierszy z normami: 8"),
             qPrintable(dialog->Report->toPlainText()));
    // The folder "nie ma" does not exist, so the file cannot be created and saving has to report
    // failure.
    QVERIFY(!dialog->SaveTemplate(folder.filePath("nie ma/wzor.csv")));
}

// Without a laboratory database the station's own thresholds judge its runs: set in
// "Progi wiarygodności…", refused while one is outside its limits, kept for the next start.
void TestAssessment::thresholdsOfTheStation()
{
    const QList<QAction*> items = FForm->Journal().MenuWyniki->actions();
    // The thresholds entry must come directly after the norms entry in the menu; value() gives
    // null past the end, so a missing entry fails the comparison.
    QCOMPARE(items.value(items.indexOf(FForm->Assessment().ActionNormy) + 1), FForm->Thresholds().ActionProgi);
    FForm->Thresholds().ActionProgi->trigger();
    TThresholdsDialog* dialog = FForm->Thresholds().Dialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(dialog->Where->text().startsWith("Progi tej stacji"));
    QVERIFY(dialog->Thresholds() == TValidityThresholds{});

    // The fields must accept values outside the limits, 0 below 1 and 1 below 2: the check is made
    // on saving, and both problems are told in one message.
    dialog->DoubtfulAnticipations->setValue(0);
    dialog->LapseFactor->setValue(1);
    dialog->ButtonZapisz->click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->Problems->text(), QString("Nie zapisano: liczba antycypacji 0 poza zakresem 1–98; krotność mediany "
                                               "1 poza zakresem 2–10."));
    QVERIFY(FForm->Session().Thresholds() == TValidityThresholds{});

    TValidityThresholds chosen;
    chosen.AnticipationBelow = 12;
    chosen.DoubtfulAnticipations = 1;
    chosen.LapseFactor = 3;
    // Replaces every field, including the two refused values, so the next save starts from
    // thresholds within their limits.
    dialog->Show(chosen);
    dialog->ButtonZapisz->click();
    QVERIFY(!dialog->isVisible());
    // Saving takes effect twice: at once in the running session, and in the stored settings for
    // the next start.
    QVERIFY(FForm->Session().Thresholds() == chosen);
    QVERIFY(TValiditySettings::Load().Station == chosen);

    // The new window is constructed before the old one is destroyed, so it can find the thresholds
    // only if saving has already stored them.
    FForm = std::make_unique<TForm1>(QStringList{});
    QVERIFY(FForm->Session().Thresholds() == chosen);
    const TJournalRun run = Receive("K-1", 45, 3);
    // Checked without waiting: unlike the scoring, the validity is already in the run that Receive
    // returns, together with the thresholds it was judged by.
    QVERIFY(run.Validity && run.Validity->Thresholds == chosen);
}

VELMORA_APP_TEST_MAIN(TestAssessment)
#include "tst_assessment.moc"
