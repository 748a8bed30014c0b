#include "SubjectField.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSettings>

#include "Application.h"
#include "Preferences.h"

namespace {

const QString SubjectKey = "Badany";

// In the free area of the control page below the command buttons, aligned with them.
constexpr QRect LabelGeometry(8, 233, 153, 14);
constexpr QRect EditGeometry(8, 248, 153, 21);

}  // namespace

TSubjectField::TSubjectField(QWidget* page, QWidget* followEnabled) : QObject(page), FFollowed(followEnabled)
{
    Label = new QLabel("Badany:", page);
    Label->setObjectName("LabelBadany");
    Label->setGeometry(LabelGeometry);
    Label->setFont(TApplication::WindowFont());

    Edit = new QLineEdit(page);
    Edit->setObjectName("EditBadany");
    Edit->setGeometry(EditGeometry);
    Edit->setFont(TApplication::WindowFont());
    Edit->setMaxLength(MaxLength);
    Edit->setToolTip("Kod badanego, zapisywany z każdym wynikiem (do 32 znaków)");
    // Control characters would break the lines of an export.
    Edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[^\\x00-\\x1F\\x7F]*"), Edit));
    Label->setBuddy(Edit);

    Edit->setText(QSettings(PreferencesPath(), QSettings::IniFormat).value(SubjectKey).toString().left(MaxLength));
    connect(Edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        QSettings(PreferencesPath(), QSettings::IniFormat).setValue(SubjectKey, text);
        emit CodeChanged(Code());
    });

    Edit->setEnabled(FFollowed->isEnabled());
    FFollowed->installEventFilter(this);
}

QString TSubjectField::Code() const
{
    return Edit->text().trimmed();
}

bool TSubjectField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FFollowed && event->type() == QEvent::EnabledChange)
        Edit->setEnabled(FFollowed->isEnabled());
    return false;
}
