/*
 * Drives the main window through clicks, keys and bytes on COM1, then compares what it shows with
 * what it left on disk. MakeForm builds a window from whatever journal, preferences and
 * environment exist at that moment, so a test prepares those first and calls it again to act as a
 * restart. Run takes the window through settings, START and a frame, and Recorded reads the
 * outcome back through a journal reader of its own. Presentation, ShownResults and Chart turn the
 * screen into values that can be compared before and after a step. Two tests start a separate
 * console process instead, to end it by a signal.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <memory>

#include "AppTestMain.h"
#include "FormControl.h"
#include "CorrectionDialog.h"
#include "HelpSection.h"
#include "HistoryDialog.h"
#include "HistoryModel.h"
#include "Journal.h"
#include "ModalCatcher.h"
#include "Preferences.h"
#include "ReadCom.h"
#include "ResultsGrid.h"
#include "RunFigures.h"
#include "RunWindow.h"
#include "Session.h"
#include "FactsCorrectionDialog.h"
#include "FactsFilterBar.h"
#include "SubjectFactsFields.h"
#include "SubjectField.h"
#include "TestFrame.h"
#include "TestPatience.h"
#include "TestPorts.h"
#include "StationIdentity.h"
#include "UnitForm.h"
#include "Version.h"
#include "WindowJournal.h"

// The journal through the window, with the test playing the apparatus on a
// pseudo-terminal: what a run leaves in the journal, what the operator is told when
// it cannot be kept, and what the history shows again.
class TestJournalWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function, and around each row where a _data
    // slot supplies rows. A row therefore starts with no journal and no preferences from the row
    // before it.
    void init();
    void cleanup();

    void fieldAndMenuBesideTheLayout();
    void subjectCodeFromEditedPreferences_data();
    void subjectCodeFromEditedPreferences();
    void oversizedPreferencesSetAside();
    void subjectCodeKeptForTheNextStart();
    void factsBesideTheCode();
    void factsRecordedAsAtStart_data();
    void factsRecordedAsAtStart();
    void lastFactsOfTheCodeOffered();
    void runRecordedAsSent_data();
    void runRecordedAsSent();
    void damagedReceptionRecorded();
    void journalThatCannotBeWrittenKeepsTheResult();
    void damagedJournalSetAsideAndTold();
    void pokazOpensTheRunInAWindowOfItsOwn_data();
    void pokazOpensTheRunInAWindowOfItsOwn();
    void pokazKeepsOneWindowPerRun();
    void historyFiltersBySubject();
    void historyFiltersByFacts_data();
    void historyFiltersByFacts();
    void correctionsAndNotesFromHistoryAndRunWindow();
    void factsCorrectedFromHistory();
    void codeDifferingOnlyInCaseIsPointedOut();
    void chartFileHasTheWindowsPixels_data();
    void chartFileHasTheWindowsPixels();
    void tableCopiedTabSeparated();
    void killedConsoleKeepsTheResult();
    void signalledConsoleLeavesUnrecordedInFiles();
    void preferencesAndExportsAreTheUsersAlone();
    void unrecordedAtTheEndGoToFiles_data();
    void unrecordedAtTheEndGoToFiles();
    void closingWithUnrecordedResultsAsks_data();
    void closingWithUnrecordedResultsAsks();

private:
    // The default type suits the push buttons; a caller after a label, radio button, frame or grid
    // names the type itself.
    template <class T = QPushButton>
    T* Control(const char* name) const { return FormControl<T>(*FForm, name); }
    void MakeForm();
    // PRZEŚLIJ PARAMETRY (unless settings is empty), START, the frame, the presentation.
    void Run(const std::vector<std::uint8_t>& frame, const QList<int>& settings = {1, 30, 0, 0, 49});
    // Takes bytes the window sent to the apparatus, in order. What one step leaves unread would be
    // met by the next step's comparison, so Run reads each command it causes. Asking for one byte
    // with a short timeout and expecting an empty vector shows that nothing was sent.
    std::vector<std::uint8_t> Wire(std::size_t count, int timeoutMs = Patience) { return (*FPorts)["COM1"].Read(count, timeoutMs); }
    QStringList Presentation() const;
    // The figures the results show (a count its programme hides as hidden) and the table.
    QStringList ShownResults() const;
    QList<TRunWindow*> RunWindows() const;
    QImage Chart();
    QStringList Told() const;
    // Closes the messages told so far, so a modal catcher meets only what comes next.
    void CloseTold();
    // START, then bytes without a valid frame, which the journal does not take.
    void RunDamaged(const std::vector<std::uint8_t>& bytes);
    std::vector<TJournalRun> Recorded() const;

    // Members are destroyed in reverse order: the spy, then the window it watches, then the ports
    // the window talks to. Keep this order when adding one.
    std::unique_ptr<TestPorts> FPorts;
    std::unique_ptr<TForm1> FForm;
    // Holds one entry per ResultsReceived of the current window. MakeForm replaces it with the
    // window, so the count starts from zero again after a restart.
    std::unique_ptr<QSignalSpy> FShown;
};

namespace {

// The start of a CSV row of a PR 1 run recorded here, up to its figures: the subject,
// no correction, no age, sex or group, the port, the settings (PR 1 keeps its tempo), the
// status, the operator (the login name by default) and the program's version, no note.
QString RecordedLine(const QString& subject)
{
    // The settings are fixed text, 1;30;right;fixed;49, so the line fits only a run sent with the
    // default settings of Run. The three values go in with a single arg call, which does not look
    // for place markers inside a subject already inserted. The version is passed with its length
    // rather than read up to a zero byte. Callers append the figures they expect, such as
    // 255;107;42;.
    return QString(";%1;;;;;COM1;1;30;right;fixed;49;ok;%2;%3;;")
        .arg(subject, TStationIdentity::DefaultOperator(), QString::fromUtf8(VelmoraVersion.data(), qsizetype(VelmoraVersion.size())));
}

// The length is given explicitly because a frame may hold zero bytes, at which a conversion from a
// C string would stop.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void RemoveJournal()
{
    // The pattern is the journal's name followed by anything, so side files that SQLite keeps
    // beside a database go together with it. QDir::Files leaves folders alone.
    const QFileInfo journal(TJournal::DefaultPath());
    for (const QString& name : QDir(journal.absolutePath()).entryList({journal.fileName() + "*"}, QDir::Files))
        QFile::remove(QDir(journal.absolutePath()).filePath(name));
}

// What TestJournalWindow::ShownResults reads from the main window, from a run window.
QStringList RunWindowResults(const TRunWindow& window)
{
    // The order of entries has to match TestJournalWindow::ShownResults, since the two lists are
    // compared whole: three counts, then three times, then the table rows.
    QStringList shown;
    const std::pair<const char*, const QLabel*> counts[] = {
        {"LabelCzas", window.Figures->Czas}, {"LabelBledy", window.Figures->Bledy}, {"LabelPoprawn", window.Figures->Poprawne}};
    // Visibility is asked relative to the run window, so the answer does not depend on whether
    // that window itself is on screen. A count gives an entry such as "LabelPoprawn=42", or
    // "LabelBledy hidden" when its programme has none.
    for (const auto& [name, label] : counts)
        shown << QString(name) + (label->isVisibleTo(&window) ? "=" + label->text() : QString(" hidden"));
    for (const QLabel* label : {window.Figures->MaxCzas, window.Figures->MinCzas, window.Figures->SredCzas})
        shown << label->text();
    for (int row = 0; row < window.Table->RowCount(); ++row)
        shown << window.Table->Cell(0, row) + "|" + window.Table->Cell(1, row);
    return shown;
}

}  // namespace

void TestJournalWindow::init()
{
    // The old files go before MakeForm, because the window reads the preferences and opens the
    // journal as it starts. The ports and the settings naming COM1 are in place before it for the
    // same reason.
    RemoveJournal();
    QFile::remove(PreferencesPath());
    FPorts = std::make_unique<TestPorts>();
    FPorts->Set({"COM1"});
    TestPorts::WriteSettings("COM1\r\n");
    MakeForm();
}

void TestJournalWindow::cleanup()
{
    // Taken down in the order of use: spy, window, ports. Resetting an empty pointer does nothing,
    // so a test may call cleanup itself and Qt Test can still call it again afterwards.
    FShown.reset();
    FForm.reset();
    FPorts.reset();
}

void TestJournalWindow::MakeForm()
{
    // The old window is destroyed before the new one is built. Assigning the result of make_unique
    // alone would construct the second window while the first still held the port and the journal,
    // and the second would miss whatever the first saves as it goes.
    FShown.reset();
    FForm.reset();
    FForm = std::make_unique<TForm1>(QStringList{});
    FShown = std::make_unique<QSignalSpy>(FForm.get(), &TForm1::ResultsReceived);
    QCoreApplication::processEvents();  // the journal opens once the window is up
}

void TestJournalWindow::Run(const std::vector<std::uint8_t>& frame, const QList<int>& settings)
{
    // After an earlier run START may be disabled or a run still awaited; NOWY brings the window
    // back and sends a reset. That byte is read here, or it would turn up in place of the settings
    // or of START below.
    if (FForm->Session().RunAwaited() || !Control("ButtonStart")->isEnabled()) {
        Control("NOWY")->click();
        QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_RESET});
    }
    // The list holds programme, tempo, left hand, random layout and count. For example {2, 90, 0,
    // 0, 49} checks RB_PR2, RB_TEMP90, RBPrawa, RBLosStaly and RB_BODZ49. A value not named in
    // these chains falls to the last choice: PR 1, tempo 30 or count 49, so a typing slip in a
    // test shows up as wrong settings and not as an error.
    if (!settings.isEmpty()) {
        Control<QRadioButton>(settings[0] == 3 ? "RB_PR3" : settings[0] == 2 ? "RB_PR2" : "RB_PR1")->setChecked(true);
        Control<QRadioButton>(settings[1] == 90   ? "RB_TEMP90"
                              : settings[1] == 70 ? "RB_TEMP70"
                              : settings[1] == 50 ? "RB_TEMP50"
                                                  : "RB_TEMP30")
            ->setChecked(true);
        Control<QRadioButton>(settings[2] ? "RBLewa" : "RBPrawa")->setChecked(true);
        Control<QRadioButton>(settings[3] ? "RBLosLos" : "RBLosStaly")->setChecked(true);
        Control<QRadioButton>(settings[4] == 98 ? "RB_BODZ98" : settings[4] == 73 ? "RB_BODZ73" : "RB_BODZ49")
            ->setChecked(true);
        Control("ButtonPrzeslij")->click();
        // The three settings bytes are taken off the line so that the next byte read is START.
        QCOMPARE(Wire(3).size(), std::size_t(3));
    }
    // Counted before START, so the wait below is for one result more than before, however many
    // runs this window has had. The signal alone is not enough to go on: the results button must
    // be enabled too, as Chart clicks it straight away.
    const qsizetype shown = FShown->size();
    Control("ButtonStart")->click();
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});
    QVERIFY((*FPorts)["COM1"].Write(frame));
    QTRY_VERIFY_WITH_TIMEOUT(FShown->size() == shown + 1 && Control("BtnWYN")->isEnabled(), Patience);
}

// Everything a presentation writes or shows, as text.
QStringList TestJournalWindow::Presentation() const
{
    // Texts are taken even from hidden labels, and hidden or shown is listed separately, so a
    // change behind a hidden label is noticed too. Comparing two of these lists shows that a step
    // left the main window untouched.
    QStringList state;
    const TStringGrid* grid = Control<TStringGrid>("StringGridWYN");
    for (int row = 0; row < grid->RowCount(); ++row)
        state << grid->Cell(0, row) + "|" + grid->Cell(1, row);
    for (const char* name : {"LabelMaxCzas", "LabelMinCzas", "LabelSredCzas", "LabelBledy2", "LabelPoprawn2",
                             "LabelCzas2", "LabelBledy", "LabelPoprawn", "LabelCzas"})
        state << QString(name) + "=" + Control<QLabel>(name)->text();
    for (const char* name : {"LabelCzasL", "LabelBledyL", "LabelPoprawnL", "LabelCzas", "LabelBledy", "LabelPoprawn"})
        state << QString(name) + (Control<QLabel>(name)->isHidden() ? " hidden" : " shown");
    state << QString("BtnWYN %1").arg(Control("BtnWYN")->isEnabled());
    return state;
}

QStringList TestJournalWindow::ShownResults() const
{
    // Unlike Presentation, this leaves out the text of a hidden count, since a run window is
    // compared by what can be seen. isHidden looks at the label's own flag, so the answer does not
    // change when the page the label lies on is not the one in front.
    QStringList shown;
    for (const char* name : {"LabelCzas", "LabelBledy", "LabelPoprawn"}) {
        const QLabel* label = Control<QLabel>(name);
        shown << QString(name) + (label->isHidden() ? QString(" hidden") : "=" + label->text());
    }
    for (const char* name : {"LabelMaxCzas", "LabelMinCzas", "LabelSredCzas"})
        shown << Control<QLabel>(name)->text();
    const TStringGrid* grid = Control<TStringGrid>("StringGridWYN");
    for (int row = 0; row < grid->RowCount(); ++row)
        shown << grid->Cell(0, row) + "|" + grid->Cell(1, row);
    return shown;
}

QList<TRunWindow*> TestJournalWindow::RunWindows() const
{
    QList<TRunWindow*> windows;
    // The search goes by object name and the cast is unchecked, so no widget of another class may
    // be named "RunWindow" below the main window.
    for (QWidget* window : FForm->findChildren<QWidget*>("RunWindow"))
        windows << static_cast<TRunWindow*>(window);
    return windows;
}

// WYKRES as the operator opens it.
QImage TestJournalWindow::Chart()
{
    // The picture is copied, so a chart taken after one run can still be compared once the window
    // has drawn another.
    Control("BtnWYN")->click();
    Control("BtnWYK")->click();
    const QImage chart = Control<TImage>("ImageWykres")->Picture().copy();
    Control("BtnSTER")->click();
    return chart;
}

QStringList TestJournalWindow::Told() const
{
    // Messages are children of the main window and are found by name without closing them. The
    // list therefore grows as messages come, and tests address the second one as Told()[1].
    QStringList texts;
    for (QMessageBox* box : FForm->findChildren<QMessageBox*>("JournalMessage"))
        texts << box->text();
    return texts;
}

std::vector<TJournalRun> TestJournalWindow::Recorded() const
{
    // A reader opened on the same file sees what is on disk, not what the window remembers. The
    // path is worked out at the call, so it follows XDG_DATA_HOME as set at that moment.
    TJournal reader(TJournal::DefaultPath());
    std::vector<qint64> numbers;
    // The history comes newest first; inserting each number at the front turns it round. With runs
    // 3, 2, 1 the vector becomes 1, 2, 3, so Recorded()[0] is the oldest run and Recorded().back()
    // the newest, which the tests rely on.
    for (const THistoryRow& row : reader.History())
        numbers.insert(numbers.begin(), row.Run);
    return reader.Load(numbers);
}

void TestJournalWindow::fieldAndMenuBesideTheLayout()
{
    TSubjectField* subject = FForm->Journal().Subject;
    const TSubjectFactsFields* facts = FForm->Journal().SubjectFacts;
    QCOMPARE(subject->Label->text(), QString("Badany:"));
    // Everything the journal adds lies in the free area below the layout, in the window's
    // font, and covers nothing else.
    const QList<QWidget*> added{subject->Label,     subject->Edit,      subject->Warning,   facts->LabelWiek,
                                facts->EditWiek,    facts->LabelPlec,   facts->ComboPlec,   facts->LabelGrupa,
                                facts->ComboGrupa,  facts->Recall,      facts->ButtonPrzyjmij, facts->AgeWarning};
    // Geometry is checked whether or not a widget is visible. That matters for the warnings and
    // the recalled facts, which start hidden and would otherwise cover a neighbour only on the day
    // they appear.
    for (QWidget* widget : added) {
        QCOMPARE(widget->parentWidget(), Control<QFrame>("PanelSTER"));
        QVERIFY(widget->geometry().top() >= 232);
        QVERIFY(QRect(QPoint(0, 0), Control<QFrame>("PanelSTER")->size()).contains(widget->geometry()));
        QCOMPARE(widget->font().family(), TApplication::WindowFont().family());
        QCOMPARE(widget->font().pixelSize(), TApplication::WindowFont().pixelSize());
        // The direct children include the other added widgets, so these are checked against one
        // another as well as against the layout.
        for (QWidget* other : Control<QFrame>("PanelSTER")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != widget)
                QVERIFY2(!other->geometry().intersects(widget->geometry()),
                         qPrintable(widget->objectName() + " " + other->objectName()));
    }
    // "Badany:" and its neighbours' captions on one line, their fields on the next.
    for (const QLabel* label : {facts->LabelWiek, facts->LabelPlec, facts->LabelGrupa})
        QCOMPARE(label->geometry().top(), subject->Label->geometry().top());
    for (const QWidget* field : {static_cast<QWidget*>(facts->EditWiek), static_cast<QWidget*>(facts->ComboPlec),
                                 static_cast<QWidget*>(facts->ComboGrupa)})
        QCOMPARE(field->geometry().top(), subject->Edit->geometry().top());
    QCOMPARE((QStringList{facts->LabelWiek->text(), facts->LabelPlec->text(), facts->LabelGrupa->text()}),
             (QStringList{"Wiek:", "Płeć:", "Grupa:"}));
    QCOMPARE(subject->Edit->maxLength(), 32);

    QMenu* menu = FForm->Journal().MenuWyniki;
    QCOMPARE(Control<QMenuBar>("MenuGlowne")->actions().at(1)->menu(), menu);
    QStringList items;
    // Action text and shortcut are joined by a space that stays when there is no shortcut. This is
    // why expected entries such as "Operator… " end in a space.
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? "-" : action->text() + " " + action->shortcut().toString());
    QCOMPARE(items, (QStringList{"Historia… Ctrl+H", "Historia pracowni… Ctrl+Shift+H", "Pracownia… ", "Zestawienie… ",
                                 "Karta badania… Ctrl+K", "-", "Zapisz wyniki jako… Ctrl+S", "Zapisz jako Excel… ",
                                 "Zapisz wykres jako… Ctrl+Shift+S", "Drukuj… Ctrl+P", "Kopiuj tabelę Ctrl+Shift+C", "-",
                                 "Otwórz folder wyników ", "Operator… ", "-", "Baza laboratorium… ", "-", "Normy… ",
                                 "Progi wiarygodności… "}));
    // The board needs the laboratory database, which this console has not.
    QVERIFY(!FForm->findChild<QAction*>("ActionPracownia")->isEnabled());
    // Nothing shown yet: nothing to save or print.
    QVERIFY(!FForm->Journal().ActionZapiszWyniki->isEnabled());
    QVERIFY(!FForm->Journal().ActionZapiszExcel->isEnabled());
    QVERIFY(!FForm->Journal().ActionDrukuj->isEnabled());
}

// The preferences file is a source of subject codes like the field: a hand-edited one gets
// the same rules, so no code with a line break, a bell, an escape or a reversing override
// is shown, recorded or exported.
void TestJournalWindow::subjectCodeFromEditedPreferences_data()
{
    // "kept" is what the file holds and "code" what the window must make of it. A forbidden
    // character is dropped with nothing put in its place, so K-1 and K-2 join into K-1K-2, and of
    // an escape sequence the printable rest "[2J" stays.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("code");
    QTest::newRow("line break") << QString("K-1\r\nK-2") << QString("K-1K-2");
    QTest::newRow("bell and escape") << QString("\aK-3\x1b[2J") << QString("K-3[2J");
    QTest::newRow("right-to-left override") << QString("\u202E100-K") << QString("100-K");
    // Here the order of the rules matters. Trimmed first, the text would begin with the override,
    // and removing that would bring the space behind it to the front; the ends have to be trimmed
    // once the override is gone.
    QTest::newRow("spaces around an override") << QString(" \u202E K-4 ") << QString("K-4");
    // Forty characters are cut to 32, the same limit the field sets for typing.
    QTest::newRow("too long") << QString(40, 'x') << QString(32, 'x');
}

void TestJournalWindow::subjectCodeFromEditedPreferences()
{
    QFETCH(QString, kept);
    QFETCH(QString, code);
    // The window goes first so that nothing else writes the file. The temporary QSettings writes
    // its value when it is destroyed at the end of the statement, so the file is complete before
    // MakeForm reads it.
    FForm.reset();
    QSettings(PreferencesPath(), QSettings::IniFormat).setValue("Badany", kept);
    MakeForm();
    QCOMPARE(FForm->Journal().Subject->Edit->text(), code);
    Run(TestFrame());
    QCOMPARE(Recorded().back().Subject, code);
}

// A preferences file far larger than the console writes would hold up the start and every
// key typed: it is set aside, with a word to the operator, and typing is saved once it
// pauses.
void TestJournalWindow::oversizedPreferencesSetAside()
{
    FForm.reset();
    {
        // The inner block ends the life of this object, which flushes the file before its size is
        // measured. With 20000 values of 40 characters it holds at least 800000 bytes, well over
        // the 524288 asked for below.
        QSettings preferences(PreferencesPath(), QSettings::IniFormat);
        preferences.setValue("Badany", "K-9");
        for (int key = 0; key < 20000; ++key)
            preferences.setValue(QString("Śmieci/%1").arg(key), QString(40, 'x'));
    }
    QVERIFY(QFileInfo(PreferencesPath()).size() > 512 * 1024);
    MakeForm();
    QTRY_COMPARE_WITH_TIMEOUT(Told().size(), 1, Patience);
    QVERIFY2(Told().front().contains("Odłożono go jako"), qPrintable(Told().front()));
    QVERIFY(!QFileInfo::exists(PreferencesPath()));
    // The K-9 written above is not taken over: a file set aside counts as no preferences, even
    // though it could be parsed.
    QCOMPARE(FForm->Journal().Subject->Code(), QString());
    const QStringList aside = QFileInfo(PreferencesPath()).dir().entryList({"preferencje.ini.uszkodzony-*"});
    QCOMPARE(aside.size(), 1);

    // Checked directly after the last key, the file must not exist yet; then the wait lets the
    // pause pass and the whole code appear. A save at the first key would already fail the first
    // check.
    QTest::keyClicks(FForm->Journal().Subject->Edit, "K-10");
    QVERIFY(!QFileInfo::exists(PreferencesPath()));  // not a write per key
    QTRY_COMPARE_WITH_TIMEOUT(QSettings(PreferencesPath(), QSettings::IniFormat).value("Badany").toString(),
                              QString("K-10"), Patience);
    // init removes only the preferences file itself. A copy left here would be counted by the next
    // execution of this test, which expects exactly one.
    QDir(QFileInfo(PreferencesPath()).absolutePath()).remove(aside.front());
}

void TestJournalWindow::subjectCodeKeptForTheNextStart()
{
    QLineEdit* edit = FForm->Journal().Subject->Edit;
    // The field keeps the spaces as typed, while Code() gives the text without those at its ends.
    // Both are checked, because trimming inside the field would disturb somebody still typing.
    edit->setText("  Żaneta Łęcka-07 ");
    QCOMPARE(FForm->Journal().Subject->Code(), QString("Żaneta Łęcka-07"));
    edit->insert("\t\n");  // control characters never get in
    QCOMPARE(edit->text(), QString("  Żaneta Łęcka-07 "));

    // The code is locked while a run is awaited, so it cannot change between START and the result
    // it will be recorded with. NOWY gives up the run and unlocks it.
    Control("ButtonStart")->click();
    QVERIFY(!edit->isEnabled());
    Control("NOWY")->click();
    QVERIFY(edit->isEnabled());

    // No time is given for the pause after typing, so the code must be saved by the time the old
    // window is gone. The edit pointer belongs to that window and is not used after this.
    MakeForm();
    QCOMPARE(FForm->Journal().Subject->Code(), QString("Żaneta Łęcka-07"));
    QCOMPARE(TestPorts::ReadSettings(), QByteArray("COM1\r\n"));
}

// The operator types the code, Tab, the age, Tab, K or M, Tab, the group; during a run the
// fields wait as the code does, and the next start finds them as they were left.
void TestJournalWindow::factsBesideTheCode()
{
    // Focus is reported only for an active window, so unlike most tests here this one shows the
    // window and waits until it is active before sending Tab.
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    FForm->activateWindow();
    QTRY_VERIFY(FForm->isActiveWindow());
    TSubjectFactsFields* facts = FForm->Journal().SubjectFacts;
    QLineEdit* code = FForm->Journal().Subject->Edit;
    code->setFocus();
    QTest::keyClicks(code, "K-5");
    QTest::keyClick(code, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), facts->EditWiek);
    // The x is refused while the digits stay, so the age ends as 34.
    QTest::keyClicks(facts->EditWiek, "3x4");  // only digits get in
    QTest::keyClick(facts->EditWiek, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), facts->ComboPlec);
    QTest::keyClick(facts->ComboPlec, Qt::Key_M);
    QTest::keyClick(facts->ComboPlec, Qt::Key_Tab);
    QVERIFY(facts->ComboGrupa->hasFocus());
    // The keys go to whatever holds the focus, as from a keyboard. The spaces at the ends and the
    // repeated ones inside are dropped from the group, as the expected value below shows.
    QTest::keyClicks(QApplication::focusWidget(), "  Instruktorzy   nauki jazdy ");
    const TSubjectFacts typed{34, TSex::Male, "Instruktorzy nauki jazdy"};
    QCOMPARE(facts->Facts(), typed);
    QCOMPARE(FForm->Session().Facts(), typed);
    // Delete empties the sex, K sets it again.
    QTest::keyClick(facts->ComboPlec, Qt::Key_Delete);
    QCOMPARE(facts->Facts().Sex, std::nullopt);
    QTest::keyClick(facts->ComboPlec, Qt::Key_K);
    QCOMPARE(facts->Facts().Sex, TSex::Female);

    const QList<QWidget*> fields{facts->EditWiek, facts->ComboPlec, facts->ComboGrupa, facts->ButtonPrzyjmij};
    Control("ButtonStart")->click();
    for (const QWidget* field : fields)
        QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
    Control("NOWY")->click();
    for (const QWidget* field : fields)
        QVERIFY2(field->isEnabled(), qPrintable(field->objectName()));

    // The restarted window must put the facts into the session as well as into the fields;
    // otherwise a START pressed before touching them would record a run without what the operator
    // sees.
    MakeForm();
    QCOMPARE(FForm->Journal().SubjectFacts->Facts(), (TSubjectFacts{34, TSex::Female, "Instruktorzy nauki jazdy"}));
    QCOMPARE(FForm->Session().Facts(), FForm->Journal().SubjectFacts->Facts());
}

void TestJournalWindow::factsRecordedAsAtStart_data()
{
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("group");
    QTest::addColumn<TSubjectFacts>("recorded");
    QTest::addColumn<bool>("warned");  // of the age

    // The typed group differs from the one on record in capitals, in spacing and in an ó for an o,
    // and still counts as the same group. The run gets the spelling already known, so one group
    // does not split into several.
    QTest::newRow("all, the group in the spelling offered")
        << "34" << "M" << " KIEROWCY  zawódowi" << TSubjectFacts{34, TSex::Male, "Kierowcy zawodowi"} << false;
    QTest::newRow("none") << "" << "" << "" << TSubjectFacts{} << false;
    QTest::newRow("a group of its own, the oldest") << "110" << "" << "Nowa grupa"
                                                     << TSubjectFacts{110, std::nullopt, "Nowa grupa"} << false;
    // An age of 5 lies outside the 10 to 110 that the warning names. It is recorded as no age, not
    // as 5, and the sex entered beside it is kept.
    QTest::newRow("an age being typed is none, and told") << "5" << "K" << ""
                                                           << TSubjectFacts{std::nullopt, TSex::Female, ""} << true;
}

// What the fields hold when START is pressed is what the run is recorded with.
void TestJournalWindow::factsRecordedAsAtStart()
{
    QFETCH(QString, age);
    QFETCH(QString, sex);
    QFETCH(QString, group);
    QFETCH(TSubjectFacts, recorded);
    QFETCH(bool, warned);

    // A run recorded earlier is what makes its group known. The window is rebuilt afterwards so
    // that it starts with this group in its list.
    TJournalRun earlier = TJournalRun::Received(Bytes(TestFrame()), *DecodeFrame(TestFrame()));
    earlier.Facts.Group = "Kierowcy zawodowi";
    FForm->Journal().Journal().Record(earlier);
    MakeForm();
    TSubjectFactsFields* facts = FForm->Journal().SubjectFacts;
    QCOMPARE(facts->Groups(), QStringList{"Kierowcy zawodowi"});
    facts->EditWiek->setText(age);
    facts->ComboPlec->setCurrentText(sex);
    facts->ComboGrupa->setEditText(group);
    QCOMPARE(facts->AgeWarning->isVisibleTo(FForm.get()), warned);
    if (warned)
        QCOMPARE(facts->AgeWarning->text(),
                 QString("Wiek „%1” nie zostanie zapisany: podaj pełne lata od 10 do 110 albo zostaw pole puste.").arg(age));
    Run(TestFrame());
    QCOMPARE(Recorded().back().Facts, recorded);
    QCOMPARE(FForm->Session().ShownRun()->Facts, recorded);
}

// A code the journal knows is answered, once the typing pauses, with the facts of its
// newest run that has any, the age grown by the years since; the fields change only
// when the operator takes them.
void TestJournalWindow::lastFactsOfTheCodeOffered()
{
    // Two years and a day back, so two whole years have passed at whatever hour the test runs,
    // even before the 12:00 given to the run. The age of 34 is then offered as 36.
    const QDate then = QDate::currentDate().addYears(-2).addDays(-1);
    // The second run of the same code is newer but has no facts, so the search has to pass over it
    // and answer from the older one.
    for (const auto& [code, at, facts] : {std::tuple{"Ł-17", then, TSubjectFacts{34, TSex::Male, "kierowcy"}},
                                          std::tuple{"Ł-17", QDate::currentDate().addDays(-1), TSubjectFacts{}}}) {
        TJournalRun run = TJournalRun::Received(Bytes(TestFrame()), *DecodeFrame(TestFrame()));
        run.Subject = code;
        run.RecordedAt = QDateTime(at, QTime(12, 0));
        run.Facts = facts;
        FForm->Journal().Journal().Record(run);
    }
    TSubjectFactsFields* fields = FForm->Journal().SubjectFacts;
    fields->SetFacts({50, TSex::Female, "inni"});
    QLineEdit* code = FForm->Journal().Subject->Edit;
    // The code is typed in lower case and with a space after it, and must still find the runs
    // recorded as Ł-17.
    code->setText("ł-17 ");
    // Directly after the change nothing is offered, since the lookup waits for a pause. The next
    // line waits for that pause to pass.
    QVERIFY(!fields->Recall->isVisibleTo(FForm.get()));
    QTRY_VERIFY(fields->Recall->isVisibleTo(FForm.get()));
    // The text gives the age as it was recorded and the age today, each with its Polish plural: 34
    // lata, but 36 lat.
    QCOMPARE(fields->Recall->text(),
             QString("Ostatnio %1: 34 lata, M, kierowcy; wiek dziś: 36 lat").arg(then.toString("dd.MM.yyyy")));
    QVERIFY(fields->ButtonPrzyjmij->isVisibleTo(FForm.get()));
    QCOMPARE(fields->Facts(), (TSubjectFacts{50, TSex::Female, "inni"}));
    // Taking the offer fills in the grown age, 36. The button then disappears, having nothing more
    // to give, while the text about the earlier run stays.
    fields->ButtonPrzyjmij->click();
    QCOMPARE(fields->Facts(), (TSubjectFacts{36, TSex::Male, "kierowcy"}));
    QCOMPARE(FForm->Session().Facts(), fields->Facts());
    QVERIFY(!fields->ButtonPrzyjmij->isVisibleTo(FForm.get()));
    QVERIFY(fields->Recall->isVisibleTo(FForm.get()));

    // Another code takes the offer away at once; one the journal does not know brings none.
    code->setText("Ł-18");
    QVERIFY(!fields->Recall->isVisibleTo(FForm.get()));
    // Emitted by hand, as leaving the field or pressing Enter would do, so the lookup for the
    // unknown code is asked for here as well.
    emit code->editingFinished();
    QVERIFY(!fields->Recall->isVisibleTo(FForm.get()));
    QCOMPARE(fields->Facts(), (TSubjectFacts{36, TSex::Male, "kierowcy"}));
}

void TestJournalWindow::runRecordedAsSent_data()
{
    QTest::addColumn<QList<int>>("settings");  // programme, tempo, left hand, random layout, count; empty: none sent
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("PR 1") << QList<int>{1, 50, 0, 1, 73} << " Łucja Żółć " << Bytes(TestFrame());
    QTest::newRow("PR 2, a missed stimulus") << QList<int>{2, 30, 1, 0, 98} << "K-2"
                                             << Bytes(TestFrame(4, {{0, 45}, {0xFF, 0xFF}, {1, 150}, {0, 0}}));
    QTest::newRow("PR 3, no subject code") << QList<int>{3, 90, 1, 1, 49} << "" << Bytes(TestFrame(0, {}));
    QTest::newRow("START without PRZEŚLIJ PARAMETRY") << QList<int>{} << "X" << Bytes(TestFrame());
}

void TestJournalWindow::runRecordedAsSent()
{
    QFETCH(QList<int>, settings);
    QFETCH(QString, typed);
    QFETCH(QByteArray, frame);

    FForm->Journal().Subject->Edit->setText(typed);
    // The run is on disk before the presentation begins.
    std::size_t recordedWhenShown = 0;
    // The lambda runs inside the signal and opens the journal by a separate reader. It can count
    // one run only if the record was finished before the signal was sent, which is the order this
    // test holds fast.
    connect(FForm.get(), &TForm1::ResultsReceived, this, [&] { recordedWhenShown = Recorded().size(); });

    Run({frame.begin(), frame.end()}, settings);

    QCOMPARE(recordedWhenShown, std::size_t(1));
    const std::vector<TJournalRun> runs = Recorded();
    QCOMPARE(runs.size(), std::size_t(1));
    const TJournalRun& run = runs[0];
    QCOMPARE(run.Frame, frame);
    // The stored bytes are decoded afresh and compared with what the signal carried, so the frame
    // in the journal is enough to rebuild the results.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(run.Frame.constData());
    QCOMPARE(DecodeFrame(std::span(bytes, std::size_t(run.Frame.size()))),
             qvariant_cast<TTestResults>(FShown->at(0).at(0)));
    QCOMPARE(run.Results, qvariant_cast<TTestResults>(FShown->at(0).at(0)));
    // With no settings sent the run has none, although the radio buttons still show a choice: what
    // stands on the screen is not what the apparatus was told.
    if (settings.isEmpty())
        QCOMPARE(run.Settings, std::nullopt);
    else
        QCOMPARE(run.Settings, (TTestSettings{settings[0], settings[1], settings[2] ? THand::Left : THand::Right,
                                              settings[3] ? TLayout::Random : TLayout::Fixed, settings[4]}));
    QCOMPARE(run.Subject, typed.trimmed());
    QCOMPARE(run.Port, QString("COM1"));
    QVERIFY(qAbs(run.RecordedAt.secsTo(QDateTime::currentDateTime())) < 10);
    QCOMPARE(FForm->Session().ShownRun()->Run, run.Run);
    QCOMPARE(FForm->Journal().Recorder().Unrecorded().size(), std::size_t(0));
    QCOMPARE(Told(), QStringList{});
}

void TestJournalWindow::damagedReceptionRecorded()
{
    FForm->Journal().Subject->Edit->setText("D");
    // Armed before START, because a modal dialog holds up the code that opens it and would
    // otherwise wait for a person.
    WhenModalAppears([](QWidget* dialog) { dialog->close(); });
    Control("ButtonStart")->click();
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});
    auto frame = TestFrame();
    frame[313] = 0x00;  // a broken marker
    QVERIFY((*FPorts)["COM1"].Write(frame));
    QTRY_COMPARE_WITH_TIMEOUT(Recorded().size(), std::size_t(1), Patience);

    // Only one byte is spoiled and the length is unchanged, so the record must hold the frame
    // exactly as it came, broken byte included. The reception is kept in the journal but not
    // presented: no signal is sent and no run counts as shown.
    const TJournalRun run = Recorded()[0];
    QVERIFY(run.IsDamaged());
    QCOMPARE(run.Frame, Bytes(frame));
    QCOMPARE(run.Subject, QString("D"));
    QCOMPARE(FShown->size(), 0);
    QVERIFY(!FForm->Session().ShownRun());
}

void TestJournalWindow::journalThatCannotBeWrittenKeepsTheResult()
{
    QTemporaryDir dir;
    // The environment belongs to the whole process, so it is put back by a guard that also works
    // when a check below returns early.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", saved); });
    // A plain file takes the place of the data folder, so no folder can be created below it and
    // the journal has nowhere to go. Removing the file later is enough to make the journal
    // possible again.
    QFile blocker(dir.filePath("data"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    MakeForm();
    const QString path = QDir::toNativeSeparators(FForm->Journal().Journal().Path());
    QTRY_COMPARE_WITH_TIMEOUT(Told().size(), 1, Patience);
    QVERIFY2(Told()[0].contains(path) && Told()[0].contains("nie można utworzyć folderu"), qPrintable(Told()[0]));

    FForm->Journal().Subject->Edit->setText("Ósemka");
    Run(TestFrame());
    QCOMPARE(Told().size(), 2);
    QVERIFY2(Told()[1].contains(path) && Told()[1].contains("Zapisz wyniki jako"), qPrintable(Told()[1]));
    // The result is on screen and can be written elsewhere.
    QCOMPARE(Control<QLabel>("LabelPoprawn")->text(), QString("42"));
    QCOMPARE(FForm->Journal().Recorder().Unrecorded().size(), std::size_t(1));
    QVERIFY(FForm->Journal().ActionZapiszWyniki->isEnabled());
    const QString csv = dir.filePath("wyniki.csv");
    // SaveResults is given the path directly, which leaves out the file dialog of the menu action.
    FForm->Journal().SaveResults(csv, FForm->Journal().Recorder().WindowRuns(), TCsvLayout::PerRun);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // One run gives a header and one row. The newline after the row makes split add an empty last
    // piece, hence three.
    QCOMPARE(lines.size(), 3);  // header, the run, the end
    QVERIFY(QString::fromUtf8(lines[1]).contains(RecordedLine("Ósemka") + "255;107;42;1,02;0,45;0,82;"));

    // Once the journal can be written, the kept result goes in before the next one.
    QVERIFY(blocker.remove());
    // The second run makes the window try the journal again. The kept result must become number 1
    // and the new one number 2, so the order of numbers stays the order of the runs, and no
    // further message appears.
    Run(TestFrame(1, {{0, 33}}));
    QCOMPARE(Told().size(), 2);
    QCOMPARE(FForm->Journal().Recorder().Unrecorded().size(), std::size_t(0));
    TJournal reader(FForm->Journal().Journal().Path());
    const std::vector<TJournalRun> runs = reader.Load(std::vector<qint64>{1, 2});
    QCOMPARE(runs.size(), std::size_t(2));
    QCOMPARE(runs[0].Frame, Bytes(TestFrame()));
    QCOMPARE(runs[0].Subject, QString("Ósemka"));
    QCOMPARE(runs[1].Frame, Bytes(TestFrame(1, {{0, 33}})));
    QCOMPARE(FForm->Session().ShownRun()->Run, 2);
}

void TestJournalWindow::damagedJournalSetAsideAndTold()
{
    FForm.reset();
    // Plain text stands where the database belongs. It must not be empty, as SQLite takes an empty
    // file for a new database and there would be nothing to report.
    QFile file(TJournal::DefaultPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("to nie jest baza danych\n").repeated(100));
    file.close();
    MakeForm();
    QTRY_COMPARE_WITH_TIMEOUT(Told().size(), 1, Patience);
    QVERIFY2(Told()[0].contains("uszkodzony") && Told()[0].contains(".uszkodzony-"), qPrintable(Told()[0]));
    // The fresh journal takes this run without a second message, so the operator is told once at
    // the start and not at each result.
    Run(TestFrame());
    QCOMPARE(Told().size(), 1);
    QCOMPARE(Recorded().size(), std::size_t(1));
}

void TestJournalWindow::pokazOpensTheRunInAWindowOfItsOwn_data()
{
    QTest::addColumn<QList<int>>("settings");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("PR 1") << QList<int>{1, 30, 0, 0, 49} << Bytes(TestFrame(3, {{0, 45}, {1, 2}, {0, 99}}));
    QTest::newRow("PR 2, a stimulus without an answer")
        << QList<int>{2, 50, 1, 1, 98} << Bytes(TestFrame(4, {{0, 45}, {0xFF, 0xFF}, {1, 2}, {0, 99}}));
    // Both bytes of the mean are set to 0xFF, the row's case of a mean not reported. The run
    // window must then show the same as the main window did, not a number worked out from the
    // bytes.
    std::vector<std::uint8_t> unreported = TestFrame(2, {{0, 20}, {0, 30}});
    unreported[321] = unreported[322] = 0xFF;
    QTest::newRow("PR 3, the mean not reported") << QList<int>{3, 30, 0, 0, 73} << Bytes(unreported);
}

// "Pokaż" puts a past run in a window of its own that names it and shows what the main
// window showed when the run came; the main window goes on showing its own last run.
void TestJournalWindow::pokazOpensTheRunInAWindowOfItsOwn()
{
    QFETCH(QList<int>, settings);
    QFETCH(QByteArray, frame);
    // The space in the station's name is deliberate: the window title must keep it, the suggested
    // file name below must not.
    FForm->Session().SetIdentity({"lab 2", "ola"});
    FForm->Journal().Subject->Edit->setText("K-17");
    Run(std::vector<std::uint8_t>(frame.begin(), frame.end()), settings);
    // What the first run looked like is collected while it is still in the main window; the run
    // window is compared with this later.
    const QStringList live = ShownResults();
    const QImage liveChart = Chart();
    FForm->Journal().ActionKopiujTabele->trigger();
    const QString liveTable = QGuiApplication::clipboard()->text();

    FForm->Journal().Subject->Edit->setText("L-2");
    Run(TestFrame(5, {{0, 11}, {0, 12}, {0, 13}, {0, 14}, {0, 15}}), {2, 90, 0, 0, 49});
    // Makes sure that the second run really looks different. Were both alike, the comparisons
    // below would pass even if the run window showed the wrong one.
    QVERIFY(ShownResults() != live);
    const QStringList before = Presentation();
    const QImage beforeChart = Chart();
    const qsizetype shown = FShown->size();

    FForm->Journal().ActionHistoria->trigger();
    THistoryDialog* history = FForm->Journal().History();
    // The journal was empty at the start of the row, so the first run has number 1 and the main
    // window's own is number 2.
    QVERIFY(history->SelectRun(1));
    history->ButtonPokaz->click();

    const QList<TRunWindow*> windows = RunWindows();
    QCOMPARE(windows.size(), 1);
    const TRunWindow& window = *windows[0];
    QVERIFY(window.isWindow() && window.isVisible());
    const QString recordedAt = Recorded()[0].RecordedAt.toLocalTime().toString("dd.MM.yyyy HH:mm:ss");
    const QString identity = QString("Stacja lab 2, nr 1, %1, Badany: K-17, PR %2").arg(recordedAt).arg(settings[0]);
    QCOMPARE(window.windowTitle(), identity);
    QCOMPARE(window.Header->text(), identity);
    QCOMPARE(RunWindowResults(window), live);
    QCOMPARE(window.Chart->Picture(), liveChart);
    window.ButtonKopiuj->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), identity + "\n" + liveTable);
    // Its "Zapisz wyniki jako…" saves its own run, not the main window's, and asks over
    // the run window rather than behind it.
    QString suggested;
    const QWidget* over = nullptr;
    // The catcher notes the name offered and the widget the dialog belongs to, then closes it, so
    // nothing is saved. It is armed before the click, since the click returns only after the
    // dialog is gone.
    WhenModalAppears([&suggested, &over](QWidget* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog))
            suggested = QFileInfo(files->selectedFiles().value(0)).fileName();
        over = dialog->parentWidget();
        dialog->close();
    });
    window.ButtonZapisz->click();
    // Every station numbers from 1; a name piece keeps the station's space out.
    QCOMPARE(suggested, QString("wynik-lab_2-1-K-17.csv"));
    QCOMPARE(over, static_cast<const QWidget*>(&window));

    QCOMPARE(Presentation(), before);
    QCOMPARE(Chart(), beforeChart);
    QCOMPARE(FForm->Session().ShownRun()->Run, 2);
    QCOMPARE(FShown->size(), shown);
    // Showing a past run must send nothing to the apparatus; 200 ms without a byte is taken as
    // silence.
    QCOMPARE(Wire(1, 200), std::vector<std::uint8_t>{});
    QVERIFY(Control<QRadioButton>("RB_PR2")->isChecked());
}

// A station's run number names a run: one window each, however often it is shown, also
// while a run is awaited; a damaged reception opens none.
void TestJournalWindow::pokazKeepsOneWindowPerRun()
{
    // Recorded in this order into an empty journal, they become runs 1, 2 and 3, the third being
    // the damaged reception.
    TJournalRun runs[] = {TJournalRun::Received(Bytes(TestFrame()), *DecodeFrame(TestFrame())),
                          TJournalRun::Received(Bytes(TestFrame()), *DecodeFrame(TestFrame())),
                          TJournalRun::DamagedReception(QByteArray("\xFF\x07", 2))};
    for (TJournalRun& run : runs)
        FForm->Journal().Journal().Record(run);
    Control("ButtonStart")->click();
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});

    FForm->Journal().ShowRecorded(1);
    FForm->Journal().ShowRecorded(1);
    QCOMPARE(RunWindows().size(), 1);
    FForm->Journal().ShowRecorded(2);
    QCOMPARE(RunWindows().size(), 2);
    // A copy of run 1 under another station's name. It has the same number and still gets a window
    // of its own, because station and number together tell runs apart.
    TJournalRun elsewhere = Recorded()[0];
    elsewhere.Station = "lab-2";
    TRunWindow* other = FForm->Journal().ShowRun(elsewhere);
    QCOMPARE(RunWindows().size(), 3);
    QVERIFY2(other->Header->text().startsWith("Stacja lab-2, nr 1, "), qPrintable(other->Header->text()));

    // A closed window disappears a little later, hence the wait. Showing the same run again must
    // then open a new window and not look for the one that is gone.
    other->ButtonZamknij->click();
    QTRY_COMPARE_WITH_TIMEOUT(RunWindows().size(), 2, Patience);
    FForm->Journal().ShowRun(elsewhere);
    QCOMPARE(RunWindows().size(), 3);

    // Run 3 has no results to show, so the count of windows stays and a message says why.
    FForm->Journal().ShowRecorded(3);
    QCOMPARE(RunWindows().size(), 3);
    QCOMPARE(Told().size(), 1);
    QVERIFY2(Told()[0].contains("uszkodzony"), qPrintable(Told()[0]));
    QVERIFY(FForm->Session().RunAwaited());
}

void TestJournalWindow::historyFiltersBySubject()
{
    for (const char* subject : {"Anna", "anna-2", "Łucja", "ŁUCJA x", ""}) {
        TJournalRun run = TJournalRun::Received(Bytes(TestFrame()), *DecodeFrame(TestFrame()));
        run.Subject = QString::fromUtf8(subject);
        FForm->Journal().Journal().Record(run);
    }
    FForm->Journal().ActionHistoria->trigger();
    THistoryDialog* history = FForm->Journal().History();
    QCOMPARE(history->Shown->text(), QString("badań: 5"));
    // The filter finds the text anywhere in the code and ignores case, also for Ł: runs 3 and 4,
    // "Łucja" and "ŁUCJA x", remain. They are listed newest first, hence {4, 3} below.
    history->Filter->setText("łucja");
    QCOMPARE(history->Table->model()->rowCount(), 2);
    QCOMPARE(history->Shown->text(), QString("badań: 2 z 5"));
    history->Table->selectAll();
    QCOMPARE(history->SelectedRuns(), (std::vector<qint64>{4, 3}));
    history->Filter->clear();
    QCOMPARE(history->Table->model()->rowCount(), 5);

    // A run recorded while the history is open appears in it.
    Run(TestFrame());
    QCOMPARE(history->Table->model()->rowCount(), 6);
}

void TestJournalWindow::historyFiltersByFacts_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("sex");  // the item: każda, K, M
    QTest::addColumn<QString>("group");
    QTest::addColumn<QList<qint64>>("shown");

    QTest::newRow("none") << "" << "" << 0 << "" << QList<qint64>{4, 3, 2, 1};
    // The test records ages 20, 34 and 61 and a last run with no facts, as runs 1 to 4. From 20 to
    // 34 keeps runs 1 and 2, both limits included; from 35 keeps run 3 alone, as a run without an
    // age fits no limit.
    QTest::newRow("an age range, inclusive") << "20" << "34" << 0 << "" << QList<qint64>{2, 1};
    QTest::newRow("from an age") << "35" << "" << 0 << "" << QList<qint64>{3};
    QTest::newRow("women") << "" << "" << 1 << "" << QList<qint64>{3, 1};
    QTest::newRow("a group, as typed any way") << "" << "" << 0 << "KIEROWCY  zawodowi " << QList<qint64>{2, 1};
    // The conditions apply together: of the runs aged 30 or more only run 2 is a man's and in the
    // group.
    QTest::newRow("all at once") << "30" << "" << 2 << "kierowcy zawodowi" << QList<qint64>{2};
}

void TestJournalWindow::historyFiltersByFacts()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, sex);
    QFETCH(QString, group);
    QFETCH(QList<qint64>, shown);

    for (const TSubjectFacts& facts : {TSubjectFacts{20, TSex::Female, "Kierowcy zawodowi"},
                                       TSubjectFacts{34, TSex::Male, "kierowcy zawodowi"},
                                       TSubjectFacts{61, TSex::Female, ""}, TSubjectFacts{}}) {
        TJournalRun run = TJournalRun::Received(Bytes(TestFrame()), *DecodeFrame(TestFrame()));
        run.Subject = "K";
        run.Facts = facts;
        FForm->Journal().Journal().Record(run);
    }
    FForm->Journal().ActionHistoria->trigger();
    THistoryDialog* history = FForm->Journal().History();
    const QAbstractItemModel* rows = history->Table->model();
    // Row 0 is the newest run, the one without facts, so row 1 is run 3 with age 61 and row 2 is
    // run 2.
    QCOMPARE(rows->index(1, THistoryModel::Age).data().toInt(), 61);
    QCOMPARE(rows->index(1, THistoryModel::Sex).data().toString(), QString("K"));
    QCOMPARE(rows->headerData(THistoryModel::Group, Qt::Horizontal).toString(), QString("Grupa"));
    QCOMPARE(rows->index(2, THistoryModel::Group).data().toString(), QString("kierowcy zawodowi"));

    history->FactsFilter->EditWiekOd->setText(from);
    history->FactsFilter->EditWiekDo->setText(to);
    history->FactsFilter->ComboPlec->setCurrentIndex(sex);
    history->FactsFilter->ComboGrupa->setEditText(group);
    // The numbers are read from the model after the filters are set, so both which runs remain and
    // their order are compared.
    QList<qint64> listed;
    for (int row = 0; row < rows->rowCount(); ++row)
        listed << rows->index(row, THistoryModel::Number).data().toLongLong();
    QCOMPARE(listed, shown);
    // The count takes its short form when nothing is filtered out, "badań: 4", and names both
    // numbers otherwise, as in "badań: 2 z 4".
    QCOMPARE(history->Shown->text(), shown.size() == 4 ? QString("badań: 4") : QString("badań: %1 z 4").arg(shown.size()));
    // The code's filter still applies with them.
    history->Filter->setText("X");
    QCOMPARE(rows->rowCount(), 0);
}

// The operator corrects a code from the history and attaches a note from the run window:
// both show where the run is shown, and the trail keeps who and why.
void TestJournalWindow::correctionsAndNotesFromHistoryAndRunWindow()
{
    FForm->Session().SetIdentity({"lab-1", "ola"});
    FForm->Journal().Subject->Edit->setText("K-17");
    Run(TestFrame());
    Run(TestFrame());
    FForm->Journal().ActionHistoria->trigger();
    THistoryDialog* history = FForm->Journal().History();
    history->Table->selectAll();

    // Starts as true, the wrong answer, so the check after the click also fails if the dialog
    // never appeared.
    bool okWithoutReason = true;
    WhenModalAppears([&okWithoutReason](QWidget* dialog) {
        auto* correction = dynamic_cast<TCorrectionDialog*>(dialog);
        QVERIFY(correction);
        correction->EditKod->setText(" K-71 ");
        // Read after the new code is entered and before the reason is, so the state of OK depends
        // on the missing reason.
        okWithoutReason = correction->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        correction->EditPowod->setText("cyfry zamienione");
        correction->accept();
    });
    history->ButtonPopraw->click();
    QVERIFY(!okWithoutReason);
    QAbstractItemModel* rows = history->Table->model();
    // Both selected runs take the new code without its spaces, while the status keeps the code
    // they were recorded with. Nothing of the first recording is lost by correcting it.
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(rows->index(row, THistoryModel::Subject).data().toString(), QString("K-71"));
        QCOMPARE(rows->index(row, THistoryModel::Operator).data().toString(), QString("ola"));
        QCOMPARE(rows->index(row, THistoryModel::Status).data().toString(),
                 QString("kod poprawiony (zapisany jako K-17)"));
    }
    const std::vector<TCorrection> trail = FForm->Journal().Journal().Corrections(1);
    QCOMPARE(trail.size(), std::size_t(1));
    QCOMPARE(trail[0].Reason, QString("cyfry zamienione"));
    QCOMPARE(trail[0].Operator, QString("ola"));

    QVERIFY(history->SelectRun(2));
    history->ButtonPokaz->click();
    TRunWindow* window = RunWindows().value(0);
    QVERIFY(window);
    QCOMPARE(window->Remarks->text(), QString("Kod badanego poprawiony; zapisany jako K-17."));
    QVERIFY(window->ButtonUwaga->isEnabled());
    WhenModalAppears([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        input->setTextValue("badany zmęczony");
        input->accept();
    });
    window->ButtonUwaga->click();
    QCOMPARE(window->Remarks->text(), QString("Kod badanego poprawiony; zapisany jako K-17.  Uwaga: badany zmęczony"));
    QVERIFY(history->SelectRun(2));
    const int shown = history->Table->currentIndex().row();
    QCOMPARE(rows->index(shown, THistoryModel::Status).data().toString(),
             QString("kod poprawiony (zapisany jako K-17); badany zmęczony"));

    // Another station's run is that station's to annotate.
    TJournalRun foreign = window->Run();
    foreign.Station = "lab-2";
    TRunWindow other(foreign,
                     {{}, {}, {}, [](const TJournalRun& run) { return run.Station == "lab-1"; }, {}, {}, {}, {}},
                     nullptr);
    QVERIFY(!other.ButtonUwaga->isEnabled());
}

// Several runs' facts at once: what they share starts as it is, what they differ in is
// left to each unless set; a reason is required, and the history tells what was recorded.
void TestJournalWindow::factsCorrectedFromHistory()
{
    FForm->Session().SetIdentity({"lab-1", "ola"});
    // The two runs share the sex and differ in age and group, which gives the dialog both cases to
    // show.
    for (const TSubjectFacts& facts : {TSubjectFacts{34, TSex::Male, "kierowcy"}, TSubjectFacts{35, TSex::Male, ""}}) {
        FForm->Journal().SubjectFacts->SetFacts(facts);
        Run(TestFrame());
    }
    FForm->Journal().ActionHistoria->trigger();
    THistoryDialog* history = FForm->Journal().History();
    history->Table->selectAll();

    QStringList shown;
    // Both flags start as true, so they fail the checks below unless the dialog was really opened
    // and read.
    bool okUnchanged = true;
    bool okWithoutReason = true;
    WhenModalAppears([&](QWidget* dialog) {
        auto* correction = dynamic_cast<TFactsCorrectionDialog*>(dialog);
        QVERIFY(correction);
        QCOMPARE(HelpSection(correction), QString("poprawianie-danych-badanego"));
        QPushButton* ok = correction->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // What differs shows as an empty field with "różne" as its hint; an empty group against
        // "kierowcy" counts as a difference. The shared sex stands as the value M itself.
        shown = {correction->EditWiek->text(), correction->EditWiek->placeholderText(),
                 correction->ComboPlec->currentText(), correction->ComboGrupa->currentText(),
                 correction->ComboGrupa->lineEdit()->placeholderText()};
        // OK needs two things: a change and a reason. First there is a reason with nothing
        // changed, then a change with no reason, and only with both is the button enabled.
        correction->EditPowod->setText("grupa z ankiety");
        okUnchanged = ok->isEnabled();
        QTest::keyClicks(correction->ComboGrupa->lineEdit(), "Kierowcy zawodowi");
        correction->EditPowod->clear();
        okWithoutReason = ok->isEnabled();
        correction->EditPowod->setText("grupa z ankiety");
        QVERIFY(ok->isEnabled());
        ok->click();
    });
    history->ButtonPoprawDane->click();
    QCOMPARE(shown, (QStringList{"", "różne", "M", "", "różne"}));
    QVERIFY(!okUnchanged);
    QVERIFY(!okWithoutReason);

    // Each run keeps its age; both have the group now, the trail has what changed.
    const std::vector<TJournalRun> runs = Recorded();
    QCOMPARE(runs[0].Facts, (TSubjectFacts{34, TSex::Male, "Kierowcy zawodowi"}));
    QCOMPARE(runs[1].Facts, (TSubjectFacts{35, TSex::Male, "Kierowcy zawodowi"}));
    // One entry for a run means that fields left alone leave no trace in the trail, though the
    // dialog covers age, sex and group.
    QCOMPARE(FForm->Journal().Journal().Corrections(1).size(), std::size_t(1));
    const std::vector<TCorrection> trail = FForm->Journal().Journal().Corrections(2);
    QCOMPARE(trail.size(), std::size_t(1));
    QCOMPARE(trail[0].Field, TCorrection::TField::Group);
    QCOMPARE(trail[0].Reason, QString("grupa z ankiety"));
    QCOMPARE(trail[0].Operator, QString("ola"));
    // Newest first again: row 0 is run 2, recorded with no group, so its status lists only age and
    // sex; row 1 is run 1 and names its old group.
    const QAbstractItemModel* rows = history->Table->model();
    QCOMPARE(rows->index(0, THistoryModel::Status).data().toString(),
             QString("dane badanego poprawione (zapisane: 35 lat, M)"));
    QCOMPARE(rows->index(1, THistoryModel::Status).data().toString(),
             QString("dane badanego poprawione (zapisane: 34 lata, M, kierowcy)"));
    QCOMPARE(rows->index(1, THistoryModel::Group).data().toString(), QString("Kierowcy zawodowi"));
}

void TestJournalWindow::codeDifferingOnlyInCaseIsPointedOut()
{
    FForm->Journal().Subject->Edit->setText("Ł-17");
    Run(TestFrame());
    QLineEdit* field = FForm->Journal().Subject->Edit;
    const QLabel* warning = FForm->Journal().Subject->Warning;
    // The steps go from warned to not warned and back, so a warning left over from the previous
    // code would be noticed. The text must name the recorded spelling, Ł-17, whichever way the
    // code was typed.
    for (const auto& [typed, warned] : {std::pair{"ł-17 ", true}, std::pair{"Ł-18", false}, std::pair{"ł-17", true}}) {
        field->setText(QString::fromUtf8(typed));
        // setText alone does not finish an edit, so the signal is sent by hand to have the code
        // compared.
        emit field->editingFinished();
        QCOMPARE(warning->isVisibleTo(FForm.get()), warned);
        QCOMPARE(warning->text().contains("„Ł-17”"), warned);
    }
    // Leaving the field keeps it (it is no tooltip); editing the code takes it away.
    field->clearFocus();
    QVERIFY(warning->isVisibleTo(FForm.get()));
    field->setText("Ł-1");
    QVERIFY(!warning->isVisibleTo(FForm.get()));
}

void TestJournalWindow::chartFileHasTheWindowsPixels_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("1:1") << 1;
    QTest::newRow("2:1") << 2;
}

void TestJournalWindow::chartFileHasTheWindowsPixels()
{
    QFETCH(int, scale);
    QTemporaryDir dir;
    Run(TestFrame(4, {{0, 45}, {0xFF, 0xFF}, {1, 2}, {0, 99}}));
    // Not drawn yet for this result: saving draws it.
    const QString file = dir.filePath("wykres.png");
    // The chart page has not been opened for this result, so the file shows that saving does not
    // depend on somebody having looked at the chart first.
    FForm->Journal().SaveChart(file, scale);
    const QImage saved(file);
    const QImage shown = Chart();
    QCOMPARE(shown.size(), QSize(569, 363));
    // A file that could not be written or read gives an empty image, which fails here before any
    // pixel is compared.
    QCOMPARE(saved.size(), shown.size() * scale);
    // Each pixel of the file is traced back to one of the window by whole division: at 2:1 the
    // file's pixel 5,3 must equal the window's 2,1. Enlarging therefore repeats pixels and blends
    // none.
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            if (saved.pixel(x, y) != shown.pixel(x / scale, y / scale))
                QFAIL(qPrintable(QString("pixel %1,%2 differs").arg(x).arg(y)));
}

void TestJournalWindow::tableCopiedTabSeparated()
{
    Run(TestFrame(3, {{0, 45}, {0xFF, 0xFF}, {1, 150}}));
    FForm->Journal().ActionKopiujTabele->trigger();
    // The bytes 0 and 45 give 00,45, a pair of 0xFF gives dashes, and 1 and 150 give 01,150: the
    // second number is written as it came, not carried over into seconds.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("NR\tCZAS [SEK,SET]\n1\t00,45\n2\t-----\n3\t01,150\n"));
}

// A console is killed the moment its result is presented: the result is in the journal.
void TestJournalWindow::killedConsoleKeepsTheResult()
{
    // The window and ports made by init are taken down first, since the separate console needs
    // COM1 from the ports created here.
    cleanup();
    QTemporaryDir home;
    TestPorts ports;
    ports.Set({"COM1"});
    QProcess console;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child process only, so the console keeps its journal and preferences below the
    // temporary folder and this process goes on with its own.
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    console.setProcessEnvironment(environment);
    console.start(JOURNAL_CONSOLE, {});
    // Waits in steps of 100 ms until a whole line has come or the time is up. On a timeout there
    // is at most a part of a line to read, which does not match, so the caller's check fails
    // instead of hanging.
    const auto waitForLine = [&](const QByteArray& line) {
        QDeadlineTimer deadline(Patience);
        while (!console.canReadLine() && !deadline.hasExpired())
            console.waitForReadyRead(100);
        return console.readLine().trimmed() == line;
    };
    QVERIFY(waitForLine("started"));
    QCOMPARE(ports["COM1"].Read(4).size(), std::size_t(4));  // reset, the settings, START
    const auto frame = TestFrame(4, {{0, 45}, {0xFF, 0xFF}, {1, 2}, {0, 99}});
    QVERIFY(ports["COM1"].Write(frame));
    QVERIFY(waitForLine("presented"));
    // A kill cannot be caught, so no closing code of the console runs. What is found below must
    // have been written before it printed "presented".
    console.kill();
    QVERIFY(console.waitForFinished(Patience));

    TJournal journal(home.filePath("data/Velmora/wyniki.sqlite"));
    const std::vector<TJournalRun> runs = journal.Load(std::vector<qint64>{1});
    QCOMPARE(runs.size(), std::size_t(1));
    QCOMPARE(runs[0].Frame, Bytes(frame));
    QCOMPARE(runs[0].Subject, QString("kill"));
    // Opening the file after the kill leaves nothing to tell the operator.
    QCOMPARE(journal.TakeNotice(), QString());
}

VELMORA_APP_TEST_MAIN(TestJournalWindow)
// SIGTERM closes the console unasked; a result the journal could not take is in a file
// once the process has ended, and stderr names the file.
void TestJournalWindow::signalledConsoleLeavesUnrecordedInFiles()
{
    cleanup();
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath("data/Velmora/wyniki.sqlite")));  // a folder where the journal should be
    TestPorts ports;
    ports.Set({"COM1"});
    QProcess console;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    console.setProcessEnvironment(environment);
    console.start(JOURNAL_CONSOLE, {});
    const auto waitForLine = [&](const QByteArray& line) {
        QDeadlineTimer deadline(Patience);
        while (!console.canReadLine() && !deadline.hasExpired())
            console.waitForReadyRead(100);
        return console.readLine().trimmed() == line;
    };
    QVERIFY(waitForLine("started"));
    QCOMPARE(ports["COM1"].Read(4).size(), std::size_t(4));  // reset, the settings, START
    QVERIFY(ports["COM1"].Write(TestFrame()));
    QVERIFY(waitForLine("presented"));
    // On Unix this sends SIGTERM. A process ended by the signal itself would be reported as a
    // crash, so the normal exit checked below shows that the console took the signal and closed on
    // its own.
    console.terminate();
    QVERIFY(console.waitForFinished(Patience));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);

    const QString folder = home.filePath("data/Velmora/niezapisane");
    // The journal's path is taken by a folder, but the data folder around it can be written, so
    // the results end up beside it in "niezapisane".
    const QStringList files = QDir(folder).entryList({"wyniki-*.csv"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString file = QDir(folder).filePath(files[0]);
    const QString told = QString::fromUtf8(console.readAllStandardError());
    QVERIFY2(told.contains("zapisano je w plikach: " + QDir::toNativeSeparators(file)), qPrintable(told));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(csv.readAll()).contains(RecordedLine("kill") + "255;107;42;"));
}

namespace {

// Gives the permission bits alone, without the file type, so they compare with an octal number
// such as 0600. A missing path gives -1, which matches no permissions.
int Mode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

}  // namespace

// The preferences keep the last subject code, the exports subjects' results: whatever the
// umask, both are the user's alone; an export that replaces a file keeps that file's
// permissions, which its owner may have opened on purpose.
void TestJournalWindow::preferencesAndExportsAreTheUsersAlone()
{
    FForm.reset();
    // Under 022 a new file usually comes out as 0644 and a folder as 0755, so the 0600 and 0700
    // found below can only be the window's doing. The umask holds for the whole process and is
    // restored on any way out.
    const mode_t umaskBefore = ::umask(022);
    const auto restore = qScopeGuard([&] { ::umask(umaskBefore); });
    const QString folder = QFileInfo(PreferencesPath()).absolutePath();
    // The folder is opened to others on purpose: starting the window has to close it again, not
    // just create new folders correctly.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    MakeForm();
    QCOMPARE(Mode(folder), 0700);
    QCOMPARE(Mode(PreferencesPath()), 0600);
    FForm->Journal().Subject->Edit->setText("K-12");
    QTRY_COMPARE_WITH_TIMEOUT(QSettings(PreferencesPath(), QSettings::IniFormat).value("Badany").toString(),
                              QString("K-12"), Patience);
    // Checked again after a save, as a file replaced in writing could come back with ordinary
    // permissions.
    QCOMPARE(Mode(PreferencesPath()), 0600);

    Run(TestFrame());
    QTemporaryDir exports;
    const QString fresh = exports.filePath("wynik.csv");
    FForm->Journal().SaveResults(fresh, FForm->Journal().Recorder().WindowRuns(), TCsvLayout::PerRun);
    QCOMPARE(Mode(fresh), 0600);
    const QString shared = exports.filePath("wspolny.csv");
    // An empty file is created and opened to readers before the export, so the next call has
    // something to replace. It must leave 0644, while the fresh file above got 0600.
    QFile(shared).open(QIODevice::WriteOnly);
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0644) == 0);
    FForm->Journal().SaveResults(shared, FForm->Journal().Recorder().WindowRuns(), TCsvLayout::PerRun);
    QCOMPARE(Mode(shared), 0644);
    const QString chart = exports.filePath("wykres.png");
    FForm->Journal().SaveChart(chart, 1);
    QCOMPARE(Mode(chart), 0600);
}

namespace {

// The window's data and temporary folders inside a folder of the test's own, for one test.
class TOwnFolders {
public:
    // The old values are read before the body changes them, and the folder itself is created while
    // TMPDIR still has its old value. "tmp" is made at once because a temporary folder has to
    // exist; "data" is not, so a test can put a file in its place. Construct this before MakeForm,
    // as a window already open has found its folders.
    TOwnFolders() : FData(qgetenv("XDG_DATA_HOME")), FTemporary(qgetenv("TMPDIR"))
    {
        QDir().mkpath(Path("tmp"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
        qputenv("TMPDIR", QFile::encodeName(Path("tmp")));
    }
    // The environment is restored first; the folder and its content go after this body, with FDir.
    // A window using them should be gone by then, which is why the tests reset FForm themselves.
    ~TOwnFolders()
    {
        qputenv("XDG_DATA_HOME", FData);
        qputenv("TMPDIR", FTemporary);
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    QByteArray FData, FTemporary;
};

// An unreadable file gives "<missing>" and not an empty array, so it cannot pass for a file that
// is there but empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

void TestJournalWindow::CloseTold()
{
    for (QMessageBox* box : FForm->findChildren<QMessageBox*>("JournalMessage"))
        box->close();
}

void TestJournalWindow::RunDamaged(const std::vector<std::uint8_t>& bytes)
{
    // The same return to a clean start as in Run, with the reset byte taken off the line before
    // START is expected.
    if (!Control("ButtonStart")->isEnabled()) {
        Control("NOWY")->click();
        QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_RESET});
    }
    // Counted before START, so the wait at the end is for one more kept reception. It is met only
    // while the journal refuses; in a working journal the reception would be recorded and the
    // count would stay.
    const std::size_t unrecorded = FForm->Journal().Recorder().Unrecorded().size();
    CloseTold();
    WhenModalAppears([](QWidget* dialog) { dialog->close(); });
    Control("ButtonStart")->click();
    QCOMPARE(Wire(1), std::vector<std::uint8_t>{CMD_START});
    QVERIFY((*FPorts)["COM1"].Write(bytes));
    QTRY_COMPARE_WITH_TIMEOUT(FForm->Journal().Recorder().Unrecorded().size(), unrecorded + 1, Patience);
}

// Whatever the journal has not taken when the console ends (here as a signal ends it,
// unasked) is in files: the results as CSV, a damaged reception as its bytes, in the
// data folder's "niezapisane" or, when that cannot be written, in a folder of the
// temporary folder; the folder and the files are the user's alone.
void TestJournalWindow::unrecordedAtTheEndGoToFiles_data()
{
    QTest::addColumn<bool>("dataFolderUsable");
    QTest::newRow("journal unusable, data folder usable") << true;
    QTest::newRow("no data folder") << false;
}

void TestJournalWindow::unrecordedAtTheEndGoToFiles()
{
    QFETCH(bool, dataFolderUsable);
    FForm.reset();
    TOwnFolders folders;
    // Two degrees of failure. A folder at the journal's path spoils the journal alone and leaves
    // the data folder writable; a plain file named "data" prevents anything from being created
    // there, which forces the way out through the temporary folder.
    if (dataFolderUsable) {
        QVERIFY(QDir().mkpath(TJournal::DefaultPath()));  // a folder where the journal should be
    } else {
        QFile blocker(folders.Path("data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    MakeForm();
    FForm->Journal().Subject->Edit->setText("Ósemka");
    Run(TestFrame());
    auto damaged = TestFrame();
    damaged[313] = 0x00;  // a broken marker
    // One good run and one damaged reception are kept, which must later give one file of each
    // kind.
    RunDamaged(damaged);
    QCOMPARE(FForm->Journal().Recorder().Unrecorded().size(), std::size_t(2));
    // Closes without the question that close() would ask, and the window is then destroyed, so the
    // files are looked for only when it has finished with them.
    FForm->CloseAtOnce();
    FForm.reset();

    QString folder = folders.Path("data/Velmora/niezapisane");
    if (!dataFolderUsable) {
        // The name ends in a part not known beforehand, so the folder is found by pattern, and
        // there must be exactly one.
        const QStringList made = QDir(folders.Path("tmp")).entryList({"velmora-niezapisane-*"}, QDir::Dirs);
        QCOMPARE(made.size(), 1);
        folder = folders.Path("tmp/" + made[0]);
    }
    QCOMPARE(Mode(folder), 0700);
    const QStringList csv = QDir(folder).entryList({"wyniki-*.csv"}, QDir::Files);
    const QStringList bytes = QDir(folder).entryList({"odbior-uszkodzony-*.bin"}, QDir::Files);
    // The total is counted without a pattern, so a stray third file of any name would fail the
    // test.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    QCOMPARE(csv.size(), 1);
    QCOMPARE(bytes.size(), 1);
    const QString results = QString::fromUtf8(ReadFile(QDir(folder).filePath(csv[0])));
    QVERIFY2(results.contains(RecordedLine("Ósemka") + "255;107;42;1,02;0,45;0,82;"), qPrintable(results));
    QCOMPARE(ReadFile(QDir(folder).filePath(bytes[0])), Bytes(damaged));
    for (const QString& name : csv + bytes)
        QCOMPARE(Mode(QDir(folder).filePath(name)), 0600);
}

// Closing with results the journal has not taken asks; no answer loses them: "Tak" tries
// the journal again and stays open while it still refuses, "Nie" writes them into files
// and names them, "Anuluj" (Escape) stays open.
void TestJournalWindow::closingWithUnrecordedResultsAsks_data()
{
    // "closes" is what close() must return; the last two columns count where the one unrecorded
    // result is afterwards. Where the window stays open both are 0, as the result is still held by
    // the window.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("journalMended");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("inJournal");
    QTest::addColumn<int>("inFiles");
    QTest::newRow("Tak, the journal takes them now") << "Tak" << true << true << 1 << 0;
    QTest::newRow("Tak, the journal still refuses") << "Tak" << false << false << 0 << 0;
    QTest::newRow("Nie") << "Nie" << false << true << 0 << 1;
    QTest::newRow("Anuluj") << "Anuluj" << false << false << 0 << 0;
}

void TestJournalWindow::closingWithUnrecordedResultsAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, journalMended);
    QFETCH(bool, closes);
    QFETCH(int, inJournal);
    QFETCH(int, inFiles);
    FForm.reset();
    TOwnFolders folders;
    QVERIFY(QDir().mkpath(TJournal::DefaultPath()));  // a folder where the journal should be
    MakeForm();
    Run(TestFrame());
    QCOMPARE(FForm->Journal().Recorder().Unrecorded().size(), std::size_t(1));
    // With the folder gone the path is free, and the journal can be created when "Tak" tries
    // again.
    if (journalMended)
        QVERIFY(QDir(TJournal::DefaultPath()).removeRecursively());

    const QString fallback = folders.Path("data/Velmora/niezapisane");
    QString question, defaultButton, escapeButton, saved;
    // The message about the refused run is still open and has the same class as the question, so
    // it is closed before the catcher is armed.
    CloseTold();
    WhenModalAppears([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        question = box->text();
        defaultButton = box->defaultButton()->text();
        escapeButton = box->escapeButton()->text();
        // "Nie" leads to a second dialog that names the files. It opens while the button's click
        // is still running, so its catcher has to be armed before the click below.
        if (answer == "Nie")
            WhenModalAppears([&](QWidget* next) {
                saved = qobject_cast<QMessageBox*>(next)->text();
                next->close();
            });
        // The button is found by its text, the same words the rows use and the operator reads.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == answer)
                button->click();
    });
    QCOMPARE(FForm->close(), closes);

    QVERIFY2(question.contains(QDir::toNativeSeparators(TJournal::DefaultPath())) &&
                 question.contains(QDir::toNativeSeparators(fallback)),
             qPrintable(question));
    QCOMPARE(defaultButton, QString("Tak"));
    QCOMPARE(escapeButton, QString("Anuluj"));
    // The window object outlives a successful close, so its recorder can still be asked: nothing
    // is left if it closed, and the one result is still held if it did not.
    QCOMPARE(FForm->Journal().Recorder().Unrecorded().size(), std::size_t(closes ? 0 : 1));
    if (answer == "Tak" && !closes)
        QTRY_VERIFY_WITH_TIMEOUT(!Told().filter("Nadal nie można zapisać wyników").isEmpty(), Patience);
    // Unless the journal was mended its path is still a folder, so the count is 0 without trying
    // to open a database there.
    QCOMPARE(int(QFileInfo(TJournal::DefaultPath()).isFile() ? Recorded().size() : 0), inJournal);
    const QStringList files = QDir(fallback).entryList(QDir::Files);
    QCOMPARE(files.size(), inFiles);
    if (inFiles)
        QVERIFY2(saved.contains(QDir::toNativeSeparators(QDir(fallback).filePath(files[0]))), qPrintable(saved));
    // Done here and not left to cleanup, which runs after the function has returned. By then
    // TOwnFolders would have restored the environment and removed the folders this window uses.
    FForm.reset();
}

#include "tst_journalwindow.moc"

