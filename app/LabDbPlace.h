#pragma once

// The laboratory database's place in the window. The build decides what stands there
// (app/CMakeLists.txt): the database, or, in a build without it, its menu items,
// present but disabled, so the operator sees what this build lacks.

#include <QString>
#include <QStringList>
#include <vector>

#include "AboutFacts.h"
#include "LaboratoryThresholds.h"

class QWidget;
class TLaboratoryGroup;
class TForm1;
class TSession;
class TWindowExamination;
class TWindowJournal;
class TWindowLabDb;

// Null in a build without the database.
TWindowLabDb* MakeLabDb(QWidget* window, TSession& session, TWindowJournal* journal);
// What "O programie" says of the database: its status line's state, or that this build
// has none; and the client libraries it goes through.
QString LabDbState(TForm1& window);
std::vector<TComponent> LabDbComponents();

// velmora --board [ADDRESS]: the laboratory's board alone, full screen, for a wall display;
// no window of the console and no port. Returns the program's exit status.
int RunBoard(const QStringList& arguments);

// The laboratory's part in scoring; null in a build without the database.
TLaboratoryGroup* LaboratoryGroupOf(TWindowLabDb* lab);
// The laboratory's examinations in the sheets, and its forwarder told of each conclusion
// kept; nothing in a build without the database.
void JoinExaminations(TWindowLabDb* lab, TWindowExamination& examination);

// The laboratory's thresholds of whether a run can be trusted; none in a build without
// the database.
TLaboratoryThresholds LaboratoryThresholdsOf(TWindowLabDb* lab);
