#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <optional>

#include "KnownFacts.h"
#include "SubjectFacts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

// Who is examined, beside "Badany:" on the control page: "Wiek:" (whole years,
// YoungestAge-OldestAge), "Płeć:" (K or M) and "Grupa:" (at most GroupMaxLength
// characters, the groups in use offered, and a group typed that folds to one of them
// taken in its spelling, so that one group is not kept under several). Each may stay
// empty. Like the code, they are kept for the next start in the preferences, disabled
// while a run is awaited and next after it in the tab order. Below, the facts a store
// last recorded of the subject typed, with "Przyjmij": they are never filled in
// unasked, a subject's age of last year being wrong today and a namesake's wrong always.
class TSubjectFactsFields : public QObject {
    Q_OBJECT

public:
    // after: the field the tab order comes from; the fields are enabled as followEnabled.
    TSubjectFactsFields(QWidget* page, QWidget* after, QWidget* followEnabled);
    // Saves what was typed last, if that has not been saved yet.
    ~TSubjectFactsFields() override;

    // What the fields hold: an age outside YoungestAge-OldestAge (one still being typed)
    // is none, and AgeWarning says so.
    TSubjectFacts Facts() const;
    void SetFacts(const TSubjectFacts& facts);
    // The groups offered, each in the spelling it is kept in.
    void SetGroups(const QStringList& groups);
    QStringList Groups() const { return FGroups; }
    // Offers a subject's last facts on today, the age grown by the whole years since;
    // nothing withdraws the offer.
    void Offer(const std::optional<TLastFacts>& last, const QDate& today);
    // The facts "Przyjmij" would fill in; nothing while none are offered.
    const std::optional<TSubjectFacts>& Offered() const { return FOffered; }

    QLabel* LabelWiek;
    QLineEdit* EditWiek;
    QLabel* LabelPlec;
    QComboBox* ComboPlec;
    QLabel* LabelGrupa;
    QComboBox* ComboGrupa;
    // "Ostatnio 12.03.2025: 34 lata, M, kierowcy zawodowi", and its "Przyjmij".
    QLabel* Recall;
    QPushButton* ButtonPrzyjmij;
    // Shown while the age typed cannot be recorded.
    QLabel* AgeWarning;

signals:
    // What Facts() reads, after every change.
    void FactsChanged(const TSubjectFacts& facts);
    // The operator comes to "Grupa:": the groups offered may be read again.
    void GroupsWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed();
    void ShowOffer();
    void Save();
    void Load();

    QWidget* FFollowed;
    QTimer* FSaving;
    QStringList FGroups;
    std::optional<TSubjectFacts> FOffered;
};
