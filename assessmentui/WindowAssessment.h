#pragma once

#include <QObject>
#include <QPointer>

#include "LabStrataEdit.h"
#include "RunScorer.h"

class QAction;
class QWidget;
class TNormsDialog;
class TSession;
class TWindowJournal;

// Norms and scores in the main window: "Normy…" in the menu "Wyniki", every run scored
// against the station's norms for its configuration once the journal has recorded it
// (after it is presented, never holding up its recording), and "Oceń ponownie…" of the
// run windows. A scoring that fails is told to the operator; the run stays recorded.
class TWindowAssessment : public QObject {
public:
    TWindowAssessment(QWidget* window, TSession& session, TWindowJournal* journal);

    // The laboratory database, where the build has one: its own norms come from there
    // when the station is set to forward, and it is told of new sets and scorings.
    void SetLaboratory(TLaboratoryGroup* laboratory);
    // The dialog, once opened and while it is.
    TNormsDialog* NormsDialog() const;
    // Scores the run against the norms asked for; what follows is the scoring of a
    // recorded run's.
    void Score(const TScoringRequest& request);

    QAction* ActionNormy;

private:
    void ScoreRecorded(const TJournalRun& run);
    void Reassess(const TJournalRun& shown, QWidget* over);
    void Scored(const TJournalRun& run, const QString& problem);
    void StratumSizes(const TStrataQuery& query, const TLabStrataEdit::TDone& done);
    void Tell(const QString& text);
    void NormyClick();

    QWidget* FWindow;
    TSession& FSession;
    TWindowJournal* FJournal;
    TRunScorer FScorer;
    TLaboratoryGroup* FLaboratory = nullptr;
    QPointer<TNormsDialog> FNormsDialog;
};
