/*
 * Tests the sheet that gathers one subject's runs of one local day at one station, from the stored
 * journal up to the printed and exported result. Before each slot a new journal is filled with
 * three runs that belong together and several that differ from them in one respect, and FRuns
 * keeps their numbers in the order recorded. The first slots read the journal directly; the last
 * one closes it and works through the main window, answering each modal dialog by a handler set up
 * beforehand. Expected numbers, texts and workbook cells all depend on the data recorded in init,
 * so a change there reaches every slot that reads the journal.
 */
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "AppTestMain.h"
#include "Examination.h"
#include "ExaminationWindow.h"
#include "HistoryDialog.h"
#include "Journal.h"
#include "JournalError.h"
#include "JournalExamination.h"
#include "JournalNorms.h"
#include "JournalScorings.h"
#include "LaboratoryName.h"
#include "ModalCatcher.h"
#include "Preferences.h"
#include "RunValidity.h"
#include "RunWindow.h"
#include "SheetTexts.h"
#include "SqlStatements.h"
#include "SubjectField.h"
#include "TestPoppler.h"
#include "TestRuns.h"
#include "TestWorkbook.h"
#include "UnitForm.h"
#include "WindowExamination.h"
#include "WindowJournal.h"

// The examination sheet ("Karta badania") on a real journal: a subject's runs of one
// local day at one station, the conclusion and its trail, and the sheet through the
// window, printed as PDF and saved as Excel.
class TestExamination : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runsOfOneDayAtOneStation();
    void conclusionKeepsItsTrail();
    void conclusionTextCleaned_data();
    void conclusionTextCleaned();
    void sheetThroughTheWindow();

private:
    // The key under which the first three runs of init are found; the other runs miss it by day,
    // station or subject.
    TExaminationKey Day14() const { return {"K-001", QDate(2025, 3, 14), "stacja-1"}; }
    TExamination Read(const TExaminationKey& key) { return ReadExamination(*FJournal, key, "stacja-1"); }
    // Answers the file dialog the next click opens as an operator who presses Enter does.
    QString SaveThroughTheDialog(QPushButton* button);

    // Holds the files saved by the window test; replacing the pointer in init deletes the
    // directory of the slot before.
    std::unique_ptr<QTemporaryDir> FFiles;
    std::unique_ptr<TJournal> FJournal;
    // K-001 on 14 March at stacja-1: three runs; then the others.
    std::vector<qint64> FRuns;
};

namespace {

// Without a time zone argument QDateTime takes local time, and an examination's day is a local one
// too.
QDateTime At(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
}

QStringList Numbers(const TExamination& examination)
{
    QStringList numbers;
    for (const TJournalRun& run : examination.Runs)
        numbers << QString::number(run.Run);
    return numbers;
}

QStringList Texts(const TExamination& examination)
{
    QStringList texts;
    for (const TConclusion& conclusion : examination.Conclusions)
        texts << conclusion.Text;
    return texts;
}

}  // namespace

void TestExamination::init()
{
    FFiles = std::make_unique<QTemporaryDir>();
    const QFileInfo journal(TJournal::DefaultPath());
    // The pattern also takes files whose names merely start with the journal's, such as companions
    // a database keeps beside it. Leftovers would carry old runs over, and the tests count on
    // numbers starting from 1.
    for (const QString& name : QDir(journal.absolutePath()).entryList({journal.fileName() + "*"}, QDir::Files))
        QFile::remove(QDir(journal.absolutePath()).filePath(name));
    FJournal = std::make_unique<TJournal>(TJournal::DefaultPath());

    // The set has the name that the first scoring below refers to.
    TNormSet set{"Testowa", 0, {}};
    set.Rows.push_back({2, 1, 49, 50, TMeasure::SredniCzas, std::nullopt, std::nullopt, 6, 6000});
    TJournalNorms(*FJournal).Import({set}, "testowa.csv", {"stacja-1", "ola"});

    const TSubjectFacts driver{34, TSex::Male, "kierowcy zawodowi"};
    // The number of runs recorded so far decides how the next one is judged, so the order of the
    // calls below matters, and adding a run in front would change what the tests see.
    const auto record = [&](TestRunPlan plan, const TSubjectFacts& facts = {}) {
        TJournalRun run = TestRun(plan);
        run.Facts = facts;
        // Judged as a reception is, the first with a threshold that finds its 0,45 s an
        // anticipation, the third not at all, as a journal of before has them.
        TValidityThresholds thresholds;
        if (FRuns.empty()) {
            // The first run's fastest time is 45 hundredths; being below 46 makes one
            // anticipation, and one is enough here for a doubtful result.
            thresholds.AnticipationBelow = 46;
            thresholds.DoubtfulAnticipations = 1;
        }
        if (FRuns.size() != 2)
            run.Validity = JudgeValidity(*run.Results, thresholds);
        FJournal->Record(run);
        // The number is read after Record, which assigns it to the run.
        FRuns.push_back(run.Run);
    };
    // Must come before the first call, since the lambda uses the size, and Qt Test keeps one
    // object with its members for all slots.
    FRuns.clear();
    // The times average (45 + 47 + 52) / 3 = 48 hundredths, the 00,48 and 0.48 looked for later.
    record(TestRunPlan().At(At(14, 9)).Times({45, 47, 52}), driver);
    // Same subject although the code is typed with a space and in small letters; the other
    // programme, count and operator show up in the sheet.
    record(TestRunPlan().Subject(" k-001").At(At(14, 10, 30)).Settings(TestSettings(2, 73)).Operator("Łucja"), driver);
    // The age is 35 instead of 34, so the sheet has to report ages by run.
    record(TestRunPlan().At(At(14, 11, 15)), {35, TSex::Male, "kierowcy zawodowi"});
    // Past midnight here, still 14 March in UTC: the next day's.
    record(TestRunPlan().At(At(15, 0, 30)));
    // Another station's run of that day, in a journal copied here.
    record(TestRunPlan().At(At(14, 12)).Station("stacja-2"));
    record(TestRunPlan().Subject("K-002").At(At(14, 10)));
    // Subject, station and day all match the first three runs, so its damage is the one reason to
    // leave it out. It is not added to FRuns, whose indexes stay those of the good runs.
    TJournalRun damaged = TJournalRun::DamagedReception(QByteArray("\x01\x02", 2));
    damaged.Subject = "K-001";
    damaged.Station = "stacja-1";
    damaged.Port = "COM1";
    damaged.RecordedAt = At(14, 10);
    FJournal->Record(damaged);

    // The first run is scored against the norm set and the third against the journal's own group,
    // while the second gets no scoring and must appear as not scored.
    TRunScoring scoring;
    scoring.NormSet = "Testowa";
    scoring.Version = 1;
    scoring.ScoredAt = At(14, 9, 5);
    scoring.Operator = "ola";
    scoring.Scores = {{TMeasure::SredniCzas, 48, TScoreOutcome::Scored, 6, 60.0, 0}};
    TJournalScorings(*FJournal).Record(FRuns[0], scoring);
    TRunScoring laboratory;
    laboratory.Group = TRunScoring::TGroupSource::Journal;
    laboratory.ScoredAt = At(14, 11, 20);
    laboratory.Operator = "ola";
    // The last number is the size of the group: with 40 the sheet gives it plainly, with 12 it
    // adds that the data are few.
    laboratory.Scores = {{TMeasure::Poprawne, 300, TScoreOutcome::Scored, 8, 90.0, 40},
                         {TMeasure::SredniCzas, 65, TScoreOutcome::Scored, 3, 12.5, 12}};
    TJournalScorings(*FJournal).Record(FRuns[2], laboratory);
}

void TestExamination::cleanup()
{
    // Closes the journal, so the next init can delete its files.
    FJournal.reset();
}

void TestExamination::runsOfOneDayAtOneStation()
{
    const TExamination examination = Read(Day14());
    // Whatever the case and spaces of the code; neither the damaged reception, another
    // day, another station nor another subject.
    QCOMPARE(Numbers(examination), (QStringList{"1", "2", "3"}));
    // The anchor is the examination's first run, the one the tests hand to KeepConclusion.
    QCOMPARE(examination.Anchor()->Run, FRuns[0]);
    // Each operator is listed once, in order of first appearance, although ola made both the first
    // and the third run.
    QCOMPARE(examination.Operators(), (QStringList{"ola", "Łucja"}));
    // The key keeps the code just as the run has it; matching the spelling is left to the reading.
    QCOMPARE(ExaminationOf(examination.Runs[1], false), (TExaminationKey{" k-001", QDate(2025, 3, 14), "stacja-1"}));
    QCOMPARE(Numbers(Read({"k-001", QDate(2025, 3, 15), "stacja-1"})), QStringList{"4"});
    // An empty station takes runs of the day from all stations, which adds run 5 from stacja-2.
    QCOMPARE(Numbers(Read({"K-001", QDate(2025, 3, 14), ""})), (QStringList{"1", "2", "3", "5"}));
    QVERIFY(Read({"nikt", QDate(2025, 3, 14), "stacja-1"}).Runs.empty());
    // The menu's: the subject's newest day.
    QCOMPARE(NewestExamination(*FJournal, "K-001"), std::optional<TExaminationKey>({"K-001", QDate(2025, 3, 15),
                                                                                     "stacja-1"}));
    QCOMPARE(NewestExamination(*FJournal, "nikt"), std::nullopt);

    const TExaminationSheet sheet = SheetOf(examination, "Pracownia", "dziennik tej stacji");
    QCOMPARE(sheet.Subject, QString("K-001"));
    // Facts that differ are listed with the numbers of their runs; sex and group agree in all
    // three and are given once.
    QCOMPARE(sheet.Age, QString("różne w badaniach: 34 lata (nr 1, 2); 35 lat (nr 3)"));
    QCOMPARE(sheet.Sex, QString("M"));
    QCOMPARE(sheet.Group, QString("kierowcy zawodowi"));
    QCOMPARE(sheet.Day, QString("14 marca 2025"));
    QCOMPARE(sheet.Stations, QString("stacja-1"));
    QCOMPARE(sheet.Runs.size(), std::size_t(3));
    QCOMPARE(sheet.Runs[0].Configuration, QString("PR 1, 49 bodźców, tempo 50"));
    QCOMPARE(sheet.Runs[0].Figures, QString("Poprawne 42, średni czas 00,48"));
    // Which figures are shown depends on the configuration: the run with programme 2 shows time
    // and errors where the one with programme 1 shows correct answers.
    QCOMPARE(sheet.Runs[1].Figures, QString("Czas 255, Błędy 107, średni czas 00,82"));
    QCOMPARE(sheet.Runs[0].Norm, QString("Testowa, wersja 1"));
    QCOMPARE(sheet.Runs[1].Norm, QString("bez oceny"));
    QVERIFY(sheet.Runs[1].Scores.empty());
    // Every scored measure with its sten, percentile and the group it was scored in.
    QCOMPARE(sheet.Runs[2].Scores.size(), std::size_t(2));
    QCOMPARE(sheet.Runs[2].Scores[0].Sten, QString("8"));
    QCOMPARE(sheet.Runs[2].Scores[0].Percentile, QString("90"));
    QCOMPARE(sheet.Runs[2].Scores[0].Level, QString("wysoki, N=40"));
    QCOMPARE(sheet.Runs[2].Scores[1].Level, QString("niski, mało danych (N=12)"));
    // The mark is the sten as a number; it is optional, so the comparison also proves that it is
    // there.
    QCOMPARE(sheet.Runs[2].Scores[1].Mark, std::optional<int>(3));
    // Whether each run can be trusted, with its reasons; nothing for a run never judged.
    QCOMPARE(sheet.Runs[0].Validity,
             QString("wynik wątpliwy: 1 antycypacja (bodziec 1) – próg: 1 odpowiedź szybsza niż 0,46 s"));
    QCOMPARE(sheet.Runs[2].Validity, QString());
}

void TestExamination::conclusionKeepsItsTrail()
{
    TExamination examination = Read(Day14());
    KeepConclusion(*FJournal, *examination.Anchor(), "Sprawność w normie.", "ola", "stacja-1");
    // Kept for the same anchor as the first; it becomes the current one without replacing it.
    const TConclusion second =
        KeepConclusion(*FJournal, *examination.Anchor(), "Sprawność w normie;\nzalecane badanie za rok.", "Łucja",
                       "stacja-1");
    QCOMPARE(second.RunStation, QString("stacja-1"));
    QCOMPARE(second.Run, FRuns[0]);
    examination = Read(Day14());
    // Conclusions come back oldest first, with the line break inside the second one preserved.
    QCOMPARE(Texts(examination), (QStringList{"Sprawność w normie.", "Sprawność w normie;\nzalecane badanie za rok."}));
    QCOMPARE(examination.Current()->Operator, QString("Łucja"));
    QCOMPARE(examination.Current()->Station, QString("stacja-1"));
    QCOMPARE(examination.Current()->At, second.At);
    // The time is set while keeping the conclusion, so the test allows a minute instead of
    // expecting an exact value.
    QVERIFY(qAbs(second.At.secsTo(QDateTime::currentDateTimeUtc())) < 60);

    // Never changed, never deleted: the trail stands.
    for (const QString sql : {"UPDATE conclusions SET text = 'inne'", "DELETE FROM conclusions"}) {
        bool refused = false;
        try {
            // Goes past KeepConclusion with plain SQL, so the refusal has to come from the journal
            // itself. The reason must contain the word never, which tells it from an ordinary SQL
            // error.
            FJournal->Write([&](const QSqlDatabase& database) { Execute(database, sql); });
        } catch (const TJournalError& error) {
            refused = error.Reason().contains("never");
        }
        QVERIFY2(refused, qPrintable(sql));
    }
    QCOMPARE(Texts(Read(Day14())).size(), 2);
    // One character over the limit has to be refused with an error, not cut off silently.
    QVERIFY_THROWS_EXCEPTION(TJournalError, KeepConclusion(*FJournal, *examination.Anchor(),
                                                           QString(ConclusionMaxLength + 1, 'x'), "ola", "stacja-1"));

    // A corrected code takes the examination's runs, and its conclusions with them.
    FJournal->CorrectSubject(FRuns, "K-010", "pomyłka przy wpisywaniu", "ola");
    QCOMPARE(Texts(Read({"K-010", QDate(2025, 3, 14), "stacja-1"})).size(), 2);
    QVERIFY(Read(Day14()).Conclusions.empty());
}

void TestExamination::conclusionTextCleaned_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // A carriage return followed by a line feed is one line end; counting each would leave an
    // empty line between a and b.
    QTest::newRow("line ends") << "a\r\nb\rc\nd" << "a\nb\nc\nd";
    // A tab inside the text becomes a space, so words do not run together, while white space at
    // both ends goes, the final line break included.
    QTest::newRow("tab, spaces at the ends") << "  wynik\tprzeciętny \n" << "wynik przeciętny";
    QTest::newRow("control characters") << QString("bez\x07 dzwonka\x1B") << "bez dzwonka";
    // Covers the marks that change writing direction or take no width; they would be kept unseen
    // in the text.
    QTest::newRow("invisible format characters") << QString::fromUtf8("Ł\u202Ełódź\u200B") << "Łłódź";
}

void TestExamination::conclusionTextCleaned()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(CleanConclusion(typed), kept);
}

QString TestExamination::SaveThroughTheDialog(QPushButton* button)
{
    QString chosen;
    // Must be set before the click, since the dialog holds up the click until it is closed.
    WhenModalAppears([&](QWidget* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            chosen = files->selectedFiles().value(0);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(files, "accept");
        } else {
            // Another dialog, such as an error message, is closed so the test does not hang; the
            // returned name then stays empty and the caller's comparison fails.
            dialog->close();
        }
    });
    button->click();
    // The click returns after the dialog has been answered, so the name is already filled in.
    return chosen;
}

void TestExamination::sheetThroughTheWindow()
{
    // Gives up the fixture's journal before the main window works with the same one; the run
    // numbers in FRuns stay valid.
    FJournal.reset();
    // Written before the window is created, so the file dialogs propose the temporary folder. The
    // temporary QSettings object writes its file when it is destroyed at the end of this
    // statement.
    QSettings(PreferencesPath(), QSettings::IniFormat).setValue("Folder zapisu", FFiles->path());
    TForm1 form(QStringList{});
    QCoreApplication::processEvents();

    // From the history's context menu: the run's examination at its station.
    form.Journal().ActionHistoria->trigger();
    THistoryDialog* history = form.Journal().History();
    // Picks the second run on purpose: the sheet must still show all three, and its title has the
    // code as that run has it, without the space.
    QVERIFY(history->SelectRun(FRuns[1]));
    history->ActionKarta->trigger();
    auto* window = form.findChild<TExaminationWindow*>("ExaminationWindow");
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Karta badania k-001, 14.03.2025"));
    QCOMPARE(window->Runs->rowCount(), 3);
    QVERIFY(window->Facts->text().contains("Wiek: różne w badaniach"));
    QVERIFY(!window->Profile->pixmap().isNull());

    // The laboratory's name, kept for every sheet.
    window->Laboratory->setText("  Pracownia Psychologiczna „Test”\t");
    // Setting text from code does not emit editingFinished, so the test sends it in place of the
    // operator leaving the field.
    emit window->Laboratory->editingFinished();
    QCOMPARE(LaboratoryName(), QString("Pracownia Psychologiczna „Test”"));

    // Saving is possible just while the text differs from what was last kept, so the button goes
    // on with typing and off again after saving.
    QVERIFY(!window->ButtonZapiszWnioski->isEnabled());
    window->Conclusion->setPlainText("Brak przeciwwskazań psychologicznych.");
    QVERIFY(window->ButtonZapiszWnioski->isEnabled());
    window->ButtonZapiszWnioski->click();
    QVERIFY(!window->ButtonZapiszWnioski->isEnabled());
    QVERIFY(window->ConclusionMade->text().contains(QRegularExpression("^Zapisane: \\S+ \\S+, operator ")));
    // A change typed and left is asked about when the window closes.
    window->Conclusion->setPlainText("Brak przeciwwskazań psychologicznych do kierowania pojazdami.");
    // Choosing Save here keeps the changed text as a second conclusion, which the next window is
    // expected to find.
    WhenModalAppears([](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            box->button(QMessageBox::Save)->click();
    });
    QVERIFY(window->close());
    // Lets pending events run, so that if the closed window is deleted later, it is gone before
    // the search by name below.
    QTest::qWait(0);

    // The same examination from a run window: its sheet reads the journal again.
    form.Journal().ShowRecorded(FRuns[2]);
    auto* run = form.findChild<TRunWindow*>("RunWindow");
    QVERIFY(run);
    run->ButtonKarta->click();
    window = form.findChild<TExaminationWindow*>("ExaminationWindow");
    QVERIFY(window);
    QCOMPARE(window->Examination().Conclusions.size(), std::size_t(2));
    // The field starts with the current conclusion, so the operator edits the newest text and not
    // an empty one.
    QCOMPARE(window->Conclusion->toPlainText(), QString("Brak przeciwwskazań psychologicznych do kierowania pojazdami."));
    QVERIFY(!window->ButtonPoprzednie->isHidden() && window->ButtonPoprzednie->isEnabled());
    // Asking again for the same examination, even from another of its runs, must return the open
    // window and not a second one.
    QCOMPARE(form.Examination().ShowOfRun(window->Examination().Runs[0], false), window);

    const QString pdf = SaveThroughTheDialog(window->ButtonPdf);
    // The file name is built from the code and the day; the folder is the one set in the
    // preferences above.
    QCOMPARE(pdf, FFiles->filePath("karta-badania-K-001-2025-03-14.pdf"));
    const QString info = Poppler("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    // The layout option keeps the columns of tables side by side, and the dash sends the text to
    // standard output, where the test can read it.
    const QString text = Poppler("pdftotext", {"-layout", pdf, "-"});
    for (const QString& expected :
         QStringList{"Pracownia Psychologiczna „Test”", "Karta badania", "K-001", "różne w badaniach: 34 lata (nr 1, 2); 35 lat (nr 3)",
                     "14 marca 2025", "ola, Łucja", "PR 2, 73 bodźce", "Poprawne 42, średni czas 00,48", "Profil wyników",
                     "Testowa, wersja 1", "mało danych (N=12)", "Wnioski", "do kierowania pojazdami.", "podpis psychologa"})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));

    const QString book = SaveThroughTheDialog(window->ButtonExcel);
    QCOMPARE(book, FFiles->filePath("karta-badania-K-001-2025-03-14.xlsx"));
    // In the parsed workbook a cell is addressed by row and column, then 0 for its type and 1 for
    // its value.
    const QJsonArray sheets = ReadWorkbook(book);
    QCOMPARE(WorkbookSheetNames(sheets), (QStringList{"Karta badania", "Wnioski"}));
    const QJsonArray rows = WorkbookSheet(sheets, "Karta badania");
    QCOMPARE(rows[0][1][1].toString(), QString("Pracownia Psychologiczna „Test”"));
    QCOMPARE(rows[1][1][1].toString(), QString("K-001"));
    // What heads the sheet (8 lines and the source), a blank row, then the runs.
    QCOMPARE(rows[10][0][1].toString(), QString("Stacja"));
    QCOMPARE(rows[11][1][1].toDouble(), double(FRuns[0]));
    QCOMPARE(rows[11][2][0].toString(), QString("d"));
    // Times are stored as numbers in seconds, so 48 hundredths are 0.48 and can be calculated
    // with.
    QCOMPARE(rows[11][12][1].toDouble(), 0.48);
    QCOMPARE(rows[11][13][1].toString(), QString("Testowa, wersja 1"));
    QCOMPARE(rows[12][9][1].toDouble(), 255.0);
    // Then the scores: runs 1 and 3, three scores.
    QCOMPARE(rows[15][2][1].toString(), QString("Miara"));
    // Row 10 heads the runs and rows 11 to 13 hold them; after a blank row, 15 heads the scores
    // and 16 to 18 hold them. One score of the first run and two of the third put the last, with
    // sten 3, in row 18.
    QCOMPARE(rows[16][4][1].toDouble(), 0.48);
    QCOMPARE(rows[18][6][1].toDouble(), 3.0);
    QCOMPARE(rows[18][9][1].toString(), QString("normy pracowni, mało danych (N=12)"));
    QCOMPARE(rows[20][1][1].toString(), QString("Brak przeciwwskazań psychologicznych do kierowania pojazdami."));
    const QJsonArray trail = WorkbookSheet(sheets, "Wnioski");
    // One heading row and the two conclusions, the oldest first.
    QCOMPARE(trail.size(), qsizetype(1 + 2));
    QCOMPARE(trail[1][4][1].toString(), QString("Brak przeciwwskazań psychologicznych."));

    // "Wyniki → Karta badania…" for the subject in "Badany:": the newest day's.
    form.Journal().Subject->Edit->setText("k-001");
    form.Examination().ActionKartaBadania->trigger();
    // Waits for the second window, because the first one, for 14 March, is still open.
    QTRY_VERIFY(form.findChildren<TExaminationWindow*>("ExaminationWindow").size() == 2);
    bool nextDay = false;
    for (TExaminationWindow* each : form.findChildren<TExaminationWindow*>("ExaminationWindow"))
        nextDay = nextDay || each->Key().Day == QDate(2025, 3, 15);
    // The subject's newest day is 15 March because of the run made half an hour after midnight.
    QVERIFY(nextDay);

    // The console does not close over a conclusion typed and not kept unless told to.
    window->Conclusion->setPlainText("Niezapisane.");
    const auto answer = [](QMessageBox::StandardButton button) {
        // Answers one dialog, so it has to be called again before each attempt to close.
        WhenModalAppears([button](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                box->button(button)->click();
        });
    };
    answer(QMessageBox::Cancel);
    QVERIFY(!form.close());
    // After Cancel both the console and the sheet must stay open, with the unsaved text still
    // there to decide about.
    QVERIFY(window->isVisible());
    answer(QMessageBox::Discard);
    QVERIFY(form.close());
    // Discard must leave just the two conclusions kept earlier. The journal is read through the
    // form, which is closed here but still exists.
    QCOMPARE(ReadExamination(form.Journal().Journal(), Day14(), "stacja-1").Conclusions.size(), std::size_t(2));
}

VELMORA_APP_TEST_MAIN(TestExamination)
#include "tst_examination.moc"
