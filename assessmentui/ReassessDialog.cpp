#include "ReassessDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "HelpSection.h"
#include "RunIdentity.h"

namespace {

QDateEdit* DateEdit(QWidget* parent, const char* name, const QDate& date)
{
    auto* edit = new QDateEdit(date.isValid() ? date : QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("d.MM.yyyy");
    return edit;
}

}  // namespace

TReassessDialog::TReassessDialog(const TJournalRun& run, const std::vector<TStoredNormSet>& sets,
                                 const TNormChoices& choices, QWidget* parent)
    : QDialog(parent), FRun(run), FSets(sets)
{
    setObjectName("ReassessDialog");
    setWindowTitle("Oceń ponownie");
    SetHelpSection(this, "ocena-badania");

    Norms = new QComboBox(this);
    Norms->setObjectName("Norms");
    Norms->addItem("normy pracowni");
    for (const TStoredNormSet& set : FSets)
        Norms->addItem(QString("%1, wersja %2").arg(set.Name()).arg(set.Set.Version));
    // The station's choice, its newest version, first offered.
    const std::optional<TConfiguration> configuration =
        run.Settings ? ConfigurationOf(*run.Settings) : std::optional<TConfiguration>();
    const TNormChoice chosen = configuration ? choices.For(*configuration) : TNormChoice{};
    for (int at = int(FSets.size()) - 1; at >= 0; --at)
        if (chosen.Kind == TNormChoice::TKind::Set && FSets[std::size_t(at)].Name() == chosen.Set) {
            Norms->setCurrentIndex(at + 1);
            break;
        }

    PeriodFromOn = new QCheckBox("od", this);
    PeriodFromOn->setObjectName("PeriodFromOn");
    PeriodToOn = new QCheckBox("do", this);
    PeriodToOn->setObjectName("PeriodToOn");
    PeriodFrom = DateEdit(this, "PeriodFrom", choices.PeriodFrom);
    PeriodTo = DateEdit(this, "PeriodTo", choices.PeriodTo);
    PeriodFromOn->setChecked(choices.PeriodFrom.isValid());
    PeriodToOn->setChecked(choices.PeriodTo.isValid());
    auto* period = new QHBoxLayout;
    period->addWidget(PeriodFromOn);
    period->addWidget(PeriodFrom);
    period->addWidget(PeriodToOn);
    period->addWidget(PeriodTo);
    period->addStretch(1);
    const auto followNorms = [this] {
        const bool laboratory = Norms->currentIndex() == 0;
        for (QWidget* control : {static_cast<QWidget*>(PeriodFromOn), static_cast<QWidget*>(PeriodToOn)})
            control->setEnabled(laboratory);
        PeriodFrom->setEnabled(laboratory && PeriodFromOn->isChecked());
        PeriodTo->setEnabled(laboratory && PeriodToOn->isChecked());
    };
    connect(Norms, &QComboBox::currentIndexChanged, this, followNorms);
    connect(PeriodFromOn, &QCheckBox::toggled, this, followNorms);
    connect(PeriodToOn, &QCheckBox::toggled, this, followNorms);
    followNorms();

    auto* identity = new QLabel(RunIdentity(run), this);
    identity->setWordWrap(true);
    auto* note = new QLabel("Wcześniejsze oceny badania zostają zapisane; okno badania pokazuje najnowszą.", this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* score = buttons->addButton("Oceń", QDialogButtonBox::AcceptRole);
    score->setObjectName("ButtonOcen");
    QPushButton* cancel = buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    cancel->setObjectName("ButtonAnuluj");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow("Normy:", Norms);
    form->addRow("Normy pracowni z badań:", period);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(identity);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

TScoringRequest TReassessDialog::Request() const
{
    TScoringRequest request;
    request.Run = FRun;
    const int at = Norms->currentIndex();
    if (at <= 0) {
        request.Choice = {TNormChoice::TKind::Laboratory, {}};
        if (PeriodFromOn->isChecked())
            request.PeriodFrom = PeriodFrom->date();
        if (PeriodToOn->isChecked())
            request.PeriodTo = PeriodTo->date();
        return request;
    }
    const TStoredNormSet& set = FSets[std::size_t(at - 1)];
    request.Choice = {TNormChoice::TKind::Set, set.Name()};
    request.Version = set.Set.Version;
    return request;
}
