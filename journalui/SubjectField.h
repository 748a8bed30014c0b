#pragma once

#include <QObject>
#include <QString>

#include "SubjectCode.h"

class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

// The subject code "Badany:" on the control page: up to 32 characters, trimmed when
// read. It is kept for the next start in the user's preferences (never in opcje.opt)
// and is disabled while a run is awaited, as the option group it follows is.
class TSubjectField : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxLength = SubjectCodeMaxLength;

    TSubjectField(QWidget* page, QWidget* followEnabled);
    // Saves what was typed last, if that has not been saved yet.
    ~TSubjectField() override;

    QString Code() const;
    // Shows a warning about the code typed under the field, or hides it (text empty). It
    // stays until the code is edited: an operator leaves the field by clicking on, and a
    // tooltip would vanish with that click.
    void Warn(const QString& text);

    QLabel* Label;
    QLineEdit* Edit;
    QLabel* Warning;

signals:
    // The code as Code() reads it, after every edit.
    void CodeChanged(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Save();

    QWidget* FFollowed;
    QTimer* FSaving;
};
