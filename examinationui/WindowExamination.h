#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "ExaminationServices.h"

class QAction;
class QWidget;
class TExaminationWindow;
class TSession;
class TWindowJournal;

// The examination sheets in the main window: "Karta badania…" in the menu "Wyniki" (the
// examination of the subject in "Badany:"), in the history's context menu and in the
// run windows; the sources they read (this station's journal, and the laboratory
// database while one is set); conclusions kept in this station's journal, which forwards
// them. One window per examination: showing it again raises it.
class TWindowExamination : public QObject {
public:
    TWindowExamination(TWindowJournal& journal, TSession& session, QWidget* window);

    // The laboratory database, where the build has one: its examinations at every
    // station while its address is set, and who is told of a conclusion kept, so that it
    // is forwarded at once.
    void SetLaboratory(std::function<std::optional<TExaminationSource>()> laboratory, std::function<void()> kept);

    // The sheet of the examination a run belongs to: at the run's station from this
    // station's journal, or, laboratory, at every station from the laboratory database
    // while one is set.
    TExaminationWindow* ShowOfRun(const TJournalRun& run, bool laboratory);
    // The sheet of the subject's examination today at this station, or, when the subject
    // was not examined today, of the last day the subject was; nullptr, the operator
    // told why, when the journal has no run of the subject.
    TExaminationWindow* ShowOfSubject(const QString& code);
    TExaminationWindow* Show(const TExaminationKey& key, const TExaminationSource& source);
    // Closes the sheets before the main window closes; false when one stays open (the
    // operator kept a conclusion typed and not saved).
    bool MayClose();

    QAction* ActionKartaBadania;

private:
    TExaminationSource JournalSource();
    // The laboratory's examination with the conclusions this station keeps of it and has
    // not forwarded yet.
    TExaminationSource WithOwnConclusions(const TExaminationSource& laboratory);
    TConclusion Keep(const TJournalRun& anchor, const QString& text);
    void Tell(const QString& text);
    void KartaBadaniaClick();

    TWindowJournal& FJournal;
    TSession& FSession;
    QWidget* FWindow;
    std::function<std::optional<TExaminationSource>()> FLaboratory;
    std::function<void()> FKept;
    std::map<std::tuple<QString, QString, QDate, QString>, QPointer<TExaminationWindow>> FOpen;
};
