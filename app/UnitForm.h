#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStringList>
#include <memory>
#include <optional>

#include "Application.h"
#include "ImageBox.h"
#include "Shape.h"
#include "ResultsGrid.h"
#include "Tagged.h"

#include "Protocol.h"

class TAlertSound;
class TReadCom;
class TSeriall;
class TSession;
class TWindowAssessment;
class TWindowExamination;
class TWindowAbout;
class TWindowHelp;
class TWindowJournal;
class TWindowLabDb;
class TWindowThresholds;

// The console's one window: the navigation column, the three pages lying on one
// another (control, detailed results, chart) and the waiting indicator. Its controls
// and fields are its own: others learn what happens from the session, and act through
// the few functions below.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // arguments: the command line without the program name; only the first counts.
    explicit TForm1(const QStringList& arguments);
    ~TForm1() override;

    TSession& Session() { return *FSession; }
    TSeriall& Serial() { return *FSerial; }
    // The reader started last, or null before the first START.
    TReadCom* Reader() { return FReader.get(); }
    TWindowJournal& Journal() { return *FJournal; }
    // Only in a build with the laboratory database.
    TWindowLabDb& LabDb() { return *FLabDb; }
    TWindowAssessment& Assessment() { return *FAssessment; }
    TWindowExamination& Examination() { return *FExamination; }
    TWindowThresholds& Thresholds() { return *FThresholds; }
    TWindowAbout& About() { return *FAbout; }
    TWindowHelp& Help() { return *FHelp; }

    // Closes without asking, also during a run: the system is ending the session.
    void CloseAtOnce();

signals:
    // A decoded result has reached the window; its presentation follows.
    void ResultsReceived(const TTestResults& results);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The layout: one field per control, named as the control.
    QMenuBar* MenuGlowne;
    QMenu* Item1;
    TTimer* Timer1;

    QFrame* Panel2;
    QPushButton* BtnSTER;
    QPushButton* BtnWYN;
    QPushButton* BtnWYK;

    QFrame* PanelWYK;
    QGroupBox* Group1;
    TImage* ImageWykres;

    QFrame* PanelWYN;
    QGroupBox* GroupBox1;
    TShape* Shape9;
    TShape* Shape8;
    TShape* Shape7;
    TShape* Shape4;
    TShape* Shape5;
    TShape* Shape6;
    QLabel* LabelBledy2;
    QLabel* LabelPoprawn2;
    QLabel* LabelCzas2;
    QLabel* LabelBledyL2;
    QLabel* LabelPoprawnL2;
    QLabel* LabelCzasL2;
    QLabel* Label1;
    QLabel* LabelMaxCzas;
    QLabel* Label3;
    QLabel* LabelMinCzas;
    QLabel* Label5;
    QLabel* LabelSredCzas;
    TResultsGrid* StringGridWYN;
    TBitBtn* BitBtn_Los49;
    TBitBtn* BitBtn_Los73;
    TBitBtn* BitBtn_Los98;

    QFrame* PanelSTER;
    QPushButton* ButtonPrzeslij;
    QGroupBox* GroupBoxPRG;
    QRadioButton* RB_PR1;
    QRadioButton* RB_PR2;
    QRadioButton* RB_PR3;
    QGroupBox* GroupBoxTempo;
    QRadioButton* RB_TEMP30;
    QRadioButton* RB_TEMP50;
    QRadioButton* RB_TEMP70;
    QRadioButton* RB_TEMP90;
    QGroupBox* GroupBoxReka;
    QRadioButton* RBPrawa;
    QRadioButton* RBLewa;
    QGroupBox* GroupBoxLos;
    QRadioButton* RBLosStaly;
    QRadioButton* RBLosLos;
    QPushButton* ButtonStart;
    QPushButton* NOWY;
    QGroupBox* GroupBoxIlosc;
    QRadioButton* RB_BODZ49;
    QRadioButton* RB_BODZ73;
    QRadioButton* RB_BODZ98;
    QGroupBox* GroupBox6;
    TShape* Shape1;
    TShape* Shape2;
    TShape* Shape3;
    QLabel* LabelBledy;
    QLabel* LabelPoprawn;
    QLabel* LabelCzas;
    QLabel* LabelBledyL;
    QLabel* LabelPoprawnL;
    QLabel* LabelCzasL;
    QLabel* LabelODP1;
    QLabel* LabelODP2;
    // Beside the layout: how long the awaited run has lasted (and, for PR 1, will last).
    QLabel* LabelCzasBadania;

    void ButtonPrzeslijClick();
    void ButtonStartClick();
    void NOWYClick();
    void RB_PR1Click();
    void RB_PR2Click();
    void RB_PR3Click();
    void Timer1Timer();
    void BtnSTERClick();
    void BtnWYNClick();
    void BitBtn_Los49Click();
    void BtnWYKClick();
    void PortItemClick(QAction* item);

    void HideAllPanels();
    void ShowPage(QFrame* page);
    void HideSummary();
    void SetWaiting(bool Value);

    void EnableTempoChoice(bool Value);
    void EnableLayoutChoice(bool Value);
    void EnableCountChoice(bool Value);
    TTestSettings SelectedSettings() const;
    int CheckedProgramme() const;

    // The link's touch points, the only ones: it fills the menu Item1 with the ports,
    // enables or disables ButtonPrzeslij, ButtonStart and NOWY with every open, and
    // hands over, queued to this thread, what the reader found: a frame (its bytes and
    // their results), a damaged reception (what came, and how many bytes in all), a
    // dead line (the open of the port it belongs to).
    void ConnectLink();
    void EnableCommands(bool enabled);
    void FrameArrived(const QByteArray& frame, const TTestResults& results);
    void DamagedArrived(const QByteArray& bytes, quint64 received);
    void LineLost(unsigned openCount);

    void ShowResults(const TTestResults& results);
    // ShowResults without the waiting state and the attention: the session's table shown
    // and the result's counts in the labels, then the summary labels of a programme
    // (1, 2, 3; none for another value).
    void FillResults(const TTestResults& results);
    void ShowSummary(int programme);
    // The chart of the table shown, drawn on WYKRES's own bitmap: what the page shows and
    // what "Zapisz wykres jako…" saves. Throws what the drawing throws.
    const QImage& DrawChart();

    // Connects an event handler of the window behind the default error report.
    template <class Sender, class Signal>
    void Handle(Sender* sender, Signal signal, void (TForm1::*handler)())
    {
        connect(sender, signal, this, [this, handler] { TApplication::Guarded([&] { (this->*handler)(); }); });
    }

    void ShowRunTime();
    void DrawAttention();
    // Waits in 20 ms slices, processing the window's events after each.
    static void Pause(int ms);
    void StopReader();

    void CreateLayout();
    void CreateNavigation();
    void CreateChartPage();
    void CreateResultsPage();
    void CreateControlPage();
    void FormCreate();
    void FormDestroy();

    QStringList FArguments;
    bool FCentred = false;
    bool FCloseAtOnce = false;
    TSession* FSession;
    std::unique_ptr<TAlertSound> FAlertSound;
    QElapsedTimer FRunClock;
    std::unique_ptr<TSeriall> FSerial;
    std::unique_ptr<TReadCom> FReader;
    // The results journal: the field "Badany:", the menu "Wyniki" and the recording of
    // every reception; a child of the window.
    TWindowJournal* FJournal = nullptr;
    // The laboratory database: the forwarding of the journal's runs and its menu items;
    // a child of the window.
    TWindowLabDb* FLabDb = nullptr;
    // Norms and scores: "Normy…", the scoring of every run recorded; a child of the window.
    TWindowAssessment* FAssessment = nullptr;
    TWindowExamination* FExamination = nullptr;
    // "Progi wiarygodności…"; a child of the window.
    TWindowThresholds* FThresholds = nullptr;
    // "O programie"; a child of the window.
    TWindowAbout* FAbout = nullptr;
    // The manuals: the menu "Pomoc" and F1; a child of the window.
    TWindowHelp* FHelp = nullptr;
};

// The one main window, set from the moment its construction begins.
extern TForm1* Form1;
