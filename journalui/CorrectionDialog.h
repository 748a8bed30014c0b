#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// "Popraw kod badanego…": the new code for the chosen runs and why; both are required,
// and the old code stays in the runs' trail.
class TCorrectionDialog : public QDialog {
public:
    // what: the runs it corrects, as the operator should read it ("badanie nr 3 (K-001)").
    TCorrectionDialog(const QString& what, const QString& currentCode, QWidget* parent);

    QString Code() const;
    QString Reason() const;

    QLineEdit* EditKod;
    QLineEdit* EditPowod;

private:
    void UpdateOk();

    QDialogButtonBox* FButtons;
};
