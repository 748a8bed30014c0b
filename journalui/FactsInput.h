#pragma once

#include <QString>
#include <QStringList>
#include <QValidator>
#include <optional>
#include <string>

// How the subject's facts are typed, wherever they are: the control page and the
// correction of runs.

// Whole years: digits only, never above OldestAge; below YoungestAge only while they may
// still be the start of an age ("3" of "34"), which is Intermediate.
class TAgeValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

class QComboBox;

// Makes combo the field of a group: any text of a group's length and characters, the
// groups that contain what is typed listed under it, what is typed kept as typed until
// one of them is chosen.
void MakeGroupField(QComboBox* combo);

// The age typed, when it is one to record.
std::optional<int> AgeOf(const QString& text);

// The group typed, cleaned; in the spelling of the offered group it folds to, if any,
// so that a group is kept under one spelling.
std::string GroupAsOffered(const QString& typed, const QStringList& offered);
