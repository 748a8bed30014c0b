/*
 * Drives the main window, TForm1, through its named controls and compares their state, texts and
 * pixels with what is expected. A new form is built before each test and each data row and
 * destroyed afterwards, so no control state carries over. Tests usually click a button and then
 * read which controls are hidden or enabled; blink tests fire the timer's signal by hand to
 * control each step. Where pixels or mouse clicks are involved, the form is first shown and the
 * test waits until it is exposed. Handler errors are caught through a replaceable reporter, which
 * cleanup takes away again.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "AboutDialog.h"
#include "AboutProgram.h"
#include "AppTestMain.h"
#include "FormControl.h"
#include "HelpSection.h"
#include "Journal.h"
#include "TestPatience.h"
#include "UnitForm.h"
#include "WindowHelp.h"
#include "WindowJournal.h"

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void layout_data();
    void layout();
    void gridAfterCreation();
    void navigation();
    void testArgument_data();
    void testArgument();
    void waiting();
    void leavingWaitOutsideAWait();
    void blinkPhases_data();
    void blinkPhases();
    void blinkShowsWhatAFullPaintShows();
    void summaryComesBackOnlyWithResults();
    void errorFromAHandlerIsReported();
    void errorReportBox();
    void disabledCommandsLookDisabled_data();
    void disabledCommandsLookDisabled();
    void qtTextsArePolish();
    void aboutTellsThisCopy();

private:
    // Finds a control of the current form by object name; without a type it looks for a push
    // button. The form keeps ownership, so the pointer is dead once FForm is reset.
    template <class T = QPushButton>
    T* Control(const char* name) const { return FormControl<T>(*FForm, name); }
    TTimer* Timer() const { return Control<TTimer>("Timer1"); }
    // START and NOWY with no port listed: the wait begins and ends as with one, and no
    // byte goes anywhere.
    void StartRun() const { Control("ButtonStart")->click(); }
    void EndRun() const { Control("NOWY")->click(); }
    // A tick of the blink timer as its timeout delivers it, without waiting for one.
    void Tick() const { QVERIFY(QMetaObject::invokeMethod(Timer(), "timeout")); }

    std::unique_ptr<TForm1> FForm;
};

void TestWindow::init()
{
    // QTest calls this before each data row too, so rows cannot influence one another. The empty
    // list means a start without arguments.
    FForm = std::make_unique<TForm1>(QStringList{});
}

void TestWindow::cleanup()
{
    FForm.reset();
    // A reporter set by a test may hold references to that test's local variables, so it must not
    // stay in place for the next one.
    TApplication::SetErrorReporter(nullptr);
}

void TestWindow::window()
{
    // The constructor is expected to publish the form through the global pointer Form1.
    QCOMPARE(Form1, FForm.get());
    QCOMPARE(FForm->windowTitle(), QString("Velmora 2.0"));
    QCOMPARE(QApplication::applicationName(), QString("Velmora"));
    QVERIFY(QGuiApplication::applicationDisplayName() == "Velmora");  // derived, never appended
    QVERIFY(!(FForm->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(FForm->windowFlags() & Qt::WindowMinimizeButtonHint);

    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    QCOMPARE(FForm->centralWidget()->size(), QSize(737, 401));
    // Equal limits mean the user cannot resize the window, which goes with the absent maximize
    // button checked above.
    QCOMPARE(FForm->minimumSize(), FForm->maximumSize());
    // " Port COM", then the results journal's menu beside it, then the manuals'.
    auto* menuBar = Control<QMenuBar>("MenuGlowne");
    auto* portMenu = Control<QMenu>("Item1");
    // The count is checked first so that the at() calls below stay in range.
    QCOMPARE(menuBar->actions().size(), 3);
    QCOMPARE(menuBar->actions().at(0)->menu(), portMenu);
    QCOMPARE(portMenu->title(), QString(" Port COM"));
    QCOMPARE(menuBar->actions().at(1)->text(), QString("Wyniki"));
    QCOMPARE(menuBar->actions().at(2)->text(), QString("Pomoc"));
}

void TestWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");

    // Adds one expected control. The name serves as row title and as search key; unless told
    // otherwise a control has no caption, is enabled and is not hidden.
    const auto row = [](const char* name, const char* parent, QRect geometry, const char* caption = "",
                        bool enabled = true, bool visible = true) {
        QTest::newRow(name) << QString(name) << QString(parent) << geometry << QString::fromUtf8(caption) << enabled
                            << visible;
    };
    // Geometry is relative to the parent. Panel2 covers x 8 to 120 and the pages begin at 128; 128
    // + 601 + 8 gives the client width 737 checked in window(), and 393 + 8 its height 401. The
    // three pages share one rectangle, so only one may be shown at a time, at the start PanelSTER.
    row("Panel2", "ClientArea", {8, 0, 113, 393});
    row("PanelWYK", "ClientArea", {128, 0, 601, 393}, "", true, false);
    row("PanelWYN", "ClientArea", {128, 0, 601, 393}, "", true, false);
    row("PanelSTER", "ClientArea", {128, 0, 601, 393});
    row("BtnSTER", "Panel2", {8, 16, 97, 41}, "STEROWANIE");
    // Both result buttons start disabled; navigation() shows that a click on BtnWYN is what
    // enables BtnWYK.
    row("BtnWYN", "Panel2", {8, 64, 97, 41}, "WYNIKI\nSZCZEGÓŁOWE", false);
    row("BtnWYK", "Panel2", {8, 112, 97, 41}, "WYKRES", false);

    row("ButtonPrzeslij", "PanelSTER", {8, 136, 153, 25}, "PRZEŚLIJ PARAMETRY");
    row("GroupBoxPRG", "PanelSTER", {120, 8, 153, 89}, "Wybór programu");
    row("RB_PR1", "GroupBoxPRG", {8, 16, 143, 17}, "PR 1 - tempo wymuszone");
    row("RB_PR2", "GroupBoxPRG", {8, 32, 137, 17}, "PR 2 - tempo dowolne");
    row("RB_PR3", "GroupBoxPRG", {8, 48, 137, 17}, "PR 3 - program testowy");
    row("GroupBoxTempo", "PanelSTER", {280, 8, 137, 89}, "Tempo dla PR 1");
    row("RB_TEMP30", "GroupBoxTempo", {8, 16, 121, 17}, "30 próbek na minutę");
    row("RB_TEMP50", "GroupBoxTempo", {8, 32, 121, 17}, "50 próbek na minutę");
    row("RB_TEMP70", "GroupBoxTempo", {8, 48, 121, 17}, "70 próbek na minutę");
    row("RB_TEMP90", "GroupBoxTempo", {8, 64, 121, 17}, "90 próbek na minutę");
    row("GroupBoxReka", "PanelSTER", {8, 8, 105, 57}, "Ręka");
    row("RBPrawa", "GroupBoxReka", {8, 16, 81, 17}, "Prawa");
    row("RBLewa", "GroupBoxReka", {8, 32, 73, 17}, "Lewa");
    row("GroupBoxLos", "PanelSTER", {8, 72, 105, 57}, "Sposób losowania");
    row("RBLosStaly", "GroupBoxLos", {8, 16, 95, 17}, "Układ stały");
    row("RBLosLos", "GroupBoxLos", {8, 32, 89, 17}, "Układ losowy");
    row("ButtonStart", "PanelSTER", {8, 168, 153, 25}, "START");
    row("NOWY", "PanelSTER", {8, 200, 153, 25}, "NOWY");
    row("GroupBoxIlosc", "PanelSTER", {424, 8, 169, 89}, "Ilość bodźców dla PR 1 i PR 2");
    row("RB_BODZ49", "GroupBoxIlosc", {8, 16, 121, 17}, "49 bodźców(standard)");
    row("RB_BODZ73", "GroupBoxIlosc", {8, 32, 121, 17}, "73 bodźce");
    row("RB_BODZ98", "GroupBoxIlosc", {8, 48, 121, 17}, "98 bodźców");
    row("GroupBox6", "PanelSTER", {168, 132, 217, 92}, "Wyniki");
    // The numbers of the bars do not follow the order on screen. Shape3 at y 15 lies in the line
    // of LabelCzas at 13, Shape1 at 39 goes with LabelBledy at 37, and Shape2 at 63 with
    // LabelPoprawn at 61.
    row("Shape1", "GroupBox6", {9, 39, 200, 16});
    row("Shape2", "GroupBox6", {9, 63, 200, 16});
    row("Shape3", "GroupBox6", {9, 15, 200, 16});
    row("LabelBledy", "GroupBox6", {144, 37, 57, 20}, "0");
    row("LabelPoprawn", "GroupBox6", {144, 61, 57, 20}, "0");
    row("LabelCzas", "GroupBox6", {144, 13, 57, 20}, "0");
    row("LabelBledyL", "GroupBox6", {15, 37, 90, 20}, "Błędy");
    row("LabelPoprawnL", "GroupBox6", {15, 61, 90, 20}, "Poprawne");
    row("LabelCzasL", "GroupBox6", {15, 13, 90, 20}, "Czas");

    row("GroupBox1", "PanelWYN", {8, 5, 297, 172}, "Wyniki szczegółowe");
    row("StringGridWYN", "PanelWYN", {320, 8, 185, 377});
    // Hidden unless the program was started with "test"; testArgument covers the other case.
    row("BitBtn_Los49", "PanelWYN", {512, 8, 51, 25}, "losuj 49", true, false);
    row("BitBtn_Los73", "PanelWYN", {512, 40, 51, 25}, "losuj 73", true, false);
    row("BitBtn_Los98", "PanelWYN", {512, 72, 51, 25}, "losuj 98", true, false);
    // These three bars are 280 wide instead of 200 because their values start at x 232 and end at
    // 281: a bar from 9 with width 200 would stop at 209, short of the number.
    row("Shape9", "GroupBox1", {9, 143, 280, 16});
    row("Shape8", "GroupBox1", {9, 119, 280, 16});
    row("Shape7", "GroupBox1", {9, 95, 280, 16});
    row("Shape4", "GroupBox1", {9, 39, 200, 16});
    row("Shape5", "GroupBox1", {9, 63, 200, 16});
    row("Shape6", "GroupBox1", {9, 15, 200, 16});
    row("LabelBledy2", "GroupBox1", {144, 37, 57, 20}, "0");
    row("LabelPoprawn2", "GroupBox1", {144, 61, 57, 20}, "0");
    row("LabelCzas2", "GroupBox1", {144, 13, 57, 20}, "0");
    row("LabelBledyL2", "GroupBox1", {15, 37, 90, 20}, "Błędy");
    row("LabelPoprawnL2", "GroupBox1", {15, 61, 90, 20}, "Poprawne");
    row("LabelCzasL2", "GroupBox1", {15, 13, 90, 20}, "Czas");
    row("Label1", "GroupBox1", {15, 93, 218, 20}, "Maksymalny czas reakcji");
    row("LabelMaxCzas", "GroupBox1", {232, 93, 49, 20}, "0");
    row("Label3", "GroupBox1", {15, 117, 218, 20}, "Minimalny czas reakcji");
    row("LabelMinCzas", "GroupBox1", {232, 117, 49, 20}, "0");
    row("Label5", "GroupBox1", {15, 141, 210, 20}, "Średni czas reakcji");
    row("LabelSredCzas", "GroupBox1", {232, 141, 49, 20}, "0");

    row("Group1", "PanelWYK", {8, 3, 585, 382}, "Wykres");
    row("ImageWykres", "Group1", {8, 14, 569, 363});
}

// Returns the text a control shows, whichever property its class keeps it in. Other classes give
// an empty string, which matches the default caption of the rows.
static QString Caption(const QWidget* widget)
{
    // Covers push buttons and radio buttons alike, since both derive from QAbstractButton.
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return QString();
}

void TestWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);

    auto* widget = FForm->findChild<QWidget*>(name);
    // Ends the row when the name is unknown, before the pointer is used.
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(Caption(widget), caption);
    // isEnabled also depends on the ancestors, so a row expecting true requires the enclosing
    // group and page to be enabled as well.
    QCOMPARE(widget->isEnabled(), enabled);
    // The form is not shown here, so isVisible would be false for every control. isHidden tells
    // only whether the control itself was hidden, which is why controls on the hidden page
    // PanelWYN still count as visible.
    QCOMPARE(!widget->isHidden(), visible);
}

void TestWindow::gridAfterCreation()
{
    auto* grid = Control<TStringGrid>("StringGridWYN");
    // Indices run column first, then row: Cell(1, 0) is the heading of the second column. The two
    // rows are the heading and one empty data row, the same empty row that makes WYKRES fail in
    // errorFromAHandlerIsReported.
    QCOMPARE(grid->ColCount(), 2);
    QCOMPARE(grid->RowCount(), 2);
    QCOMPARE(grid->Cell(0, 0), QString("NR"));
    QCOMPARE(grid->Cell(1, 0), QString("CZAS [SEK,SET]"));
    QCOMPARE(grid->ColWidth(0), 42);
    QCOMPARE(grid->ColWidth(1), 120);
    QCOMPARE(grid->DefaultRowHeight(), 16);
}

void TestWindow::navigation()
{
    // Lists the pages that are not hidden. Comparing with a list of one name therefore checks two
    // things at once: that this page is shown and that the other two are not.
    const auto shown = [this] {
        QStringList pages;
        for (const char* name : {"PanelSTER", "PanelWYN", "PanelWYK"})
            if (auto* page = Control<QFrame>(name); !page->isHidden())
                pages << page->objectName();
        return pages;
    };
    QCOMPARE(shown(), QStringList{"PanelSTER"});

    Control("BtnSTER")->click();
    QCOMPARE(shown(), QStringList{"PanelSTER"});

    // The button starts disabled, and click() does nothing on a disabled button.
    Control("BtnWYN")->setEnabled(true);
    Control("BtnWYN")->click();
    QCOMPARE(shown(), QStringList{"PanelWYN"});
    // Needed for the step with BtnWYK below, whose click would otherwise have no effect.
    QVERIFY(Control("BtnWYK")->isEnabled());
    // A second click on the page already shown must not switch it off.
    Control("BtnWYN")->click();
    QCOMPARE(shown(), QStringList{"PanelWYN"});

    // Each page's button hides the other pages. WYKRES before any result reports the
    // empty table (errorFromAHandlerIsReported); the report does not matter here.
    TApplication::SetErrorReporter([](const QString&) {});
    // The page changes although filling the chart fails. Without the silent reporter set above,
    // the error would bring up the modal box that errorReportBox checks.
    Control("BtnWYK")->click();
    QCOMPARE(shown(), QStringList{"PanelWYK"});

    Control("BtnSTER")->click();
    QCOMPARE(shown(), QStringList{"PanelSTER"});
}

void TestWindow::testArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("demonstration");
    // The first argument must be exactly "test": capitals or a trailing blank spoil the match, a
    // later position does not count, and further arguments do no harm.
    QTest::newRow("test") << QStringList{"test"} << true;
    QTest::newRow("test and more") << QStringList{"test", "x"} << true;
    QTest::newRow("TEST") << QStringList{"TEST"} << false;
    QTest::newRow("Test") << QStringList{"Test"} << false;
    QTest::newRow("test as second") << QStringList{"x", "test"} << false;
    QTest::newRow("test with a blank") << QStringList{"test "} << false;
    QTest::newRow("none") << QStringList{} << false;
}

void TestWindow::testArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, demonstration);
    // Destroys the form from init first. Assigning directly would build the second form while the
    // first still exists, because make_unique runs before the old object is deleted.
    FForm.reset();
    FForm = std::make_unique<TForm1>(arguments);

    QCOMPARE(Control("BtnWYN")->isEnabled(), demonstration);
    for (const char* button : {"BitBtn_Los49", "BitBtn_Los73", "BitBtn_Los98"})
        QCOMPARE(!Control<TBitBtn>(button)->isHidden(), demonstration);
    // Starting with "test" opens the results page but not the chart, which still waits for a click
    // on BtnWYN.
    QVERIFY(!Control("BtnWYK")->isEnabled());
}

// Reads everything a wait changes into one list of 1 + 2 + 3 + 5 = 11 flags: timer running, labels
// shown, bars shown, groups enabled. The two constants below depend on this order, so a control
// added here needs an entry at the same place in both.
static QList<bool> WaitingState(const TForm1& form)
{
    QList<bool> state{FormControl<QTimer>(form, "Timer1")->isActive()};
    for (const char* label : {"LabelODP1", "LabelODP2"})
        state << !FormControl<QLabel>(form, label)->isHidden();
    for (const char* bar : {"Shape1", "Shape2", "Shape3"})
        state << !FormControl<TShape>(form, bar)->isHidden();
    for (const char* group : {"GroupBoxReka", "GroupBoxLos", "GroupBoxPRG", "GroupBoxTempo", "GroupBoxIlosc"})
        state << FormControl<QGroupBox>(form, group)->isEnabled();
    return state;
}

// During a wait the timer runs and both labels show, while the three bars are hidden and the five
// groups are disabled.
static const QList<bool> Waiting{true, true, true, false, false, false, false, false, false, false, false};
// The exact opposite of Waiting, flag by flag.
static const QList<bool> NotWaiting{false, false, false, true, true, true, true, true, true, true, true};

void TestWindow::waiting()
{
    StartRun();
    QCOMPARE(WaitingState(*FForm), Waiting);
    // In milliseconds, so the labels change five times a second.
    QCOMPARE(Timer()->interval(), 200);
    // A disabled group keeps its buttons' own state and their selection.
    QVERIFY(Control<QRadioButton>("RB_PR1")->isChecked());
    // The button is disabled only through its group. Qt sets WA_ForceDisabled on a widget that was
    // disabled itself, and such a button would stay grey after the group is enabled again.
    QVERIFY(!Control<QRadioButton>("RB_PR2")->isEnabled());
    QVERIFY(!Control<QRadioButton>("RB_PR2")->testAttribute(Qt::WA_ForceDisabled));

    EndRun();
    QCOMPARE(WaitingState(*FForm), NotWaiting);
}

void TestWindow::leavingWaitOutsideAWait()
{
    // Builds by hand a mixture no START produces: timer and one label on, one bar hidden, one
    // group disabled. NOWY must bring all eleven flags to rest whatever it finds, not merely undo
    // a START.
    Timer()->start();
    Control<QLabel>("LabelODP1")->show();
    Control<TShape>("Shape2")->hide();
    Control<QGroupBox>("GroupBoxLos")->setEnabled(false);
    EndRun();
    QCOMPARE(WaitingState(*FForm), NotWaiting);
}

void TestWindow::blinkPhases_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<QList<bool>>("shownAfterTicks");  // labels after tick 1, 2, 3, 4
    // Tag 0 means the next tick hides the labels, Tag 1 that it shows them. From 0 the ticks hide,
    // show, hide, show. From 1 the first tick shows labels that START has already shown, so the
    // first visible change comes at tick 2.
    QTest::newRow("phase 0") << 0 << QList<bool>{false, true, false, true};
    QTest::newRow("phase 1 from an earlier wait") << 1 << QList<bool>{true, false, true, false};
}

void TestWindow::blinkPhases()
{
    QFETCH(int, phase);
    QFETCH(QList<bool>, shownAfterTicks);

    // Set before START, since the point is that a new wait takes over the phase it finds instead
    // of clearing it.
    Timer()->Tag = phase;
    StartRun();
    QCOMPARE(Timer()->Tag, phase);
    // START shows the labels whatever the phase, so a wait is visible at once.
    QVERIFY(!Control<QLabel>("LabelODP1")->isHidden());

    for (bool shown : shownAfterTicks) {
        Tick();
        QCOMPARE(!Control<QLabel>("LabelODP1")->isHidden(), shown);
        QCOMPARE(!Control<QLabel>("LabelODP2")->isHidden(), shown);
        // The handler leaves in Tag the phase of the next tick: 0 after showing the labels, 1
        // after hiding them.
        QCOMPARE(Timer()->Tag, shown ? 0 : 1);
    }

    // The real timer drives the same handler.
    QSignalSpy ticks(Timer(), &QTimer::timeout);
    QVERIFY(ticks.wait(Patience));
    EndRun();
}

void TestWindow::blinkShowsWhatAFullPaintShows()
{
    // Panels and groups leave their drawing out while only the waiting labels change:
    // what the screen shows after each blink must be what painting everything shows.
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    StartRun();
    Timer()->stop();  // the blinks come from here, never between the two pictures
    // Four ticks make two full blinks, so both the hidden and the shown labels are compared twice.
    for (int tick = 0; tick < 4; ++tick) {
        Tick();
        // Lets the event loop run so that the repaint asked for by the tick reaches the screen
        // before it is captured.
        QTest::qWait(20);
        // grabWindow copies what the screen holds, including anything a partial repaint left
        // behind, whereas grab() below paints the whole form anew. A difference means that a panel
        // or group left out drawing that was needed.
        const QImage onScreen = FForm->screen()->grabWindow(FForm->winId()).toImage();
        // Both pictures get the same pixel format, so that only their colours are compared and not
        // how each was stored.
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32),
                 FForm->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    EndRun();
}

void TestWindow::summaryComesBackOnlyWithResults()
{
    StartRun();  // hides the summary
    EndRun();
    // The wait ended without a measurement, so captions and numbers stay hidden and no old or zero
    // result looks like a new one.
    for (const char* label : {"LabelCzasL", "LabelBledyL", "LabelPoprawnL", "LabelCzas", "LabelBledy", "LabelPoprawn"})
        QVERIFY2(Control<QLabel>(label)->isHidden(), label);
    // The bars return regardless, as they do in NotWaiting.
    for (const char* bar : {"Shape1", "Shape2", "Shape3"})
        QVERIFY(!Control<TShape>(bar)->isHidden());
}

void TestWindow::errorFromAHandlerIsReported()
{
    QStringList reports;
    // Collects the messages instead of opening a box, which lets the test count them. The list is
    // captured by reference, so the reporter is only good while this test runs.
    TApplication::SetErrorReporter([&](const QString& message) { reports << message; });

    // WYKRES before any result: the table's one data row is empty.
    QPushButton* button = Control("BtnWYK");
    // A mouse click on a disabled button would be ignored, and no error would arise.
    button->setEnabled(true);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    QTest::mouseClick(button, Qt::LeftButton);
    // The empty cell is read as a number and fails; the quotes in the message enclose the empty
    // text.
    QCOMPARE(reports, QStringList{"'' is not a valid integer value"});

    // The program goes on: the next click works and is reported again.
    QTest::mouseClick(button, Qt::LeftButton);
    // Two clicks, two reports: the first error neither ended the program nor silenced the handler.
    QCOMPARE(reports.size(), 2);
    QTest::mouseClick(Control("BtnSTER"), Qt::LeftButton);
    QVERIFY(!Control<QFrame>("PanelSTER")->isHidden());
}

void TestWindow::errorReportBox()
{
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // Must be queued before ReportError, which does not return while its modal box is open. The
    // timer fires inside the box's own event loop, notes what the box shows and presses OK, so
    // that the call can end.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    // No reporter is set here, so the error goes to a message box.
    TApplication::ReportError("Floating point division by zero");
    QCOMPARE(caption, QString("Velmora"));
    // The box adds the full stop: the message passed in has none.
    QCOMPARE(text, QString("Floating point division by zero."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
}

void TestWindow::disabledCommandsLookDisabled_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("START, black") << "ButtonStart";
    QTest::newRow("WYKRES, navy") << "BtnWYK";
}

// A disabled command shows the style's grey text, not the colour of an enabled one.
void TestWindow::disabledCommandsLookDisabled()
{
    QFETCH(QString, button);
    auto* command = FForm->findChild<QPushButton*>(button);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    // Paints the button in its present state and returns its darkest grey value, from 0 for black
    // to 255 for white. On a light button this is the colour of the text.
    const auto darkestText = [&] {
        const QImage image = command->grab().toImage();
        int darkest = 255;
        // Four pixels on each side are left out so that a dark frame is not taken for text.
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    };
    // Set explicitly because BtnWYK starts disabled, and the comparison needs both states of the
    // same button.
    command->setEnabled(true);
    const int enabled = darkestText();
    command->setEnabled(false);
    const int disabled = darkestText();
    // Black gives 0, and navy as (0, 0, 128) gives 128 * 5 / 32 = 20 in qGray, both well below 60.
    // Disabled text must be lighter than 110; the gap between the limits keeps small differences
    // in smoothing from deciding the test.
    QVERIFY2(enabled < 60 && disabled > 110, qPrintable(QString("%1 / %2").arg(enabled).arg(disabled)));
}

// Looks at texts that come from Qt itself, not from this program: the buttons of a message box and
// the context menu of an input field. They turn Polish only if Qt's own translation is loaded.
void TestWindow::qtTextsArePolish()
{
    QMessageBox box(QMessageBox::NoIcon, "x", "y", QMessageBox::Ok);
    // A detailed text makes the box add its extra button, whose English label contains "Details".
    box.setDetailedText("z");
    box.show();
    QStringList buttons;
    for (QAbstractButton* button : box.buttons())
        buttons << button->text();
    QVERIFY2(!buttons.join('|').contains("Details"), qPrintable(buttons.join('|')));

    QLineEdit field;
    // The caller owns the menu this function creates, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList actions;
    for (QAction* action : menu->actions())
        actions << action->text();
    QVERIFY2(!actions.contains("&Copy") && !actions.contains("Select All"), qPrintable(actions.join('|')));
}

// Every fact found, every component with its version: a driver or library that cannot
// be asked shows as an empty cell.
void TestWindow::aboutTellsThisCopy()
{
    QVERIFY(FForm->Help().MenuPomoc->actions().contains(FForm->About().ActionOProgramie));
    FForm->About().ActionOProgramie->trigger();
    const TAboutDialog* about = FForm->About().Dialog();
    // Checks the pointer before its use: the dialog must exist and be visible after the menu entry
    // is triggered.
    QVERIFY(about && about->isVisible());
    QCOMPARE(HelpSection(about), QString("o-programie"));
    // Anchored at both ends, so the label must consist of the version and a date of the form
    // year-month-day and nothing else.
    QVERIFY2(QRegularExpression("^2\\.0, zbudowana \\d{4}-\\d\\d-\\d\\d$").match(about->Version->text()).hasMatch(),
             qPrintable(about->Version->text()));
    // The label uses the platform's separators, so the journal's path is converted the same way
    // before comparing.
    QCOMPARE(about->JournalPath->text(), QDir::toNativeSeparators(FForm->Journal().Journal().Path()));
    QCOMPARE(about->LabDatabase->text(), QString("nie ustawiona"));
    QVERIFY(!about->Station->text().isEmpty());
    QStringList names;
    for (int row = 0; row < about->Components->rowCount(); ++row) {
        names << about->Components->item(row, 0)->text();
        // Column 0 is the name; columns 1 and 2 must both be filled. The message gives the last
        // name read, which is the row at fault.
        for (int column = 1; column < 3; ++column)
            QVERIFY2(!about->Components->item(row, column)->text().isEmpty(), qPrintable(names.last()));
    }
    // Order and number count: adding, removing or moving a component in the dialog means changing
    // this list too.
    QCOMPARE(names, (QStringList{"Qt", "SQLite", "libpq (klient PostgreSQL)", "OpenSSL", "zlib", "libxlsxwriter",
                                 "minizip (zapis skoroszytów Excel)",
                                 "czcionki Liberation Sans i Liberation Sans Narrow"}));
    // qVersion() gives the version of the Qt library loaded at run time, which can differ from the
    // one used for building.
    QCOMPARE(about->Components->item(0, 1)->text(), QString(qVersion()));
    // Opened again, the one window comes forward.
    FForm->About().ActionOProgramie->trigger();
    // The same pointer shows that the dialog was reused and no second one was built.
    QCOMPARE(FForm->About().Dialog(), about);
}

VELMORA_APP_TEST_MAIN(TestWindow)
#include "tst_window.moc"
