/*
 * Gathers the sources of measured runs and hands them to the progress and summary windows,
 * together with the norm bands, saving and printing, as a set of callbacks. Because the windows
 * ask through callbacks, the sources and the station's norm choice are looked up anew at each call
 * instead of being fixed when a window opens. A journal that cannot be read reaches the asker as a
 * problem text beside an empty result, while a norm band that cannot be found is simply absent.
 */
#include "WindowProgress.h"

#include <QAction>

#include "Application.h"
#include "JournalError.h"
#include "JournalMeasuredRuns.h"
#include "JournalNorms.h"
#include "NormChoices.h"
#include "ProgressWindow.h"
#include "SummaryWindow.h"
#include "WindowJournal.h"

TWindowProgress::TWindowProgress(TWindowJournal& journal, QWidget* window)
    : QObject(window), FJournal(journal), FWindow(window)
{
    ActionZestawienie = new QAction("Zestawienie…", this);
    ActionZestawienie->setObjectName("ActionZestawienie");
    connect(ActionZestawienie, &QAction::triggered, this,
            [this] { TApplication::Guarded([this] { ZestawienieClick(); }); });
}

void TWindowProgress::AddSource(std::function<std::optional<TRunSource>()> source)
{
    // The order of adding is the order in Sources(), so the source added last is the one
    // WidestSource() points to while it is there.
    FSources.push_back(std::move(source));
}

// The journal is read on the window's thread, as the history reads it.
TRunSource TWindowProgress::JournalSource() const
{
    TJournal& journal = FJournal.Journal();
    // Calls done exactly once, before it returns: with the runs and an empty problem, or with no
    // runs and the reason. done stands outside the try, so an error thrown by it is not taken for
    // a failed reading.
    const auto reading = [&journal](const std::function<std::vector<TMeasuredRun>()>& read,
                                    const TRunSource::TRunsRead& done) {
        std::vector<TMeasuredRun> runs;
        QString problem;
        try {
            runs = read();
        } catch (const TJournalError& error) {
            problem = error.Reason();
        }
        done(runs, problem);
    };
    return {"dziennik tej stacji",
            [reading, &journal](const QString& code, TRunSource::TRunsRead done) {
                // Capturing by reference holds here because reading runs this lambda before it
                // returns.
                reading([&] { return SubjectRuns(journal, code); }, done);
            },
            [reading, &journal](const TRunGroupFilter& filter, TRunSource::TRunsRead done) {
                reading([&] { return GroupRuns(journal, filter); }, done);
            },
            [&journal](TRunSource::TStationsRead done) {
                try {
                    done(Stations(journal), {});
                } catch (const TJournalError& error) {
                    done({}, error.Reason());
                }
            }};
}

std::vector<TRunSource> TWindowProgress::Sources() const
{
    std::vector<TRunSource> sources{JournalSource()};
    // A source that answers nothing takes no place, so the places after it move down and an index
    // is good only for the list it was taken from.
    for (const auto& source : FSources)
        if (std::optional<TRunSource> there = source())
            sources.push_back(*there);
    return sources;
}

int TWindowProgress::WidestSource() const
{
    // With the journal alone this is 1 - 1 = 0, the journal's own place; with one more source
    // there it is 2 - 1 = 1.
    return int(Sources().size()) - 1;
}

TProgressServices TWindowProgress::Services()
{
    // The callbacks hold this object, so they may be called only while it lives.
    return {[this] { return Sources(); },
            [this](const TConfiguration& configuration, TMeasure measure) { return NormBand(configuration, measure); },
            [this](QWidget* over, const QString& caption, const QString& name, const QStringList& filters,
                   const std::function<QByteArray(int)>& content) {
                FJournal.SaveExport(over, caption, name, filters, content);
            },
            [this](QWidget* over, const QString& caption, const std::function<void(QPrinter&)>& print) {
                FJournal.PrintWith(over, caption, print);
            }};
}

TProgressWindow* TWindowProgress::ShowProgress(const QString& code, int source,
                                               const std::optional<TConfiguration>& configuration)
{
    // Each call makes a new window, even for a code already shown, unlike the single summary.
    auto* window = new TProgressWindow(Services(), code, source, configuration, FWindow);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

std::optional<TNormBand> TWindowProgress::NormBand(const TConfiguration& configuration, TMeasure measure) const
{
    const TNormChoice choice = TNormChoices::Load().For(configuration);
    if (choice.Kind != TNormChoice::TKind::Set)
        return std::nullopt;
    std::optional<TStoredNormSet> set;
    try {
        set = TJournalNorms(FJournal.Journal()).Find(choice.Set);
    } catch (const TJournalError&) {
        // A journal that cannot be read is told of where the runs are read.
        return std::nullopt;
    }
    if (!set)
        return std::nullopt;
    // The subject's facts are not known here: the band is a table's for every subject,
    // none where a set's tables per group would tell the subject's.
    const std::optional<TRawRange> range = AverageBandRange(set->Set, configuration, TSubjectFacts{}, measure);
    if (!range)
        return std::nullopt;
    return TNormBand{{range->From, range->To}, QString("%1, wersja %2").arg(set->Name()).arg(set->Set.Version)};
}

TSummaryWindow* TWindowProgress::Summary() const
{
    return FSummary;
}

void TWindowProgress::ZestawienieClick()
{
    // Closing deletes the window and the QPointer turns null by itself, so the next click builds a
    // new one; until then a click only brings the open one forward.
    if (!FSummary) {
        FSummary = new TSummaryWindow(Services(), FWindow);
        FSummary->setAttribute(Qt::WA_DeleteOnClose);
    }
    FSummary->show();
    FSummary->raise();
    FSummary->activateWindow();
}
