#pragma once

#include <QObject>
#include <QPointer>

#include "AboutDialog.h"

class QAction;
class TForm1;

// "O programie" in the main window: its menu item, and the window it opens, one at a
// time, with the facts of this copy gathered at that moment.
class TWindowAbout : public QObject {
public:
    explicit TWindowAbout(TForm1& window);

    // The window, once opened and while it is.
    TAboutDialog* Dialog() const { return FDialog; }

    QAction* ActionOProgramie;

private:
    void OProgramieClick();

    TForm1& FWindow;
    QPointer<TAboutDialog> FDialog;
};

// What "O programie" tells of the running console.
TAboutFacts GatherAboutFacts(TForm1& window);
