/*
 * Keeps one window per station and run number, in a map of guarded pointers that turn null when
 * their window is deleted.
 */
#include "RunWindows.h"

TRunWindows::TRunWindows(QWidget* owner, TRunCommands commands) : FOwner(owner), FCommands(std::move(commands))
{
}

TRunWindow* TRunWindows::Show(const TJournalRun& run)
{
    if (run.IsDamaged())
        return nullptr;
    // Drops the entries of windows closed since, which would otherwise pile up as nulls.
    std::erase_if(FOpen, [](const auto& open) { return open.second.isNull(); });
    QPointer<TRunWindow>& window = FOpen[{run.Station, run.Run}];
    if (!window)
        window = new TRunWindow(run, FCommands, FOwner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

TRunWindow* TRunWindows::Find(const TJournalRun& run) const
{
    const auto open = FOpen.find({run.Station, run.Run});
    return open == FOpen.end() ? nullptr : open->second.data();
}
