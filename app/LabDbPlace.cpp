#include "LabDbPlace.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include "BoardWindow.h"
#include "LabSettings.h"
#include "WindowLabDb.h"

TWindowLabDb* MakeLabDb(QWidget* window, TSession& session, TWindowJournal* journal)
{
    return new TWindowLabDb(window, session, journal);
}

int RunBoard(const QStringList& arguments)
{
    // The address given, or the station's own, as "Baza laboratorium…" keeps it.
    const QString uri = arguments.isEmpty() ? TLabSettings::Load().Uri() : arguments.first();
    TBoardWindow board(uri);
    // A wall display often has no window manager to make a window full screen.
    if (const QScreen* screen = board.screen())
        board.setGeometry(screen->geometry());
    board.showFullScreen();
    return QApplication::exec();
}

TLaboratoryGroup* LaboratoryGroupOf(TWindowLabDb* lab)
{
    return lab;
}
