/*
 * Ties the journal to the scoring of runs against norms. A recorded run reaches ScoreRecorded,
 * which builds a request from the station's saved choices, while Reassess builds one from a
 * dialog; both go through Score, which adds the operator, and come back in Scored, which informs
 * the journal and the laboratory group. The laboratory group is optional: FLaboratory is null
 * until SetLaboratory is called and is tested before each use. Journal read failures in Reassess
 * and on opening the norms dialog are shown with Tell.
 */
#include "WindowAssessment.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include "Application.h"
#include "JournalError.h"
#include "JournalNorms.h"
#include "JournalScorings.h"
#include "NormsDialog.h"
#include "ReassessDialog.h"
#include "Session.h"
#include "WindowJournal.h"

TWindowAssessment::TWindowAssessment(QWidget* window, TSession& session, TWindowJournal* journal)
    : QObject(window), FWindow(window), FSession(session), FJournal(journal), FScorer(journal->Journal())
{
    ActionNormy = new QAction("Normy…", this);
    ActionNormy->setObjectName("ActionNormy");
    FJournal->AddSection(ActionNormy);
    connect(ActionNormy, &QAction::triggered, this, [this] { TApplication::Guarded([this] { NormyClick(); }); });
    // Queued: the run is presented first, and a scoring never holds up its recording.
    connect(&FJournal->Recorder(), &TJournalRecorder::RunRecorded, this, &TWindowAssessment::ScoreRecorded,
            Qt::QueuedConnection);
    FJournal->SetReassess([this](const TJournalRun& run, QWidget* over) { Reassess(run, over); });
}

void TWindowAssessment::SetLaboratory(TLaboratoryGroup* laboratory)
{
    // Set here and in the scorer together, so that counting strata and scoring work with the same
    // laboratory.
    FLaboratory = laboratory;
    FScorer.SetLaboratory(laboratory);
}

TNormsDialog* TWindowAssessment::NormsDialog() const
{
    // The QPointer turns null by itself when the closed dialog is deleted.
    return FNormsDialog;
}

void TWindowAssessment::ScoreRecorded(const TJournalRun& run)
{
    // Such a run is passed over without a message, whereas Reassess, which the operator asked for,
    // explains why it cannot score. The test also guards the dereference of Settings below.
    if (run.IsDamaged() || !run.Settings)
        return;
    const std::optional<TConfiguration> configuration = ConfigurationOf(*run.Settings);
    // Loaded for each run, so choices saved in the norms dialog apply from the next recorded run
    // on.
    const TNormChoices choices = TNormChoices::Load();
    TScoringRequest request;
    request.Run = run;
    request.Choice = configuration ? choices.For(*configuration) : TNormChoice{};
    // No norms chosen for this configuration means there is nothing to score, which is not a
    // failure.
    if (request.Choice.Kind == TNormChoice::TKind::None)
        return;
    request.PeriodFrom = choices.PeriodFrom;
    request.PeriodTo = choices.PeriodTo;
    request.Strata = choices.Strata;
    Score(request);
}

void TWindowAssessment::Score(const TScoringRequest& request)
{
    TScoringRequest made = request;
    // Taken when the scoring is started and written over whatever the request holds, so callers
    // need not fill it in.
    made.Operator = FSession.Identity().Operator;
    FScorer.Score(made, [this](const TJournalRun& run, const QString& problem) { Scored(run, problem); });
}

void TWindowAssessment::Scored(const TJournalRun& run, const QString& problem)
{
    if (problem.isEmpty()) {
        FJournal->RunScored(run);
        if (FLaboratory)
            FLaboratory->Kept();
        return;
    }
    // The journal is told as well as the operator, since the message box does not stay.
    FJournal->RunNotScored(run, problem);
    Tell(QString("Nie oceniono badania nr %1: %2.\n\nWynik badania jest zapisany w dzienniku; ocenę można powtórzyć "
                 "w oknie badania przyciskiem „Oceń ponownie…”")
             .arg(run.Run)
             .arg(problem));
}

void TWindowAssessment::Reassess(const TJournalRun& shown, QWidget* over)
{
    // As the journal has it now: facts corrected since the window opened score it.
    TJournalRun run = shown;
    try {
        // Only the subject and the facts are refreshed; settings and results stay those of the
        // window. If the journal returns no run for the number, the run is used as it was shown.
        const std::vector<TJournalRun> loaded = FJournal->Journal().Load(std::vector<qint64>{shown.Run});
        if (!loaded.empty()) {
            run.Subject = loaded.front().Subject;
            run.Facts = loaded.front().Facts;
        }
    } catch (const TJournalError& error) {
        Tell(FJournal->Recorder().ReadFailure(error.Reason()));
        return;
    }
    const std::optional<TConfiguration> configuration =
        run.Settings ? ConfigurationOf(*run.Settings) : std::optional<TConfiguration>();
    if (!configuration) {
        Tell("Badania nie można ocenić: nie wiadomo, z jakimi ustawieniami je przeprowadzono (START bez PRZEŚLIJ "
             "PARAMETRY)");
        return;
    }
    std::vector<TStoredNormSet> covering;
    try {
        // The sets keep the journal's order, which TReassessDialog relies on when it preselects
        // the last version of a name.
        for (TStoredNormSet& set : TJournalNorms(FJournal->Journal()).Sets())
            if (Covers(set.Set, *configuration))
                covering.push_back(std::move(set));
    } catch (const TJournalError& error) {
        Tell(FJournal->Recorder().ReadFailure(error.Reason()));
        return;
    }
    TReassessDialog dialog(run, covering, TNormChoices::Load(), over);
    if (dialog.exec() == QDialog::Accepted)
        Score(dialog.Request());
}

// The laboratory's own norms come from the laboratory database when the station
// forwards there, else from the journal: their strata are counted where they come from.
void TWindowAssessment::StratumSizes(const TStrataQuery& query, const TLabStrataEdit::TDone& done)
{
    // Asked on every query, so a change of the forwarding setting counts from the next one. The
    // laboratory group is handed done to answer with, while the journal's branch calls it before
    // returning; a caller has to cope with being called back at once.
    if (FLaboratory && FLaboratory->IsConfigured()) {
        FLaboratory->StratumSizes(query, done);
        return;
    }
    try {
        done(TJournalScorings(FJournal->Journal()).StratumSizes(query), QString());
    } catch (const TJournalError& error) {
        // No sizes together with a reason is how a failed count is reported; a successful one
        // carries an empty reason.
        done(std::nullopt, "dziennik wyników: " + error.Reason());
    }
}

// Does not wait for the operator: a result may be being presented meanwhile.
void TWindowAssessment::Tell(const QString& text)
{
    // The full stop is added here, so the messages composed in this class end without one.
    auto* box = new QMessageBox(QMessageBox::Warning, "Velmora", text + ".", QMessageBox::Ok, FWindow);
    box->setObjectName("AssessmentMessage");
    // open returns at once and no pointer to the box is kept, so it has to delete itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TWindowAssessment::NormyClick()
{
    // One dialog at a time: a click while it is open rereads the sets and brings it to the front,
    // and a click after it was closed builds a new one.
    if (!FNormsDialog) {
        // The callbacks read FLaboratory when they are called, not now, so a laboratory set later
        // is seen by a dialog already open.
        const TNormsContext context{FJournal->Journal(), [this] { return FSession.Identity(); },
                                    [this] { return FLaboratory && FLaboratory->IsConfigured(); },
                                    [this] {
                                        if (FLaboratory)
                                            FLaboratory->Kept();
                                    },
                                    [this](const TStrataQuery& query, const TLabStrataEdit::TDone& done) {
                                        StratumSizes(query, done);
                                    }};
        // If the constructor throws, the assignment never happens: FNormsDialog stays null and the
        // next click tries again.
        try {
            FNormsDialog = new TNormsDialog(context, FWindow);
        } catch (const TJournalError& error) {
            Tell(FJournal->Recorder().ReadFailure(error.Reason()));
            return;
        }
        FNormsDialog->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        FNormsDialog->Reload();
    }
    FNormsDialog->show();
    FNormsDialog->raise();
    FNormsDialog->activateWindow();
}
