#pragma once

#include <QObject>
#include <QPointer>

#include "ManualDocument.h"

class QAction;
class QMainWindow;
class QMenu;
class TManualWindow;

// The manuals in the program: the menu "Pomoc" of the main window, and F1 in any of the
// program's windows and dialogs, which opens the operator's manual at the section about
// the window it was pressed in (uisupport's HelpSection).
class TWindowHelp : public QObject {
public:
    explicit TWindowHelp(QMainWindow* window);
    ~TWindowHelp() override;

    // Opens a manual at the heading with this anchor (its start for none), over the
    // window the operator is in: a window that a modal dialog blocks could not be read.
    void ShowManual(TManual manual, const QString& anchor = {});
    // The manual's window while it is open.
    TManualWindow* Manual() const;

    QMenu* MenuPomoc;
    QAction* ActionInstrukcja;
    QAction* ActionPodrecznik;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TManualWindow> FManual;
};
