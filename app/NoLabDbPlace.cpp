/*
 * Stands in for the laboratory database in a build without the PostgreSQL driver, giving the same
 * functions as the build that has it. The menu items are made but disabled, the board ends with a
 * message, and the rest return empty values, a null pointer or do nothing.
 */
#include "LabDbPlace.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include "WindowJournal.h"

namespace {

const QString Missing = QStringLiteral("Ta wersja programu nie ma sterownika PostgreSQL: baza laboratorium jest niedostępna.");

QAction* MissingItem(QWidget* window, const QString& text, const char* name)
{
    auto* item = new QAction(text, window);
    item->setObjectName(name);
    item->setEnabled(false);
    item->setToolTip(Missing);
    return item;
}

}  // namespace

QString LabDbState(TForm1&)
{
    return "niedostępna w tej wersji programu";
}

std::vector<TComponent> LabDbComponents()
{
    return {};
}

TWindowLabDb* MakeLabDb(QWidget* window, TSession&, TWindowJournal* journal)
{
    journal->AddAfterHistory(MissingItem(window, "Pracownia…", "ActionPracownia"));
    journal->AddAfterHistory(MissingItem(window, "Historia pracowni…", "ActionHistoriaPracowni"));
    journal->AddSection(MissingItem(window, "Baza laboratorium…", "ActionBazaLaboratorium"));
    // Qt menus do not show their actions' tooltips by default; without this the reason the items
    // are disabled would stay hidden.
    journal->MenuWyniki->setToolTipsVisible(true);
    return nullptr;
}

int RunBoard(const QStringList&)
{
    QMessageBox box(QMessageBox::Warning, "Velmora",
                    "Ta wersja programu nie ma sterownika PostgreSQL: tablica pracowni jest niedostępna.",
                    QMessageBox::Ok);
    // The box runs its own event loop, so QApplication::exec is not needed; the status 1 then
    // tells the caller that no board was shown.
    box.exec();
    return 1;
}

TLaboratoryGroup* LaboratoryGroupOf(TWindowLabDb*)
{
    return nullptr;
}

void JoinExaminations(TWindowLabDb*, TWindowExamination&)
{
}

TLaboratoryThresholds LaboratoryThresholdsOf(TWindowLabDb*)
{
    return {};
}
