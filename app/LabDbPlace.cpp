#include "LabDbPlace.h"

#include "ClientLibraries.h"
#include "UnitForm.h"
#include "WindowLabDb.h"

TWindowLabDb* MakeLabDb(QWidget* window, TSession& session, TWindowJournal* journal)
{
    return new TWindowLabDb(window, session, journal);
}

QString LabDbState(TForm1& window)
{
    const QString line = window.LabDb().Status().Text();
    const QString prefix = "Baza laboratorium: ";
    return line.startsWith(prefix) ? line.mid(prefix.size()) : line;
}

std::vector<TComponent> LabDbComponents()
{
    return {{"libpq (klient PostgreSQL)", LibpqVersion(), "PostgreSQL"},
            {"OpenSSL", OpenSslVersion().section(' ', 1, 1), "Apache-2.0"}};
}
