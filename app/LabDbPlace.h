#pragma once

// The laboratory database's place in the window. The build decides what stands there
// (app/CMakeLists.txt): the database, or, in a build without it, its two menu items,
// present but disabled, so the operator sees what this build lacks.

class QWidget;
class TLaboratoryGroup;
class TSession;
class TWindowJournal;
class TWindowLabDb;

// Null in a build without the database.
TWindowLabDb* MakeLabDb(QWidget* window, TSession& session, TWindowJournal* journal);

// The laboratory's part in scoring; null in a build without the database.
TLaboratoryGroup* LaboratoryGroupOf(TWindowLabDb* lab);
