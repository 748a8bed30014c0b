/*
 * Connects the console to the laboratory database's classes in a build that has them. The
 * functions are thin: they create the database object, trim its status for "O programie", run the
 * board alone, or wrap the object in callbacks for examinations and thresholds.
 */
#include "LabDbPlace.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include "BoardWindow.h"
#include "ClientLibraries.h"
#include "LabSettings.h"
#include "UnitForm.h"
#include "WindowExamination.h"
#include "WindowLabDb.h"

TWindowLabDb* MakeLabDb(QWidget* window, TSession& session, TWindowJournal* journal)
{
    return new TWindowLabDb(window, session, journal);
}

QString LabDbState(TForm1& window)
{
    const QString line = window.LabDb().Status().Text();
    const QString prefix = "Baza laboratorium: ";
    // The dialog's form already has this caption: "Baza laboratorium: x" becomes "x", and a line
    // without the prefix stays whole.
    return line.startsWith(prefix) ? line.mid(prefix.size()) : line;
}

std::vector<TComponent> LabDbComponents()
{
    // Fields count from zero, so section 1 is the second word: "OpenSSL x.y.z ..." gives "x.y.z".
    return {{"libpq (klient PostgreSQL)", LibpqVersion(), "PostgreSQL"},
            {"OpenSSL", OpenSslVersion().section(' ', 1, 1), "Apache-2.0"}};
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

void JoinExaminations(TWindowLabDb* lab, TWindowExamination& examination)
{
    // The callbacks hold the bare pointer, so lab must live as long as they can be called.
    examination.SetLaboratory([lab] { return lab->ExaminationSource(); }, [lab] { lab->Kept(); });
}

TLaboratoryThresholds LaboratoryThresholdsOf(TWindowLabDb* lab)
{
    return {[lab] { return lab->IsConfigured(); },
            [lab](TLaboratoryThresholds::TAnswer answer) { lab->ReadThresholds(std::move(answer)); },
            [lab](const TValidityThresholds& thresholds, TLaboratoryThresholds::TAnswer answer) {
                lab->SaveThresholds(thresholds, std::move(answer));
            }};
}
