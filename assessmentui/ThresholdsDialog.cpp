/*
 * Edits five validity thresholds and stores them in the station's settings or in the laboratory
 * database, as decided once in the constructor. For the laboratory, the constructor shows the
 * session's values, locks the fields and starts a read whose answer unlocks them; a save is locked
 * and answered in the same way. Show and Thresholds carry values into and out of the fields, and
 * ZapiszClick checks them before either kind of save. The dialog closes itself only after a save
 * that succeeded.
 */
#include "ThresholdsDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "HelpSection.h"
#include "Session.h"
#include "ValiditySettings.h"

namespace {

// Wider than the limits, so that a value outside them is named instead of silently
// held back by the field.
QSpinBox* WholeField(QWidget* parent, const char* name, int most, const QString& suffix)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0, most);
    field->setSuffix(suffix);
    return field;
}

}  // namespace

// Availability is asked once and kept in FOfLaboratory, so the text in Where, the values read and
// the place saved to agree for as long as the dialog lives.
TThresholdsDialog::TThresholdsDialog(TSession& session, const TLaboratoryThresholds& laboratory, QWidget* parent)
    : QDialog(parent), FSession(session), FLaboratory(laboratory), FOfLaboratory(laboratory.Available())
{
    setObjectName("ThresholdsDialog");
    setWindowTitle("Progi wiarygodności");
    SetHelpSection(this, "progi-wiarygodności");

    Where = new QLabel(FOfLaboratory ? QString("Progi pracowni, zapisane w bazie laboratorium: obowiązują na każdej "
                                               "stacji, która wysyła do niej wyniki.")
                                     : QString("Progi tej stacji (stacja nie wysyła wyników do bazy laboratorium)."),
                       this);
    Where->setObjectName("Where");
    Where->setWordWrap(true);
    auto* note = new QLabel("Każde badanie jest oceniane raz, przy zapisie, według progów obowiązujących w tej chwili; "
                            "zmiana progów nie zmienia ocen badań już zapisanych.",
                            this);
    note->setWordWrap(true);

    AnticipationBelow = new QDoubleSpinBox(this);
    AnticipationBelow->setObjectName("AnticipationBelow");
    // Fixes the decimal comma whatever the system's locale, matching the way the tooltip of
    // ButtonDomyslne writes 0,10 s.
    AnticipationBelow->setLocale(QLocale(QLocale::Polish));
    // Two decimals match the hundredths of a second that Thresholds and Show convert to and from.
    AnticipationBelow->setDecimals(2);
    AnticipationBelow->setRange(0, 9.99);
    AnticipationBelow->setSingleStep(0.01);
    AnticipationBelow->setSuffix(" s");
    DoubtfulAnticipations = WholeField(this, "DoubtfulAnticipations", 999, "");
    LapseFactor = WholeField(this, "LapseFactor", 99, " × mediana");
    DoubtfulLapsePercent = WholeField(this, "DoubtfulLapsePercent", 999, " %");
    DoubtfulMissedPercent = WholeField(this, "DoubtfulMissedPercent", 999, " %");

    auto* form = new QFormLayout;
    form->addRow("Antycypacja: odpowiedź szybsza niż", AnticipationBelow);
    form->addRow("Wynik wątpliwy od liczby antycypacji", DoubtfulAnticipations);
    form->addRow("Zahamowanie: odpowiedź dłuższa niż", LapseFactor);
    form->addRow("Wynik wątpliwy od odsetka zahamowań", DoubtfulLapsePercent);
    form->addRow("Wynik wątpliwy od odsetka pominięć", DoubtfulMissedPercent);

    Problems = new QLabel(this);
    Problems->setObjectName("Problems");
    Problems->setWordWrap(true);
    Problems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Problems->hide();

    auto* buttons = new QDialogButtonBox(this);
    ButtonDomyslne = buttons->addButton("Domyślne", QDialogButtonBox::ResetRole);
    ButtonDomyslne->setObjectName("ButtonDomyslne");
    ButtonDomyslne->setToolTip("Wpisuje progi domyślne: 0,10 s, 3 antycypacje, 2 × mediana, 10 %, 20 %");
    ButtonZapisz = buttons->addButton("Zapisz", QDialogButtonBox::AcceptRole);
    ButtonZapisz->setObjectName("ButtonZapisz");
    ButtonAnuluj = buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    ButtonAnuluj->setObjectName("ButtonAnuluj");
    // Only fills the fields; the defaults take effect once they are saved with ButtonZapisz.
    connect(ButtonDomyslne, &QPushButton::clicked, this, [this] { Show(TValidityThresholds{}); });
    connect(ButtonZapisz, &QPushButton::clicked, this, &TThresholdsDialog::ZapiszClick);
    connect(ButtonAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Where);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(Problems);
    layout->addWidget(buttons);

    const TValiditySettings settings = TValiditySettings::Load();
    // The station's own thresholds are at hand in its settings, so the fields are usable at once
    // and no read is started.
    if (!FOfLaboratory) {
        Show(settings.Station);
        return;
    }
    // What the station last read from the laboratory, until the laboratory answers.
    Show(session.Thresholds());
    // Locked until the answer comes, since Show in the callback would overwrite anything typed
    // meanwhile.
    Busy(true);
    Tell("Odczytywanie progów z bazy laboratorium…");
    // The answer may come after the dialog has been closed and deleted. The QPointer is null by
    // then, whereas a captured this would dangle.
    FLaboratory.Read([self = QPointer(this)](const std::optional<TValidityThresholds>& thresholds,
                                             const QString& problem) {
        if (!self)
            return;
        self->Busy(false);
        // After a failed read the fields are unlocked with the session's thresholds still in them,
        // so the operator can go on to edit and save these.
        if (!thresholds) {
            self->Tell(QString("Nie można odczytać progów z bazy laboratorium: %1. Pokazano progi, według których "
                               "stacja ocenia badania teraz.")
                           .arg(problem));
            return;
        }
        self->Show(*thresholds);
        // An empty text hides the label with the reading message.
        self->Tell({});
    });
}

TValidityThresholds TThresholdsDialog::Thresholds() const
{
    TValidityThresholds thresholds;
    // Rounded, not truncated: 0.29 * 100 comes out just under 29 in floating point, and cutting it
    // off would store 28.
    thresholds.AnticipationBelow = qRound(AnticipationBelow->value() * 100);
    thresholds.DoubtfulAnticipations = DoubtfulAnticipations->value();
    thresholds.LapseFactor = LapseFactor->value();
    thresholds.DoubtfulLapsePercent = DoubtfulLapsePercent->value();
    thresholds.DoubtfulMissedPercent = DoubtfulMissedPercent->value();
    return thresholds;
}

void TThresholdsDialog::Show(const TValidityThresholds& thresholds)
{
    // The threshold is held in hundredths of a second, so 10 is shown as 0,10 s.
    AnticipationBelow->setValue(thresholds.AnticipationBelow / 100.0);
    DoubtfulAnticipations->setValue(thresholds.DoubtfulAnticipations);
    LapseFactor->setValue(thresholds.LapseFactor);
    DoubtfulLapsePercent->setValue(thresholds.DoubtfulLapsePercent);
    DoubtfulMissedPercent->setValue(thresholds.DoubtfulMissedPercent);
}

void TThresholdsDialog::Tell(const QString& text)
{
    Problems->setText(text);
    Problems->setVisible(!text.isEmpty());
}

// ButtonAnuluj is left out on purpose of the list below: the operator can still leave while the
// laboratory database has not answered.
void TThresholdsDialog::Busy(bool busy)
{
    // The element type is spelled out because the fields are of different widget classes and a
    // plain braced list would have no common type to deduce.
    for (QWidget* field : std::initializer_list<QWidget*>{AnticipationBelow, DoubtfulAnticipations, LapseFactor,
                                                          DoubtfulLapsePercent, DoubtfulMissedPercent,
                                                          ButtonDomyslne, ButtonZapisz})
        field->setEnabled(!busy);
}

void TThresholdsDialog::ZapiszClick()
{
    const TValidityThresholds thresholds = Thresholds();
    // The problems found are joined into one message, and the dialog stays open with the values as
    // typed so that they can be corrected.
    if (const std::vector<std::string> problems = ThresholdProblems(thresholds); !problems.empty()) {
        QStringList lines;
        for (const std::string& problem : problems)
            lines << QString::fromStdString(problem);
        Tell("Nie zapisano: " + lines.join("; ") + ".");
        return;
    }
    if (!FOfLaboratory) {
        // Loaded afresh, with only the Station part replaced before saving.
        TValiditySettings settings = TValiditySettings::Load();
        settings.Station = thresholds;
        if (!settings.SaveStation()) {
            Tell("Nie zapisano: nie można zapisać pliku ustawień programu.");
            return;
        }
        // Told to the session only after the file was written, so a failed save leaves the session
        // judging by its previous thresholds.
        FSession.SetThresholds(thresholds);
        accept();
        return;
    }
    // Keeps a second save from being started while this one is pending.
    Busy(true);
    Tell("Zapisywanie progów w bazie laboratorium…");
    // Unlike the station's branch, this one does not hand the thresholds to FSession; see the
    // comment on TWindowThresholds for who does. Closing the dialog does not call the save back,
    // it only leaves its result unreported here.
    FLaboratory.Save(thresholds, [self = QPointer(this)](const std::optional<TValidityThresholds>& saved,
                                                         const QString& problem) {
        if (!self)
            return;
        self->Busy(false);
        // On failure the fields are unlocked again with the typed values in them, ready for
        // another try.
        if (!saved) {
            self->Tell(QString("Nie zapisano progów w bazie laboratorium: %1.").arg(problem));
            return;
        }
        self->accept();
    });
}
