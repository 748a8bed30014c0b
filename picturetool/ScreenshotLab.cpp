/*
 * Drives the laboratory database's dialogs through their actions and buttons, and takes each
 * picture once the content has arrived. Answers come in while the event loop runs, so the steps of
 * an ordinary run call WaitUntil, with a limit of 30 seconds, before Save. When no database is
 * configured, those steps do nothing and count as success. The manual's pictures set an address of
 * their own instead and don't wait for data.
 */
#include "ScreenshotHelp.h"
#include "ScreenshotSteps.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>

#include "BoardWindow.h"
#include "LabDatabaseDialog.h"
#include "LabHistoryDialog.h"
#include "UnitForm.h"
#include "WindowLabDb.h"

void AwaitLabDatabase(TForm1& window)
{
    TWindowLabDb& lab = window.LabDb();
    // Running out of time is only reported on stderr; the caller gets no result and goes on.
    if (lab.Settings().IsConfigured() &&
        !WaitUntil([&lab] { return lab.Status().Connected && lab.Status().Waiting == 0; }, 30000))
        QTextStream(stderr) << "the laboratory database did not take the runs: " << lab.Status().Text() << "\n";
}

bool SaveLabDatabase(TForm1& window, const QDir& folder)
{
    TWindowLabDb& lab = window.LabDb();
    if (!lab.Settings().IsConfigured())
        return true;
    lab.ActionBazaLaboratorium->trigger();
    TLabDatabaseDialog* settings = lab.DatabaseDialog();
    settings->ButtonSprawdz->click();
    // A text starting with "Łączenie" counts as a test still under way. The result of the wait is
    // ignored, so after a timeout the picture shows whatever the dialog holds by then.
    WaitUntil([settings] { return !settings->Result->text().startsWith("Łączenie"); }, 30000);
    if (!Save(settings, folder, "velmora-lab-database.png"))
        return false;
    settings->close();
    lab.ActionHistoriaPracowni->trigger();
    TLabHistoryDialog* history = lab.LabHistory();
    // Either rows or the message ends the wait, so a history with nothing to list doesn't use up
    // the whole limit.
    WaitUntil([history] { return history->Table->model()->rowCount() > 0 || history->Message->isVisible(); },
              30000);
    // What the history read back, for the checks that run this program.
    const QAbstractItemModel* rows = history->Table->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        QTextStream(stdout) << "lab history: " << rows->index(row, 0).data().toString() << " "
                            << rows->index(row, 1).data().toString() << "\n";
    if (!Save(history, folder, "velmora-lab-history.png"))
        return false;
    history->close();
    lab.ActionPracownia->trigger();
    TBoardWindow* board = lab.Board();
    // Four tiles a row.
    board->resize(1460, 500);
    WaitUntil([board] { return board->TileCount() > 0 || !board->Problem->isHidden(); }, 30000);
    return Save(board, folder, "velmora-board.png");
}

bool SaveLabHelpPictures(TForm1& window, const QDir& folder)
{
    TWindowLabDb& lab = window.LabDb();
    lab.ActionBazaLaboratorium->trigger();
    TLabDatabaseDialog* settings = lab.DatabaseDialog();
    // An address where no server answers: the demonstration's runs go nowhere.
    settings->Address->setText("postgresql://velmora@localhost:1/velmora");
    bool saved = SaveWithManual(window, settings, folder, "lab-database");
    settings->ButtonZapisz->click();
    QApplication::processEvents();
    lab.ActionHistoriaPracowni->trigger();
    QApplication::processEvents();
    // The call stands before && so that this picture is still attempted when an earlier one
    // failed.
    saved = SaveWithManual(window, lab.LabHistory(), folder, "lab-history") && saved;
    if (lab.LabHistory())
        lab.LabHistory()->close();
    lab.ActionPracownia->trigger();
    QApplication::processEvents();
    saved = SaveWithManual(window, lab.Board(), folder, "board") && saved;
    if (lab.Board())
        lab.Board()->close();
    return saved;
}
