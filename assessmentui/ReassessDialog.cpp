/*
 * Lists the norms a run can be scored against and turns the selected row into a scoring request.
 * Row 0 is the laboratory's own norms and row n is FSets[n - 1], so the combo box and FSets have
 * to keep the same order. The station's choice only decides which row and period are shown first;
 * Request reads what the widgets hold when it is called.
 */
#include "ReassessDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "HelpSection.h"
#include "PeriodEdit.h"
#include "RunIdentity.h"
#include "SubjectFactsText.h"

TReassessDialog::TReassessDialog(const TJournalRun& run, const std::vector<TStoredNormSet>& sets,
                                 const TNormChoices& choices, QWidget* parent)
    : QDialog(parent), FRun(run), FSets(sets), FStrata(choices.Strata)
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
    // Searched from the back, so the last set with the chosen name wins. With A version 1, A
    // version 2 and B, and A chosen, the loop stops at 1 and selects row 2. This finds the newest
    // version only if the caller lists versions in ascending order. Without a match, row 0 stays
    // selected.
    for (int at = int(FSets.size()) - 1; at >= 0; --at)
        if (chosen.Kind == TNormChoice::TKind::Set && FSets[std::size_t(at)].Name() == chosen.Set) {
            Norms->setCurrentIndex(at + 1);
            break;
        }

    Period = new TPeriodEdit(choices.PeriodFrom, choices.PeriodTo, this);
    // Called once by hand below, because the row was selected before the signal was connected.
    const auto followNorms = [this] { Period->setEnabled(Norms->currentIndex() == 0); };
    connect(Norms, &QComboBox::currentIndexChanged, this, followNorms);
    followNorms();

    const QString facts = FactsText(run.Facts);
    // Both texts go into one arg call, so a percent sign in the facts is not taken for a
    // placeholder.
    Facts = new QLabel(QString("Wiek, płeć i grupa badanego: %1. Normy pracowni: %2.")
                           .arg(facts.isEmpty() ? QString("nie podano") : facts,
                                QString::fromStdString(LabStrataText(FStrata))),
                       this);
    Facts->setObjectName("Facts");
    Facts->setWordWrap(true);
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
    form->addRow("Normy pracowni z badań:", Period);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(identity);
    layout->addWidget(Facts);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

TScoringRequest TReassessDialog::Request() const
{
    TScoringRequest request;
    request.Run = FRun;
    const int at = Norms->currentIndex();
    // Covers -1 (nothing selected) as well as row 0, which keeps the index at - 1 below from going
    // negative.
    if (at <= 0) {
        request.Choice = {TNormChoice::TKind::Laboratory, {}};
        request.PeriodFrom = Period->From();
        request.PeriodTo = Period->To();
        request.Strata = FStrata;
        return request;
    }
    const TStoredNormSet& set = FSets[std::size_t(at - 1)];
    request.Choice = {TNormChoice::TKind::Set, set.Name()};
    // Versions of a set share its name, so the version has to be passed to score against exactly
    // the row selected.
    request.Version = set.Set.Version;
    return request;
}
