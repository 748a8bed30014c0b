/*
 * Gathers the facts for "O programie" and keeps at most one such window open. The menu action
 * calls OProgramieClick, which builds the dialog from GatherAboutFacts, or brings the open one
 * forward with a fresh database state. Facts come from the running program: its file, its session
 * and journal, and the libraries' own version calls. The dialog deletes itself when closed, which
 * empties the guarded pointer, so the next click gathers everything anew.
 */
#include "AboutProgram.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <zlib.h>

#include "AboutDialog.h"
#include "Application.h"
#include "BuildFacts.h"
#include "LabDbPlace.h"
#include "Session.h"
#include "UnitForm.h"
#include "Version.h"
#include "WindowJournal.h"
#include "Xlsx.h"

namespace {

// The SQLite inside Qt's driver, which keeps the journal.
QString SqliteVersion()
{
    // A connection name of its own leaves the default connection and other named ones untouched.
    const QString name = "velmora-about-sqlite";
    QString version;
    {
        // The inner block ends the life of both the query and the database handle before
        // removeDatabase. With either still alive, Qt would warn that the connection is in use and
        // its queries would stop working.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
        // An in-memory database is enough to ask for the version and creates no file. If opening
        // or the query fails, the version stays empty and its table cell is blank.
        database.setDatabaseName(":memory:");
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec("SELECT sqlite_version()") && query.next())
                version = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

// The program file's own time: when it was linked, as installing keeps it.
QString BuildDate()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString("yyyy-MM-dd");
}

}  // namespace

TAboutFacts GatherAboutFacts(TForm1& window)
{
    TAboutFacts facts;
    // The length is passed along, so the text need not end in a null character.
    facts.Version = QString::fromUtf8(VelmoraVersion.data(), qsizetype(VelmoraVersion.size()));
    facts.BuildDate = BuildDate();
    facts.Station = window.Session().Identity().Station;
    facts.JournalPath = QDir::toNativeSeparators(window.Journal().Journal().Path());
    facts.LabDatabase = LabDbState(window);
    // qVersion() names the Qt the program is running with, which can differ from the one it was
    // compiled against when Qt is a shared library.
    facts.Components = {{"Qt", qVersion(), "LGPL-3.0"}, {"SQLite", SqliteVersion(), "domena publiczna"}};
    for (const TComponent& component : LabDbComponents())
        facts.Components.push_back(component);
    facts.Components.push_back({"zlib", zlibVersion(), "zlib"});
    facts.Components.push_back({"libxlsxwriter", TXlsxBook::LibraryVersion(), "BSD-2-Clause"});
    facts.Components.push_back({"minizip (zapis skoroszytów Excel)", TXlsxBook::MinizipVersion, "zlib"});
    facts.Components.push_back(
        {"czcionki Liberation Sans i Liberation Sans Narrow", VelmoraFontsVersion, "GPL-2.0 z wyjątkiem dla czcionek"});
#ifdef Q_OS_WIN
    facts.ComponentsNote = "Wszystkie są wbudowane w program (velmora.exe).";
    // Both values go into one arg() call, which replaces them in a single pass: a folder name that
    // itself contains "%2" stays as it is.
    facts.Licences = QString(
                         "Teksty licencji: %1. Biblioteka Qt jest wbudowana na licencji LGPL-3.0: pakiet "
                         "velmora-%2-relink.zip w tym samym folderze pozwala połączyć program z własną, "
                         "zmienioną wersją Qt (opis w nim, w pliku README.txt).")
                         .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/licencje"),
                              facts.Version);
#else
    facts.ComponentsNote =
        "Czcionki są wbudowane w program; pozostałe składniki to biblioteki systemu (pakiety "
        "Debiana), w wersjach, z którymi program teraz działa.";
    facts.Licences =
        "Teksty licencji: /usr/share/doc/velmora/copyright, a bibliotek systemu w plikach copyright ich "
        "pakietów (/usr/share/doc/<pakiet>/copyright).";
#endif
    return facts;
}

// The window is the QObject parent, so it deletes this object and the reference to it does not
// outlive it.
TWindowAbout::TWindowAbout(TForm1& window) : QObject(&window), FWindow(window)
{
    ActionOProgramie = new QAction("O programie", this);
    ActionOProgramie->setObjectName("ActionOProgramie");
    connect(ActionOProgramie, &QAction::triggered, this,
            [this] { TApplication::Guarded([this] { OProgramieClick(); }); });
}

void TWindowAbout::OProgramieClick()
{
    // FDialog is a QPointer: it turns null once the closed dialog is deleted, and that is what
    // selects the building branch again.
    if (!FDialog) {
        FDialog = new TAboutDialog(GatherAboutFacts(FWindow), &FWindow);
        FDialog->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        FDialog->ShowLabDatabase(LabDbState(FWindow));
    }
    // show() does not block, so the console stays usable. For a dialog already open, the next two
    // calls bring it in front and give it the focus.
    FDialog->show();
    FDialog->raise();
    FDialog->activateWindow();
}
