#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "Configuration.h"
#include "ProgressServices.h"
#include "RunSource.h"

class QAction;
class QWidget;
class TProgressWindow;
class TSummaryWindow;
class TWindowJournal;

// "Przebieg badanego" and "Zestawienie…" in the main window: the sources they read (this
// station's journal, and the laboratory database while one is set), the norm bands of the
// sets the station chose in "Normy…", and the console's own saving and printing. "Zestawienie…" is in the menu
// "Wyniki"; the histories and the run windows open a subject's runs.
class TWindowProgress : public QObject {
public:
    TWindowProgress(TWindowJournal& journal, QWidget* window);

    // A source that is there or not from one moment to the next (the laboratory database,
    // while its address is set).
    void AddSource(std::function<std::optional<TRunSource>()> source);

    // The sources now: the journal first.
    std::vector<TRunSource> Sources() const;
    // The laboratory's place among Sources() while it is there, else the journal's.
    int WidestSource() const;
    // Opens a window of the subject's runs from the source at that place, showing the
    // configuration given first.
    TProgressWindow* ShowProgress(const QString& code, int source,
                                  const std::optional<TConfiguration>& configuration = std::nullopt);
    // The summary, once it has been opened and while it is.
    TSummaryWindow* Summary() const;

    QAction* ActionZestawienie;

private:
    TProgressServices Services();
    TRunSource JournalSource() const;
    // The raw values of stens 4-7 in the newest version of the set the station chose for
    // the configuration; nothing for the laboratory's own norms or no choice.
    std::optional<TNormBand> NormBand(const TConfiguration& configuration, TMeasure measure) const;
    void ZestawienieClick();

    TWindowJournal& FJournal;
    QWidget* FWindow;
    std::vector<std::function<std::optional<TRunSource>()>> FSources;
    QPointer<TSummaryWindow> FSummary;
};
