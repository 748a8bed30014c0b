/*
 * Runs the fields for a subject's age, sex and group: fills them from the preferences, saves them
 * after a pause in typing and tells listeners of changes. Edits in the fields meet in Changed,
 * which restarts the save timer, updates the age warning and the offer, and emits FactsChanged.
 * Offer holds the facts of an earlier run, brought up to today's age, until the operator takes
 * them with a button. An event filter handles what signals don't cover: focus, single-key choice
 * of sex, and following another widget's enabled state.
 */
#include "SubjectFactsFields.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "Application.h"
#include "FactsInput.h"
#include "HelpSection.h"
#include "Preferences.h"
#include "SubjectFactsText.h"

namespace {

const QString AgeKey = "Wiek";
const QString SexKey = "Plec";
const QString GroupPreferenceKey = "Grupa";

// Beside "Badany:" (8, 233 and 8, 248), below the group "Wyniki", in its left edge.
constexpr QRect AgeLabelGeometry(168, 233, 44, 14);
// The three fields stand 8 pixels apart: 168 + 44 + 8 = 220, and 220 + 44 + 8 = 272. Moving one
// means moving its label and its neighbours.
constexpr QRect AgeGeometry(168, 248, 44, 21);
constexpr QRect SexLabelGeometry(220, 233, 44, 14);
constexpr QRect SexGeometry(220, 248, 44, 21);
constexpr QRect GroupLabelGeometry(272, 233, 200, 14);
constexpr QRect GroupGeometry(272, 248, 200, 21);
// Below the line of the code's warning (8, 274, 580, 28).
constexpr QRect RecallGeometry(8, 306, 480, 28);
constexpr QRect AcceptGeometry(496, 305, 81, 23);
// Starts 4 pixels under the recall line, which ends at 306 + 28 = 334.
constexpr QRect AgeWarningGeometry(8, 338, 580, 14);

// Typing is saved once it pauses: the preferences file is rewritten whole each time.
constexpr int SaveAfterMs = 500;

template <class T>
T* Placed(T* widget, const char* name, QRect geometry)
{
    // Geometry is relative to the parent, so the widget must already have been created on the
    // page.
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    widget->setFont(TApplication::WindowFont());
    SetHelpSection(widget, "dane-badanego");
    return widget;
}

}  // namespace

TSubjectFactsFields::TSubjectFactsFields(QWidget* page, QWidget* after, QWidget* followEnabled)
    : QObject(page), FFollowed(followEnabled)
{
    LabelWiek = Placed(new QLabel("Wiek:", page), "LabelWiek", AgeLabelGeometry);
    EditWiek = Placed(new QLineEdit(page), "EditWiek", AgeGeometry);
    EditWiek->setMaxLength(3);
    EditWiek->setValidator(new TAgeValidator(EditWiek));
    EditWiek->setToolTip(QString("Wiek badanego w pełnych latach (%1–%2); może zostać pusty").arg(YoungestAge).arg(OldestAge));
    LabelWiek->setBuddy(EditWiek);

    LabelPlec = Placed(new QLabel("Płeć:", page), "LabelPlec", SexLabelGeometry);
    ComboPlec = Placed(new QComboBox(page), "ComboPlec", SexGeometry);
    // The order of the items is relied on elsewhere: 0 is empty, 1 is K and 2 is M in Load,
    // SetFacts and the key handling.
    ComboPlec->addItem(QString());
    ComboPlec->addItem("K");
    ComboPlec->addItem("M");
    ComboPlec->setToolTip("K – kobieta, M – mężczyzna; puste, gdy nie podano (Delete czyści)");
    LabelPlec->setBuddy(ComboPlec);

    LabelGrupa = Placed(new QLabel("Grupa:", page), "LabelGrupa", GroupLabelGeometry);
    ComboGrupa = Placed(new QComboBox(page), "ComboGrupa", GroupGeometry);
    MakeGroupField(ComboGrupa);
    ComboGrupa->setToolTip(QString("Grupa badanych, np. kierowcy zawodowi (do %1 znaków); lista podaje grupy "
                                   "norm i wcześniejszych badań")
                               .arg(GroupMaxLength));
    LabelGrupa->setBuddy(ComboGrupa);

    Recall = Placed(new QLabel(page), "LabelOstatnio", RecallGeometry);
    Recall->setWordWrap(true);
    Recall->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Recall->hide();
    ButtonPrzyjmij = Placed(new QPushButton("Przyjmij", page), "ButtonPrzyjmij", AcceptGeometry);
    ButtonPrzyjmij->setToolTip("Wpisuje te dane w pola Wiek, Płeć i Grupa");
    ButtonPrzyjmij->hide();
    AgeWarning = Placed(new QLabel(page), "LabelWiekUwaga", AgeWarningGeometry);
    AgeWarning->hide();

    QWidget::setTabOrder(after, EditWiek);
    QWidget::setTabOrder(EditWiek, ComboPlec);
    QWidget::setTabOrder(ComboPlec, ComboGrupa);
    QWidget::setTabOrder(ComboGrupa, ButtonPrzyjmij);

    // Filled before the signals are connected, so stored values cause neither a save nor
    // FactsChanged. Changed also uses FSaving, which doesn't exist until the next line.
    Load();
    FSaving = new QTimer(this);
    FSaving->setSingleShot(true);
    FSaving->setInterval(SaveAfterMs);
    connect(FSaving, &QTimer::timeout, this, &TSubjectFactsFields::Save);
    connect(EditWiek, &QLineEdit::textChanged, this, &TSubjectFactsFields::Changed);
    connect(ComboPlec, &QComboBox::currentIndexChanged, this, &TSubjectFactsFields::Changed);
    connect(ComboGrupa, &QComboBox::currentTextChanged, this, &TSubjectFactsFields::Changed);
    connect(ButtonPrzyjmij, &QPushButton::clicked, this, [this] {
        if (FOffered)
            SetFacts(*FOffered);
        // The keyboard goes on where the operator would type next.
        EditWiek->setFocus();
    });

    EditWiek->installEventFilter(this);
    ComboPlec->installEventFilter(this);
    ComboGrupa->installEventFilter(this);
    FFollowed->installEventFilter(this);
    // The filter reports only later changes of FFollowed, so its present state is copied once
    // here.
    for (QWidget* field : {static_cast<QWidget*>(EditWiek), static_cast<QWidget*>(ComboPlec),
                           static_cast<QWidget*>(ComboGrupa), static_cast<QWidget*>(ButtonPrzyjmij)})
        field->setEnabled(FFollowed->isEnabled());
}

// Typing within the last half second has not been written yet. Save reads the fields, so they must
// still exist at this point.
TSubjectFactsFields::~TSubjectFactsFields()
{
    if (FSaving->isActive())
        Save();
}

void TSubjectFactsFields::Load()
{
    const QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    // Stored text goes through the same checks as typed text: an age or a sex that isn't
    // recognised leaves its field empty.
    const std::optional<int> age = AgeOf(preferences.value(AgeKey).toString());
    EditWiek->setText(age ? QString::number(*age) : QString());
    const std::optional<TSex> sex = SexFromLetter(preferences.value(SexKey).toString().toStdString());
    ComboPlec->setCurrentIndex(sex ? (*sex == TSex::Female ? 1 : 2) : 0);
    ComboGrupa->setEditText(QString::fromStdString(CleanGroup(preferences.value(GroupPreferenceKey).toString().toStdString())));
}

void TSubjectFactsFields::Save()
{
    // When called before the timer has run out, this cancels the pending save.
    FSaving->stop();
    const TSubjectFacts facts = Facts();
    QSettings preferences(PreferencesPath(), QSettings::IniFormat);
    // A missing age is written as an empty text, which replaces the old value; otherwise a cleared
    // field would come back filled at the next start.
    preferences.setValue(AgeKey, facts.Age ? QString::number(*facts.Age) : QString());
    preferences.setValue(SexKey, SexText(facts.Sex));
    preferences.setValue(GroupPreferenceKey, QString::fromStdString(facts.Group));
}

// Reads the facts from the widgets at each call, so there is no second copy to keep in step. Text
// that AgeOf rejects counts as no age, and the group is matched against the groups on offer.
TSubjectFacts TSubjectFactsFields::Facts() const
{
    TSubjectFacts facts;
    facts.Age = AgeOf(EditWiek->text());
    facts.Sex = SexFromLetter(ComboPlec->currentText().toStdString());
    facts.Group = GroupAsOffered(ComboGrupa->currentText(), FGroups);
    return facts;
}

// Each field that really changes calls Changed by itself. Listeners may therefore get the new age
// with the old sex and group first; the last signal carries them all.
void TSubjectFactsFields::SetFacts(const TSubjectFacts& facts)
{
    EditWiek->setText(facts.Age ? QString::number(*facts.Age) : QString());
    ComboPlec->setCurrentIndex(facts.Sex ? (*facts.Sex == TSex::Female ? 1 : 2) : 0);
    ComboGrupa->setEditText(QString::fromStdString(facts.Group));
}

void TSubjectFactsFields::SetGroups(const QStringList& groups)
{
    // An unchanged list is left alone, so asking again whenever the field gets focus disturbs
    // nothing.
    if (groups == FGroups)
        return;
    FGroups = groups;
    const QString typed = ComboGrupa->currentText();
    {
        // Clearing the list also empties the text. With signals blocked, listeners don't see that
        // empty group, and the typed text is back before they hear again.
        const QSignalBlocker quiet(ComboGrupa);
        ComboGrupa->clear();
        ComboGrupa->addItems(groups);
        ComboGrupa->setEditText(typed);
    }
    // A group typed may now be one offered, in another spelling.
    Changed();
}

void TSubjectFactsFields::Offer(const std::optional<TLastFacts>& last, const QDate& today)
{
    // Dropped first, so that a subject without earlier facts isn't offered those of the one
    // before.
    FOffered.reset();
    if (last && !last->Facts.IsEmpty()) {
        const QDate then = last->RecordedAt.toLocalTime().date();
        TSubjectFacts offered = last->Facts;
        if (offered.Age) {
            // The recorded age is moved on from the day of that run to today. If the result is out
            // of range, the offer goes without an age.
            const int now = AgeOn(*offered.Age, then, today);
            offered.Age = IsValidAge(now) ? std::optional<int>(now) : std::nullopt;
        }
        FOffered = offered;
        // The text gives the facts as they were recorded; today's age is added only if it differs,
        // because that is what the button will enter.
        QString text = QString("Ostatnio %1: %2").arg(then.toString("dd.MM.yyyy"), FactsText(last->Facts));
        if (offered.Age != last->Facts.Age)
            text += QString("; wiek dziś: %1").arg(AgeText(offered.Age));
        Recall->setText(text);
    }
    ShowOffer();
}

void TSubjectFactsFields::ShowOffer()
{
    Recall->setVisible(FOffered.has_value());
    // Nothing to take when the fields hold it already.
    ButtonPrzyjmij->setVisible(FOffered && *FOffered != Facts());
}

void TSubjectFactsFields::Changed()
{
    // Starting a running timer begins the wait anew: changes at 0 and 300 ms are saved once, at
    // 800 ms.
    FSaving->start();
    const bool unrecorded = !EditWiek->text().isEmpty() && !AgeOf(EditWiek->text());
    // The text is set even while the warning stays hidden, so the event filter only has to show it
    // when the field loses focus.
    AgeWarning->setText(QString("Wiek „%1” nie zostanie zapisany: podaj pełne lata od %2 do %3 albo zostaw pole puste.")
                            .arg(EditWiek->text())
                            .arg(YoungestAge)
                            .arg(OldestAge));
    // Not while the age is being typed: "3" is the start of "34".
    AgeWarning->setVisible(unrecorded && !EditWiek->hasFocus());
    ShowOffer();
    emit FactsChanged(Facts());
}

bool TSubjectFactsFields::eventFilter(QObject* watched, QEvent* event)
{
    // The event comes after the state has changed, so isEnabled() already gives the new one.
    if (watched == FFollowed && event->type() == QEvent::EnabledChange) {
        for (QWidget* field : {static_cast<QWidget*>(EditWiek), static_cast<QWidget*>(ComboPlec),
                               static_cast<QWidget*>(ComboGrupa), static_cast<QWidget*>(ButtonPrzyjmij)})
            field->setEnabled(FFollowed->isEnabled());
    } else if (watched == EditWiek && (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn)) {
        // Decided by the event's type: leaving the field shows the warning if its text can't be
        // recorded, and coming back hides it.
        AgeWarning->setVisible(event->type() == QEvent::FocusOut && !EditWiek->text().isEmpty() &&
                               !AgeOf(EditWiek->text()));
    } else if (watched == ComboGrupa && event->type() == QEvent::FocusIn) {
        // Asks for the groups only when the field is entered; a listener can answer with
        // SetGroups.
        emit GroupsWanted();
    } else if (watched == ComboPlec && event->type() == QEvent::KeyPress) {
        // K and M at once, whatever was typed a moment before (a list's search would
        // take "mk" for one word); Delete empties.
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        const int item = key == Qt::Key_K                                 ? 1
                         : key == Qt::Key_M                               ? 2
                         : key == Qt::Key_Delete || key == Qt::Key_Backspace ? 0
                                                                          : -1;
        // Shift is let through, so "k" and "K" act alike, while Ctrl+K goes on to whatever else
        // handles it. Returning true keeps a handled key from the list's own search.
        if (item >= 0 && (press->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
            ComboPlec->setCurrentIndex(item);
            return true;
        }
    }
    return false;
}
