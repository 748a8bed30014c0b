/*
 * Adds the thresholds item to the results menu and opens at most one thresholds dialog from it.
 * When no laboratory is available at construction, it also gives the session the station's saved
 * thresholds.
 */
#include "WindowThresholds.h"

#include <QAction>
#include <QMenu>

#include "Application.h"
#include "Session.h"
#include "ThresholdsDialog.h"
#include "ValiditySettings.h"
#include "WindowJournal.h"

TWindowThresholds::TWindowThresholds(QWidget* window, TSession& session, TWindowJournal* journal, QAction* after,
                                     const TLaboratoryThresholds& laboratory)
    : QObject(window), FWindow(window), FSession(session), FLaboratory(laboratory)
{
    ActionProgi = new QAction("Progi wiarygodności…", this);
    ActionProgi->setObjectName("ActionProgi");
    const QList<QAction*> actions = journal->MenuWyniki->actions();
    // Inserts before the action that follows after. If after is last, say index 2 of 3, value(3)
    // is null and insertAction appends; if it is not in the menu, indexOf gives -1 and the item
    // goes first.
    journal->MenuWyniki->insertAction(actions.value(actions.indexOf(after) + 1), ActionProgi);
    connect(ActionProgi, &QAction::triggered, this, [this] { TApplication::Guarded([this] { ProgiClick(); }); });
    if (!FLaboratory.Available())
        FSession.SetThresholds(TValiditySettings::Load().Station);
}

TThresholdsDialog* TWindowThresholds::Dialog() const
{
    return FDialog;
}

void TWindowThresholds::ProgiClick()
{
    if (!FDialog) {
        FDialog = new TThresholdsDialog(FSession, FLaboratory, FWindow);
        FDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    FDialog->open();
    FDialog->raise();
    FDialog->activateWindow();
}
