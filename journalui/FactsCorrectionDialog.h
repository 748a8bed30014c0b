#pragma once

#include <QDialog>
#include <QStringList>
#include <span>
#include <vector>

#include "Correction.h"
#include "SubjectFacts.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

// "Popraw dane badanego…": the age, sex and group for the chosen runs, and why. A fact
// all the runs share starts as they have it; one they differ in starts as "różne" and
// stays as each run has it unless the operator sets it. A reason is required, and what
// the runs had stays in their trail.
class TFactsCorrectionDialog : public QDialog {
public:
    // what: the runs it corrects, as the operator should read it; current: their facts;
    // groups: those offered, whose spelling a group typed takes.
    TFactsCorrectionDialog(const QString& what, std::span<const TSubjectFacts> current, const QStringList& groups,
                           QWidget* parent);

    // The facts given, and those of them that change the runs.
    TSubjectFacts Facts() const;
    std::vector<TCorrection::TField> Fields() const;
    QString Reason() const;

    QLineEdit* EditWiek;
    QComboBox* ComboPlec;
    QComboBox* ComboGrupa;
    QLineEdit* EditPowod;

private:
    void UpdateOk();

    QStringList FGroups;
    // The facts the runs share, and which they share.
    TSubjectFacts FShared;
    bool FAgeShared = true;
    bool FSexShared = true;
    bool FGroupShared = true;
    // A fact the runs differ in is changed once the operator sets it.
    bool FAgeSet = false;
    bool FGroupSet = false;
    QDialogButtonBox* FButtons;
};
