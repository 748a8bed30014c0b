#include "LabDbPlace.h"

#include "WindowLabDb.h"

TWindowLabDb* MakeLabDb(QWidget* window, TSession& session, TWindowJournal* journal)
{
    return new TWindowLabDb(window, session, journal);
}

TLaboratoryGroup* LaboratoryGroupOf(TWindowLabDb* lab)
{
    return lab;
}
