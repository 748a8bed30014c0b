#pragma once

// The laboratory database's place in the window. The build decides what stands there
// (app/CMakeLists.txt): the database, or, in a build without it, its menu items,
// present but disabled, so the operator sees what this build lacks.

#include <QStringList>

class QWidget;
class TLaboratoryGroup;
class TSession;
class TWindowJournal;
class TWindowLabDb;

// Null in a build without the database.
TWindowLabDb* MakeLabDb(QWidget* window, TSession& session, TWindowJournal* journal);

// velmora --board [ADDRESS]: the laboratory's board alone, full screen, for a wall display;
// no window of the console and no port. Returns the program's exit status.
int RunBoard(const QStringList& arguments);

// The laboratory's part in scoring; null in a build without the database.
TLaboratoryGroup* LaboratoryGroupOf(TWindowLabDb* lab);
