#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The subject code "Badany:" on the control page: up to 32 characters, trimmed when
// read. It is kept for the next start in the user's preferences (never in opcje.opt)
// and is disabled while a run is awaited, as the option group it follows is.
class TSubjectField : public QObject {
public:
    static constexpr int MaxLength = 32;

    TSubjectField(QWidget* page, QWidget* followEnabled);

    // A QSettings file in the user's configuration folder.
    static QString PreferencesPath();

    QString Code() const;

    QLabel* Label;
    QLineEdit* Edit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FFollowed;
};
