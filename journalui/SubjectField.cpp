/*
 * Holds the line editor for the subject code on the control page, restores its text from the
 * preferences and reports it cleaned after each change. An edit takes two paths: CodeChanged goes
 * out at once, while writing to the preferences waits for a timer that further typing restarts.
 * Whether the field is enabled is copied from a followed widget, first at construction and then on
 * its EnabledChange events.
 */
#include "SubjectField.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTimer>

#include "Application.h"
#include "Preferences.h"
#include "SubjectCode.h"

namespace {

const QString SubjectKey = "Badany";

// In the free area of the control page below the command buttons, aligned with them.
constexpr QRect LabelGeometry(8, 233, 153, 14);
constexpr QRect EditGeometry(8, 248, 153, 21);
constexpr QRect WarningGeometry(8, 274, 580, 28);

// Typing is saved once it pauses: the preferences file is rewritten whole each time.
constexpr int SaveAfterMs = 500;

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
    // What CleanSubjectCode would take out is refused as it is typed or pasted.
    Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(SubjectCodeTypedPattern), Edit));
    Label->setBuddy(Edit);

    Warning = new QLabel(page);
    Warning->setObjectName("LabelBadanyUwaga");
    Warning->setGeometry(WarningGeometry);
    Warning->setFont(TApplication::WindowFont());
    Warning->setWordWrap(true);
    Warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Warning->hide();

    // Set before textChanged is connected, so restoring the kept code neither starts the timer nor
    // emits CodeChanged; the owner has to read Code() once itself.
    Edit->setText(CleanSubjectCode(QSettings(PreferencesPath(), QSettings::IniFormat).value(SubjectKey).toString()));
    FSaving = new QTimer(this);
    FSaving->setSingleShot(true);
    FSaving->setInterval(SaveAfterMs);
    connect(FSaving, &QTimer::timeout, this, &TSubjectField::Save);
    connect(Edit, &QLineEdit::textChanged, this, [this] {
        FSaving->start();
        Warn({});
        emit CodeChanged(Code());
    });

    Edit->setEnabled(FFollowed->isEnabled());
    FFollowed->installEventFilter(this);
}

TSubjectField::~TSubjectField()
{
    if (FSaving->isActive())
        Save();
}

void TSubjectField::Save()
{
    FSaving->stop();
    // The text goes in as it stands in the editor; cleaning is done on reading, in the constructor
    // and in Code().
    QSettings(PreferencesPath(), QSettings::IniFormat).setValue(SubjectKey, Edit->text());
}

void TSubjectField::Warn(const QString& text)
{
    Warning->setText(text);
    Warning->setVisible(!text.isEmpty());
}

QString TSubjectField::Code() const
{
    return CleanSubjectCode(Edit->text());
}

bool TSubjectField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FFollowed && event->type() == QEvent::EnabledChange)
        Edit->setEnabled(FFollowed->isEnabled());
    // False lets the followed widget handle the event itself: the filter only watches.
    return false;
}
