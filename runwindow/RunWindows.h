#pragma once

#include <QPointer>
#include <QString>
#include <map>
#include <utility>

#include "JournalRun.h"
#include "RunWindow.h"

// The run windows open, one per run: a station's run number names a run, so showing a
// run whose window is open raises that window. Runs of several stations, or several runs
// of one, may be open at once.
class TRunWindows {
public:
    // owner: the window they stay beside and close with.
    TRunWindows(QWidget* owner, TRunCommands commands);

    // Opens the run's window or raises the one open. A damaged reception has nothing to
    // show: nothing opens (nullptr).
    TRunWindow* Show(const TJournalRun& run);
    // The run's window, when it is open.
    TRunWindow* Find(const TJournalRun& run) const;

private:
    QWidget* FOwner;
    TRunCommands FCommands;
    std::map<std::pair<QString, qint64>, QPointer<TRunWindow>> FOpen;
};
