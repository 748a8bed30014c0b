/*
 * Builds the main window, switches its pages and guards its closing. The constructor first creates
 * every control, then FormCreate makes the serial link and the helper windows, which need those
 * controls and the session. Button clicks reach their handlers through Handle, which puts the
 * default error report around them. SetWaiting moves the control page between its idle and waiting
 * looks, and while it waits Timer1 drives the blinking labels and the run clock. On destruction
 * the reader thread has to end before the serial link is released.
 */
#include "UnitForm.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <exception>

#include "AboutProgram.h"
#include "AlertSound.h"
#include "Application.h"
#include "EnterPress.h"
#include "FigureLook.h"
#include "FramedWidget.h"
#include "HelpSection.h"
#include "LabDbPlace.h"
#include "ReadCom.h"
#include "Seriall_Unit.h"
#include "Session.h"
#include "WindowAssessment.h"
#include "WindowExamination.h"
#include "WindowHelp.h"
#include "WindowJournal.h"
#include "WindowThresholds.h"

TForm1* Form1 = nullptr;

namespace {

// The client area below the menu bar: the pages end at 729 x 393; the margin of the
// navigation column (8 pixels) is kept on the right and at the bottom too.
constexpr QSize ClientSize(737, 401);

const QColor Navy(0, 0, 128);

QFont ButtonFont() { return TApplication::ArialFont(11); }

// The colour of an enabled control's text; a disabled one keeps the style's grey, so a
// command that does nothing never looks as if it would.
void SetTextColour(QWidget* widget, QColor colour)
{
    QPalette palette = widget->palette();
    // Labels draw with WindowText and buttons with ButtonText, so setting both lets one helper
    // serve either kind. The Disabled group is left out on purpose.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
    }
    widget->setPalette(palette);
}

// Both parts are padded to two digits, so 125 gives "02:05". The width is a minimum: 6000 seconds
// give "100:00", as there is no hours part.
QString MinutesAndSeconds(qint64 seconds)
{
    return QString("%1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}

// Returns the widget under its own type, so a caller can create, name and place it in one
// expression. The geometry is relative to the parent, and the parent given to the constructor owns
// the widget.
template <class T>
T* Place(T* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QFrame* Panel(QWidget* parent, const char* name, QRect geometry)
{
    auto* panel = Place(new TFramedWidget<QFrame>(parent), name, geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    // The panels keep the button face when the window's background changes colour.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    return panel;
}

QGroupBox* Group(QWidget* parent, const char* name, QRect geometry, const QString& caption)
{
    return Place(new TFramedWidget<QGroupBox>(caption, parent), name, geometry);
}

QRadioButton* Radio(QWidget* parent, const char* name, QRect geometry, const QString& caption, bool checked = false)
{
    auto* radio = Place(new QRadioButton(caption, parent), name, geometry);
    radio->setChecked(checked);
    return radio;
}

// The template parameter lets the same helper make a TBitBtn, which needs its Tag; it works for
// any button class with a constructor taking caption and parent.
template <class Button = QPushButton>
Button* PushButton(QWidget* parent, const char* name, QRect geometry, const QString& caption, QColor colour = Qt::black)
{
    auto* button = Place(new Button(caption, parent), name, geometry);
    button->setFont(ButtonFont());
    SetTextColour(button, colour);
    return button;
}

TShape* Bar(QWidget* parent, const char* name, QRect geometry)
{
    return Place(new TShape(parent, FigureBarFill, FigureBarOutline), name, geometry);
}

// Callers pass the horizontal alignment only; the vertical one is always the top, which keeps a
// name and its value on one line when their rectangles share a y.
QLabel* Label(QWidget* parent, const char* name, QRect geometry, const QString& caption, Qt::Alignment alignment,
              QColor colour = Qt::black)
{
    auto* label = Place(new QLabel(caption, parent), name, geometry);
    label->setFont(FigureFont());
    label->setAlignment(alignment | Qt::AlignTop);
    SetTextColour(label, colour);
    return label;
}

QLabel* ValueLabel(QWidget* parent, const char* name, QRect geometry)
{
    return Label(parent, name, geometry, "0", Qt::AlignRight);
}

QLabel* NameLabel(QWidget* parent, const char* name, QRect geometry, const QString& caption)
{
    return Label(parent, name, geometry, caption, Qt::AlignLeft);
}

// Qt links tab order in pairs, so each widget is chained to the one before it; the first has no
// predecessor and is only remembered. Widgets that are linked must already be in the same window.
void SetTabOrder(std::initializer_list<QWidget*> chain)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : chain) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace

// CreateLayout has to come first, since FormCreate uses the menu and the panels. An exception from
// FormCreate is reported here instead of leaving the constructor, so the window survives with
// whatever was made up to that point.
TForm1::TForm1(const QStringList& arguments)
    : FArguments(arguments), FSession(new TSession(this)), FAlertSound(std::make_unique<TAlertSound>())
{
    Form1 = this;
    CreateLayout();
    try {
        FormCreate();
    } catch (const std::exception& error) {
        TApplication::ReportError(QString::fromUtf8(error.what()));
    }
}

// An exception must not leave a destructor, as that would end the program, so it is reported here.
// Form1 stays valid while FormDestroy runs and is cleared only afterwards.
TForm1::~TForm1()
{
    try {
        FormDestroy();
    } catch (const std::exception& error) {
        TApplication::ReportError(QString::fromUtf8(error.what()));
    }
    Form1 = nullptr;
}

void TForm1::CreateLayout()
{
    setObjectName("Form1");
    setWindowTitle("Velmora 2.0");
    // With CustomizeWindowHint the title bar gets just the buttons listed. Maximising is left out,
    // in keeping with the fixed size set at the end of this method.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setFixedSize(ClientSize);
    setCentralWidget(client);

    MenuGlowne = menuBar();
    MenuGlowne->setObjectName("MenuGlowne");
    Item1 = MenuGlowne->addMenu(" Port COM");
    Item1->setObjectName("Item1");

    Timer1 = new TTimer(this);
    Timer1->setObjectName("Timer1");
    // Each tick flips the blink phase, so a full cycle of shown and hidden takes 400 ms.
    Timer1->setInterval(200);
    Handle(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);

    CreateNavigation();
    CreateChartPage();
    CreateResultsPage();
    CreateControlPage();

    // The chain needs every page's controls to exist, so it follows the four Create calls.
    SetTabOrder({ButtonPrzeslij, RB_PR1, RB_PR2, RB_PR3, RB_TEMP30, RB_TEMP50, RB_TEMP70, RB_TEMP90, RBPrawa, RBLewa,
                 RBLosStaly, RBLosLos, ButtonStart, NOWY, RB_BODZ49, RB_BODZ73, RB_BODZ98, BtnSTER, BtnWYN, BtnWYK,
                 StringGridWYN, BitBtn_Los49, BitBtn_Los73, BitBtn_Los98});

    // The window takes the size its layout asks for, and the client area's size is fixed, so the
    // user can't resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto* enterPress = new TEnterPress(this);
    // The search goes through all levels of children but finds only the push buttons that exist
    // now; one created later needs the filter installed separately. Radio buttons are not
    // QPushButtons and are not affected.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->installEventFilter(enterPress);
}

void TForm1::CreateNavigation()
{
    Panel2 = Panel(centralWidget(), "Panel2", {8, 0, 113, 393});
    BtnSTER = PushButton(Panel2, "BtnSTER", {8, 16, 97, 41}, "STEROWANIE", Navy);
    BtnWYN = PushButton(Panel2, "BtnWYN", {8, 64, 97, 41}, "WYNIKI\nSZCZEGÓŁOWE", Navy);
    // Stays disabled until ShowResults has presented a result, or until FormCreate finds the
    // "test" argument.
    BtnWYN->setEnabled(false);
    BtnWYK = PushButton(Panel2, "BtnWYK", {8, 112, 97, 41}, "WYKRES", Navy);
    // Enabled by the first visit to the results page, in BtnWYNClick.
    BtnWYK->setEnabled(false);

    Handle(BtnSTER, &QPushButton::clicked, &TForm1::BtnSTERClick);
    Handle(BtnWYN, &QPushButton::clicked, &TForm1::BtnWYNClick);
    Handle(BtnWYK, &QPushButton::clicked, &TForm1::BtnWYKClick);
}

// The position given here is provisional: FormCreate moves this page and the results page to (128,
// 0), on top of the control page.
void TForm1::CreateChartPage()
{
    PanelWYK = Panel(centralWidget(), "PanelWYK", {144, 16, 601, 393});
    PanelWYK->hide();
    Group1 = Group(PanelWYK, "Group1", {8, 3, 585, 382}, "Wykres");
    ImageWykres = Place(new TImage(Group1), "ImageWykres", {8, 14, 569, 363});
}

void TForm1::CreateResultsPage()
{
    PanelWYN = Panel(centralWidget(), "PanelWYN", {136, 8, 601, 393});
    PanelWYN->hide();

    GroupBox1 = Group(PanelWYN, "GroupBox1", {8, 5, 297, 172}, "Wyniki szczegółowe");
    // The bars are created before the labels because later siblings lie on top; the other way
    // round the bars would cover the text.
    Shape9 = Bar(GroupBox1, "Shape9", {9, 143, 280, 16});
    Shape8 = Bar(GroupBox1, "Shape8", {9, 119, 280, 16});
    Shape7 = Bar(GroupBox1, "Shape7", {9, 95, 280, 16});
    Shape4 = Bar(GroupBox1, "Shape4", {9, 39, 200, 16});
    Shape5 = Bar(GroupBox1, "Shape5", {9, 63, 200, 16});
    Shape6 = Bar(GroupBox1, "Shape6", {9, 15, 200, 16});
    LabelBledy2 = ValueLabel(GroupBox1, "LabelBledy2", {144, 37, 57, 20});
    LabelPoprawn2 = ValueLabel(GroupBox1, "LabelPoprawn2", {144, 61, 57, 20});
    LabelCzas2 = ValueLabel(GroupBox1, "LabelCzas2", {144, 13, 57, 20});
    LabelBledyL2 = NameLabel(GroupBox1, "LabelBledyL2", {15, 37, 90, 20}, "Błędy");
    LabelPoprawnL2 = NameLabel(GroupBox1, "LabelPoprawnL2", {15, 61, 90, 20}, "Poprawne");
    LabelCzasL2 = NameLabel(GroupBox1, "LabelCzasL2", {15, 13, 90, 20}, "Czas");
    Label1 = NameLabel(GroupBox1, "Label1", {15, 93, 218, 20}, "Maksymalny czas reakcji");
    LabelMaxCzas = ValueLabel(GroupBox1, "LabelMaxCzas", {232, 93, 49, 20});
    Label3 = NameLabel(GroupBox1, "Label3", {15, 117, 218, 20}, "Minimalny czas reakcji");
    LabelMinCzas = ValueLabel(GroupBox1, "LabelMinCzas", {232, 117, 49, 20});
    Label5 = NameLabel(GroupBox1, "Label5", {15, 141, 210, 20}, "Średni czas reakcji");
    LabelSredCzas = ValueLabel(GroupBox1, "LabelSredCzas", {232, 141, 49, 20});

    StringGridWYN = Place(new TResultsGrid(PanelWYN), "StringGridWYN", {320, 8, 185, 377});

    BitBtn_Los49 = PushButton<TBitBtn>(PanelWYN, "BitBtn_Los49", {512, 8, 51, 25}, "losuj 49");
    BitBtn_Los73 = PushButton<TBitBtn>(PanelWYN, "BitBtn_Los73", {512, 40, 51, 25}, "losuj 73");
    BitBtn_Los98 = PushButton<TBitBtn>(PanelWYN, "BitBtn_Los98", {512, 72, 51, 25}, "losuj 98");
    // All three buttons share one handler, and Tag holds the count that tells them apart.
    BitBtn_Los49->Tag = 49;
    BitBtn_Los73->Tag = 73;
    BitBtn_Los98->Tag = 98;
    for (QPushButton* button : {BitBtn_Los49, BitBtn_Los73, BitBtn_Los98}) {
        // Replaces the larger button font that PushButton has set. The buttons stay hidden unless
        // the program is started with "test".
        button->setFont(TApplication::WindowFont());
        button->hide();
        Handle(button, &QPushButton::clicked, &TForm1::BitBtn_Los49Click);
    }
}

// This is the only page not hidden at creation, so it is the one seen at start. Radio buttons
// exclude one another within their parent, so each group box holds one independent choice, and
// exactly one button in each starts checked.
void TForm1::CreateControlPage()
{
    PanelSTER = Panel(centralWidget(), "PanelSTER", {128, 0, 601, 393});

    ButtonPrzeslij = PushButton(PanelSTER, "ButtonPrzeslij", {8, 136, 153, 25}, "PRZEŚLIJ PARAMETRY");

    GroupBoxPRG = Group(PanelSTER, "GroupBoxPRG", {120, 8, 153, 89}, "Wybór programu");
    RB_PR1 = Radio(GroupBoxPRG, "RB_PR1", {8, 16, 143, 17}, "PR 1 - tempo wymuszone", true);
    RB_PR2 = Radio(GroupBoxPRG, "RB_PR2", {8, 32, 137, 17}, "PR 2 - tempo dowolne");
    RB_PR3 = Radio(GroupBoxPRG, "RB_PR3", {8, 48, 137, 17}, "PR 3 - program testowy");

    GroupBoxTempo = Group(PanelSTER, "GroupBoxTempo", {280, 8, 137, 89}, "Tempo dla PR 1");
    RB_TEMP30 = Radio(GroupBoxTempo, "RB_TEMP30", {8, 16, 121, 17}, "30 próbek na minutę", true);
    RB_TEMP50 = Radio(GroupBoxTempo, "RB_TEMP50", {8, 32, 121, 17}, "50 próbek na minutę");
    RB_TEMP70 = Radio(GroupBoxTempo, "RB_TEMP70", {8, 48, 121, 17}, "70 próbek na minutę");
    RB_TEMP90 = Radio(GroupBoxTempo, "RB_TEMP90", {8, 64, 121, 17}, "90 próbek na minutę");

    GroupBoxReka = Group(PanelSTER, "GroupBoxReka", {8, 8, 105, 57}, "Ręka");
    RBPrawa = Radio(GroupBoxReka, "RBPrawa", {8, 16, 81, 17}, "Prawa", true);
    RBLewa = Radio(GroupBoxReka, "RBLewa", {8, 32, 73, 17}, "Lewa");

    GroupBoxLos = Group(PanelSTER, "GroupBoxLos", {8, 72, 105, 57}, "Sposób losowania");
    RBLosStaly = Radio(GroupBoxLos, "RBLosStaly", {8, 16, 95, 17}, "Układ stały", true);
    RBLosLos = Radio(GroupBoxLos, "RBLosLos", {8, 32, 89, 17}, "Układ losowy");

    ButtonStart = PushButton(PanelSTER, "ButtonStart", {8, 168, 153, 25}, "START");
    NOWY = PushButton(PanelSTER, "NOWY", {8, 200, 153, 25}, "NOWY");

    GroupBoxIlosc = Group(PanelSTER, "GroupBoxIlosc", {424, 8, 169, 89}, "Ilość bodźców dla PR 1 i PR 2");
    RB_BODZ49 = Radio(GroupBoxIlosc, "RB_BODZ49", {8, 16, 121, 17}, "49 bodźców(standard)", true);
    RB_BODZ73 = Radio(GroupBoxIlosc, "RB_BODZ73", {8, 32, 121, 17}, "73 bodźce");
    RB_BODZ98 = Radio(GroupBoxIlosc, "RB_BODZ98", {8, 48, 121, 17}, "98 bodźców");

    GroupBox6 = Group(PanelSTER, "GroupBox6", {168, 132, 217, 92}, "Wyniki");
    Shape1 = Bar(GroupBox6, "Shape1", {9, 39, 200, 16});
    Shape2 = Bar(GroupBox6, "Shape2", {9, 63, 200, 16});
    Shape3 = Bar(GroupBox6, "Shape3", {9, 15, 200, 16});
    LabelBledy = ValueLabel(GroupBox6, "LabelBledy", {144, 37, 57, 20});
    LabelPoprawn = ValueLabel(GroupBox6, "LabelPoprawn", {144, 61, 57, 20});
    LabelCzas = ValueLabel(GroupBox6, "LabelCzas", {144, 13, 57, 20});
    LabelBledyL = NameLabel(GroupBox6, "LabelBledyL", {15, 37, 90, 20}, "Błędy");
    LabelPoprawnL = NameLabel(GroupBox6, "LabelPoprawnL", {15, 61, 90, 20}, "Poprawne");
    LabelCzasL = NameLabel(GroupBox6, "LabelCzasL", {15, 13, 90, 20}, "Czas");
    LabelODP1 = Label(GroupBox6, "LabelODP1", {51, 24, 126, 20}, "OCZEKIWANIE", Qt::AlignLeft, Qt::red);
    LabelODP2 = Label(GroupBox6, "LabelODP2", {42, 48, 143, 20}, "NA ODPOWIEDŹ", Qt::AlignLeft, Qt::red);
    // The labels shrink to their text, so the height and width given above don't last. They stay
    // hidden until SetWaiting(true).
    for (QLabel* waiting : {LabelODP1, LabelODP2}) {
        waiting->adjustSize();
        waiting->hide();
    }
    // Below the blinking labels, where the hidden bars leave room while a run is awaited.
    LabelCzasBadania = Place(new QLabel(GroupBox6), "LabelCzasBadania", {9, 72, 200, 14});
    LabelCzasBadania->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelCzasBadania->hide();

    Handle(ButtonPrzeslij, &QPushButton::clicked, &TForm1::ButtonPrzeslijClick);
    Handle(ButtonStart, &QPushButton::clicked, &TForm1::ButtonStartClick);
    Handle(NOWY, &QPushButton::clicked, &TForm1::NOWYClick);
    // A programme's handler runs whenever its button becomes the selected one, by mouse,
    // by keyboard or from code.
    const auto onSelected = [this](QRadioButton* button, void (TForm1::*handler)()) {
        // toggled also fires for the button that loses the selection, hence the test of checked.
        // The connections are made after RB_PR1 got its initial check, so that default doesn't run
        // its handler.
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                TApplication::Guarded([&] { (this->*handler)(); });
        });
    };
    onSelected(RB_PR1, &TForm1::RB_PR1Click);
    onSelected(RB_PR2, &TForm1::RB_PR2Click);
    onSelected(RB_PR3, &TForm1::RB_PR3Click);
}

// The order matters: the serial link exists before ConnectLink and LoadPorts use it, and the
// journal before the database, assessment, examination and threshold windows that receive it. The
// thresholds also need the assessment's ActionNormy, and the help menu must exist before the
// "about" action is added to it.
void TForm1::FormCreate()
{
    FSerial = std::make_unique<TSeriall>();
    ConnectLink();
    FSerial->LoadPorts(Item1);

    PanelWYN->move(128, 0);
    PanelWYK->move(128, 0);

    // value(0) yields an empty string when there are no arguments, so a plain start simply fails
    // the comparison.
    if (FArguments.value(0) == "test") {
        BtnWYN->setEnabled(true);
        BitBtn_Los49->show();
        BitBtn_Los73->show();
        BitBtn_Los98->show();
    }

    // The journal gets a function, not an image, so the chart is drawn when it is asked for and
    // from the table of that moment.
    FJournal = new TWindowJournal(this, *FSession, PanelSTER, GroupBoxReka, [this]() -> const QImage& { return DrawChart(); });
    FLabDb = MakeLabDb(this, *FSession, FJournal);
    FAssessment = new TWindowAssessment(this, *FSession, FJournal);
    FAssessment->SetLaboratory(LaboratoryGroupOf(FLabDb));
    FExamination = new TWindowExamination(*FJournal, *FSession, this);
    JoinExaminations(FLabDb, *FExamination);
    FThresholds = new TWindowThresholds(this, *FSession, FJournal, FAssessment->ActionNormy,
                                        LaboratoryThresholdsOf(FLabDb));
    FHelp = new TWindowHelp(this);
    FAbout = new TWindowAbout(*this);
    FHelp->MenuPomoc->addSeparator();
    FHelp->MenuPomoc->addAction(FAbout->ActionOProgramie);

    SetHelpSection(PanelSTER, "strona-sterowanie");
    SetHelpSection(PanelWYN, "strona-wyniki-szczegółowe");
    SetHelpSection(PanelWYK, "strona-wykres");
    // The window starts with the section of the control page, the one visible; ShowPage changes it
    // later.
    SetHelpSection(this, HelpSection(PanelSTER));
}

void TForm1::FormDestroy()
{
    // The reader works on FSerial: it has to end before FSerial goes.
    StopReader();
    FSerial.reset();
}

// The request goes out before Wait, so the reader has been told to stop by the time this thread
// blocks on it, and the object is released only once it has ended. Without a reader nothing
// happens, which covers closing before the first START.
void TForm1::StopReader()
{
    if (!FReader)
        return;
    FSerial->RequestStop();
    FReader->Wait();
    FReader.reset();
}

void TForm1::CloseAtOnce()
{
    // close() delivers closeEvent before it returns, so the flag must be set first.
    FCloseAtOnce = true;
    close();
}

// Up to three checks run in turn: the awaited run, the journal, the examination. The first refusal
// ignores the event, which keeps the window open, and the later ones are not asked. With
// FCloseAtOnce set all three are skipped.
void TForm1::closeEvent(QCloseEvent* event)
{
    // A run lasts minutes and can't be resumed: a slip of the hand must not end it.
    if (FSession->RunAwaited() && !FCloseAtOnce) {
        QMessageBox box(QMessageBox::Question, "Velmora",
                        "Trwa badanie: konsola czeka na wyniki z aparatu.\nCzy zakończyć badanie i zamknąć program?",
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        // Anything other than Yes, such as Escape, keeps the run going.
        if (box.exec() != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    // A signal closes unasked: what the journal has not taken goes into files as the
    // recorder ends.
    if (!FCloseAtOnce && !FJournal->MayClose()) {
        event->ignore();
        return;
    }
    // A conclusion typed on a sheet and not kept is asked about, as its window asks.
    if (!FCloseAtOnce && !FExamination->MayClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Centring happens once, so a window the operator has moved isn't pulled back when it is shown
    // again. Without a screen the flag stays false and the next show tries again.
    if (FCentred || !screen())
        return;
    FCentred = true;
    // The frame size includes the title bar, which is why this waits for the show event. With 1920
    // x 1040 available from (0, 0), the centre is (959, 519), and a frame of 741 x 460 goes to
    // (589, 290).
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

void TForm1::HideAllPanels()
{
    PanelSTER->hide();
    PanelWYN->hide();
    PanelWYK->hide();
}

// The pages share one place, so the others have to be hidden or they could cover the one wanted.
void TForm1::ShowPage(QFrame* page)
{
    HideAllPanels();
    page->show();
    // F1 anywhere in the window, the navigation column too, tells about the page shown.
    SetHelpSection(this, HelpSection(page));
}

void TForm1::BtnSTERClick()
{
    ShowPage(PanelSTER);
}

void TForm1::BtnWYNClick()
{
    ShowPage(PanelWYN);
    BtnWYK->setEnabled(true);
}

// The counterpart of ShowSummary, which only shows: this clears all three pairs, whatever the
// programme.
void TForm1::HideSummary()
{
    for (QLabel* label : {LabelCzasL, LabelBledyL, LabelPoprawnL, LabelCzas, LabelBledy, LabelPoprawn})
        label->hide();
}

// The waiting labels take the place of the result bars, so the two sets are always switched in
// opposite directions. The choices are locked during a run so that they can't drift from what was
// started. The summary's own labels are not touched here; HideSummary and ShowSummary handle them.
void TForm1::SetWaiting(bool Value)
{
    if (Value) {
        FSession->RunStarted(CheckedProgramme());
        Timer1->start();
        // The clock must start before ShowRunTime, which reads its elapsed time at once instead of
        // leaving the label stale until the first tick.
        FRunClock.start();
        ShowRunTime();
    } else {
        FSession->WaitEnded();
        Timer1->stop();
    }
    LabelCzasBadania->setVisible(Value);
    LabelODP1->setVisible(Value);
    LabelODP2->setVisible(Value);
    for (TShape* bar : {Shape3, Shape2, Shape1})
        bar->setVisible(!Value);
    for (QGroupBox* group : {GroupBoxReka, GroupBoxLos, GroupBoxPRG, GroupBoxTempo, GroupBoxIlosc})
        group->setEnabled(!Value);
}

void TForm1::ShowRunTime()
{
    // Milliseconds are cut to whole seconds: 65999 ms shows as "01:05". With an expected length of
    // 120 seconds the text becomes "01:05 / 02:00"; without sent settings or a known length only
    // the elapsed part appears.
    QString text = MinutesAndSeconds(FRunClock.elapsed() / 1000);
    const std::optional<TTestSettings>& sent = FSession->SentSettings();
    if (const std::optional<int> length = sent ? ExpectedRunSeconds(*sent) : std::nullopt)
        text += " / " + MinutesAndSeconds(*length);
    // The timer ticks five times a second but the text changes once, so most ticks leave the label
    // alone.
    if (LabelCzasBadania->text() != text)
        LabelCzasBadania->setText(text);
}

// Tag is the phase for the next step: 0 hides the labels and sets 1, and 1 shows them and sets 0.
// The run time is refreshed on every tick, in either phase.
void TForm1::Timer1Timer()
{
    ShowRunTime();
    if (Timer1->Tag != 0) {
        LabelODP1->show();
        LabelODP2->show();
        Timer1->Tag = 0;
    } else {
        Timer1->Tag = 1;
        LabelODP1->hide();
        LabelODP2->hide();
    }
}
