/*
 * Asks which of a subject's age, sex and group to change in the chosen runs, and why. The
 * constructor reduces the runs' facts to one set, FShared, with a flag for each fact telling
 * whether the runs agree on it, and fills the fields from that. Facts reads the fields as they
 * stand, while Fields compares them with FShared, or looks at what the operator touched, to name
 * the facts that change. The caller needs both: a value in Facts counts when Fields names it.
 * UpdateOk runs after each change and uses Fields to decide whether there is anything to correct.
 */
#include "FactsCorrectionDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FactsInput.h"
#include "HelpSection.h"

namespace {

const QString Differ = "różne";
// The item of "Płeć" that leaves each run's sex as it is.
constexpr int Unchanged = -1;

}  // namespace

TFactsCorrectionDialog::TFactsCorrectionDialog(const QString& what, std::span<const TSubjectFacts> current,
                                               const QStringList& groups, QWidget* parent)
    : QDialog(parent), FGroups(groups)
{
    setObjectName("FactsCorrectionDialog");
    setWindowTitle("Popraw dane badanego");
    SetHelpSection(this, "poprawianie-danych-badanego");

    // The first run is the measure for the rest. Ages 34, 34, 35 leave FAgeShared true, true, then
    // false, and once false it stays so. With no runs the flags stay true and FShared stays empty.
    if (!current.empty())
        FShared = current.front();
    for (const TSubjectFacts& facts : current) {
        FAgeShared = FAgeShared && facts.Age == FShared.Age;
        FSexShared = FSexShared && facts.Sex == FShared.Sex;
        FGroupShared = FGroupShared && facts.Group == FShared.Group;
    }

    auto* runs = new QLabel(what, this);
    runs->setWordWrap(true);
    EditWiek = new QLineEdit(this);
    EditWiek->setObjectName("EditWiek");
    EditWiek->setMaxLength(3);
    EditWiek->setValidator(new TAgeValidator(EditWiek));
    EditWiek->setToolTip(QString("Pełne lata, %1–%2; puste: bez wieku").arg(YoungestAge).arg(OldestAge));
    if (FAgeShared && FShared.Age)
        EditWiek->setText(QString::number(*FShared.Age));
    if (!FAgeShared)
        EditWiek->setPlaceholderText(Differ);

    ComboPlec = new QComboBox(this);
    ComboPlec->setObjectName("ComboPlec");
    // The item is there only when the runs differ, and then it comes first, so index 0 means
    // "różne" in that case and no sex otherwise. Code that reads the choice must therefore go by
    // the item's data, not its index.
    if (!FSexShared)
        ComboPlec->addItem(Differ, Unchanged);
    ComboPlec->addItem(QString(), 0);
    ComboPlec->addItem("K", 1);
    ComboPlec->addItem("M", 2);
    // For runs that are all female, findData(1) gives index 1, "K"; for runs that share having no
    // sex recorded, findData(0) gives the blank item at index 0.
    ComboPlec->setCurrentIndex(FSexShared ? ComboPlec->findData(!FShared.Sex ? 0 : *FShared.Sex == TSex::Female ? 1 : 2)
                                          : 0);

    ComboGrupa = new QComboBox(this);
    ComboGrupa->setObjectName("ComboGrupa");
    MakeGroupField(ComboGrupa);
    ComboGrupa->addItems(groups);
    // Adding items to an empty combo box makes the first one current and shows its text. The field
    // is therefore set after addItems, or it would start with a group the runs may not have.
    ComboGrupa->setEditText(FGroupShared ? QString::fromStdString(FShared.Group) : QString());
    if (!FGroupShared)
        ComboGrupa->lineEdit()->setPlaceholderText(Differ);

    EditPowod = new QLineEdit(this);
    EditPowod->setObjectName("EditPowod");
    EditPowod->setMaxLength(200);
    EditPowod->setPlaceholderText("np. wiek wpisany przy innym badanym");

    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FButtons->button(QDialogButtonBox::Ok)->setText("Popraw");
    FButtons->button(QDialogButtonBox::Cancel)->setText("Anuluj");

    auto* form = new QFormLayout;
    form->addRow("Wiek:", EditWiek);
    form->addRow("Płeć:", ComboPlec);
    form->addRow("Grupa:", ComboGrupa);
    form->addRow("Powód:", EditPowod);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(runs);
    layout->addLayout(form);
    if (!FAgeShared || !FSexShared || !FGroupShared)
        layout->addWidget(new QLabel("„różne”: zaznaczone badania mają różne wartości; pole nieruszone zostawia "
                                     "każdemu badaniu jego wartość.",
                                     this));
    layout->addWidget(new QLabel("Poprzednie dane zostają zapisane w historii poprawek.", this));
    layout->addWidget(FButtons);

    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited comes from the operator's typing and not from setText, so FAgeSet records a
    // deliberate change. Typing an age and deleting it again leaves the flag set: the runs that
    // differed then all lose their age.
    connect(EditWiek, &QLineEdit::textEdited, this, [this] {
        FAgeSet = true;
        UpdateOk();
    });
    const auto groupSet = [this] {
        FGroupSet = true;
        UpdateOk();
    };
    connect(ComboGrupa->lineEdit(), &QLineEdit::textEdited, this, groupSet);
    // Choosing an item that is already in the field changes no text, so currentTextChanged stays
    // silent. activated still comes, which is why groupSet also calls UpdateOk itself.
    connect(ComboGrupa, &QComboBox::activated, this, groupSet);
    connect(EditWiek, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(ComboPlec, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    connect(ComboGrupa, &QComboBox::currentTextChanged, this, [this] { UpdateOk(); });
    connect(EditPowod, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    UpdateOk();
}

TSubjectFacts TFactsCorrectionDialog::Facts() const
{
    TSubjectFacts facts;
    facts.Age = AgeOf(EditWiek->text());
    // Both "różne" (-1) and the blank item (0) leave Sex empty here. Fields is what tells "leave
    // as it is" from "take the sex out".
    const int sex = ComboPlec->currentData().toInt();
    if (sex > 0)
        facts.Sex = sex == 1 ? TSex::Female : TSex::Male;
    facts.Group = GroupAsOffered(ComboGrupa->currentText(), FGroups);
    return facts;
}

std::vector<TCorrection::TField> TFactsCorrectionDialog::Fields() const
{
    const TSubjectFacts facts = Facts();
    std::vector<TCorrection::TField> fields;
    // A shared fact counts as changed by its value: 34 retyped as 35 and back to 34 is no change.
    // Where the runs differ there is no one value to compare with, so the operator's touch
    // decides.
    if (FAgeShared ? facts.Age != FShared.Age : FAgeSet)
        fields.push_back(TCorrection::TField::Age);
    // When the runs differ, a choice of K, M or blank is a change for the set as a whole, even if
    // some of the runs already have that value.
    if (ComboPlec->currentData().toInt() != Unchanged && (!FSexShared || facts.Sex != FShared.Sex))
        fields.push_back(TCorrection::TField::Sex);
    if (FGroupShared ? facts.Group != FShared.Group : FGroupSet)
        fields.push_back(TCorrection::TField::Group);
    return fields;
}

QString TFactsCorrectionDialog::Reason() const
{
    return EditPowod->text().trimmed();
}

void TFactsCorrectionDialog::UpdateOk()
{
    // An unfinished age is Intermediate to the validator, but AgeOf turns it into no age, which
    // Fields would report as a change. hasAcceptableInput keeps such an entry from being accepted
    // as a removal of the age.
    FButtons->button(QDialogButtonBox::Ok)
        ->setEnabled(EditWiek->hasAcceptableInput() && !Fields().empty() && !Reason().isEmpty());
}
