/*
 * Lets the laboratory choose how its own norms are split and shows how many subjects each stratum
 * would hold. The constructor fills the controls from the given strata, and Strata reads them
 * back, so the widgets themselves hold the choice. Count sends that choice with a configuration
 * and a period to the FCount callback, whose answer reaches ShowSizes and fills the table and the
 * note. No count starts from inside the widget: its owner knows the period and connects the button
 * and the configuration list to Count.
 */
#include "LabStrataEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "NormChoices.h"

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// A stratum with no split at all (IsAny) would have no facts to name, so it reads as all subjects.
// Subjects with missing facts or an age outside the bands still get a row, marked as not assessed,
// so that the table accounts for them.
QString StratumShown(const TStratumSize& size)
{
    switch (size.Fit) {
    case TStratumFit::Covers:
        return size.Stratum.IsAny() ? QString("wszyscy badani") : Text(StratumText(size.Stratum));
    case TStratumFit::Unknown: return "nieoceniani: " + Text(MissingFactsText(size.Missing));
    case TStratumFit::Outside: return "nieoceniani: wiek poza przedziałami";
    }
    return {};
}

// setTextAlignment replaces the whole alignment, so the vertical part is added back here for each
// caller. The table takes ownership of the item once it is set.
QTableWidgetItem* Item(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

TLabStrataEdit::TLabStrataEdit(const TLabStrata& strata, TCount count, QWidget* parent)
    : QWidget(parent), FCount(std::move(count))
{
    ByAge = new QCheckBox("wieku, w przedziałach:", this);
    ByAge->setObjectName("ByAge");
    ByAge->setChecked(strata.ByAge);
    Bands = new QLineEdit(QString::fromStdString(AgeBandsText(strata.Bands)), this);
    Bands->setObjectName("Bands");
    Bands->setToolTip("Przedziały wieku w latach, rosnąco, oddzielone przecinkami; ostatni otwarty jako 65+");
    BySex = new QCheckBox("płci", this);
    BySex->setObjectName("BySex");
    BySex->setChecked(strata.BySex);
    ByGroup = new QCheckBox("grupy", this);
    ByGroup->setObjectName("ByGroup");
    ByGroup->setChecked(strata.ByGroup);
    // The box was ticked before the connection was made and toggled reports only later changes, so
    // followAge is also called once by hand to give the field its first state.
    const auto followAge = [this] { Bands->setEnabled(ByAge->isChecked()); };
    connect(ByAge, &QCheckBox::toggled, this, followAge);
    followAge();

    Configuration = new QComboBox(this);
    // Count finds the configuration by its position in this list, so the entries must stay in the
    // order of AllConfigurations, unsorted and with nothing put before them.
    Configuration->setObjectName("SizesConfiguration");
    for (const TConfiguration& configuration : AllConfigurations())
        Configuration->addItem(Text(ConfigurationText(configuration)), ConfigurationKey(configuration));
    ButtonPolicz = new QPushButton("Policz", this);
    ButtonPolicz->setObjectName("ButtonPolicz");
    ButtonPolicz->setToolTip("Liczy osoby w każdej grupie norm pracowni dla wybranego badania, według grup i okresu "
                             "widocznych w oknie");
    Sizes = new QTableWidget(0, 3, this);
    Sizes->setObjectName("Sizes");
    Sizes->setHorizontalHeaderLabels({"Grupa badanych", "N", "Uwagi"});
    Sizes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Sizes->setSelectionMode(QAbstractItemView::NoSelection);
    Sizes->verticalHeader()->hide();
    // With a font 16 pixels high a row takes 22, and the maximum height set below comes to 5 x 22
    // + 16 + 12 = 138 pixels; further rows scroll.
    Sizes->verticalHeader()->setDefaultSectionSize(Sizes->fontMetrics().height() + 6);
    Sizes->horizontalHeader()->setStretchLastSection(true);
    Sizes->setColumnWidth(0, 300);
    Sizes->setColumnWidth(1, 60);
    // A dozen strata show without taking the configurations' room.
    Sizes->setMaximumHeight(Sizes->verticalHeader()->defaultSectionSize() * 5 + Sizes->fontMetrics().height() + 12);
    SizesNote = new QLabel(this);
    SizesNote->setObjectName("SizesNote");
    SizesNote->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* by = new QHBoxLayout;
    by->addWidget(new QLabel("Normy pracowni według:", this));
    by->addWidget(ByAge);
    by->addWidget(Bands, 1);
    by->addWidget(BySex);
    by->addWidget(ByGroup);
    layout->addLayout(by, 0, 0, 1, 3);
    layout->addWidget(new QLabel("Liczebność grup (N) w badaniu:", this), 1, 0);
    layout->addWidget(Configuration, 1, 1);
    layout->addWidget(ButtonPolicz, 1, 2, Qt::AlignLeft);
    layout->addWidget(Sizes, 2, 0, 1, 3);
    layout->addWidget(SizesNote, 3, 0, 1, 3);
    // The last column takes the spare width, which keeps the configuration list and the button
    // together at the left.
    layout->setColumnStretch(2, 1);
}

TLabStrata TLabStrataEdit::Strata() const
{
    TLabStrata strata;
    strata.ByAge = ByAge->isChecked();
    strata.BySex = BySex->isChecked();
    strata.ByGroup = ByGroup->isChecked();
    // The bands are read even with age switched off, so the typed bands stay in the result and are
    // there when age is switched on again.
    const TAgeBandsRead bands = ReadAgeBands(Bands->text().toStdString());
    if (bands.Problem.empty())
        strata.Bands = bands.Bands;
    return strata;
}

// Uses the same reader as Strata, so an empty answer here means that Strata returns the typed
// bands and not the defaults.
QString TLabStrataEdit::BandsProblem() const
{
    return Text(ReadAgeBands(Bands->text().toStdString()).Problem);
}

void TLabStrataEdit::Count(const QDate& from, const QDate& to)
{
    // The old rows go first, so earlier sizes do not stand under a new question, a problem with
    // the bands or a failed count.
    Sizes->setRowCount(0);
    if (const QString problem = BandsProblem(); ByAge->isChecked() && !problem.isEmpty()) {
        SizesNote->setText("Przedziały wieku: " + problem + ".");
        return;
    }
    // The index must be that of a real entry: at() throws on an empty list, where the current
    // index is -1.
    const TConfiguration configuration = AllConfigurations().at(std::size_t(Configuration->currentIndex()));
    // Set before FCount is called, because the answer may arrive during that call and this text
    // would then cover the result.
    SizesNote->setText("Liczę…");
    // Each query keeps its own number. If queries 1 and 2 are both waiting, FAsked is 2, so the
    // answer to 1 is dropped whenever it comes.
    const int asked = ++FAsked;
    // The answer may come after the widget is destroyed; the pointer is then null, and it is
    // tested before FAsked is read through it.
    QPointer<TLabStrataEdit> self(this);
    FCount({configuration, from, to, Strata()},
           [self, asked](const std::optional<std::vector<TStratumSize>>& sizes, const QString& problem) {
               if (self && asked == self->FAsked)
                   self->ShowSizes(sizes, problem);
           });
}

void TLabStrataEdit::ShowSizes(const std::optional<std::vector<TStratumSize>>& sizes, const QString& problem)
{
    // No value means that the count failed and problem says why; an empty list is a successful
    // count that found nobody, which gets its own note below.
    if (!sizes) {
        SizesNote->setText(QString("Nie policzono: %1.").arg(problem));
        return;
    }
    Sizes->setRowCount(int(sizes->size()));
    int row = 0;
    for (const TStratumSize& size : *sizes) {
        Sizes->setItem(row, 0, Item(StratumShown(size)));
        Sizes->setItem(row, 1, Item(QString::number(size.Size), Qt::AlignRight));
        // Only strata that norms can be made for are marked as small. The limit itself is enough:
        // a stratum of exactly EnoughForNorms subjects gets no remark.
        const bool few = size.Fit == TStratumFit::Covers && size.Size < EnoughForNorms;
        Sizes->setItem(row, 2, Item(few ? QString("mało danych (N=%1)").arg(size.Size) : QString()));
        ++row;
    }
    SizesNote->setText(
        sizes->empty()
            ? QString("Nikt nie ma jeszcze badania w tym ustawieniu i okresie.")
            : QString("N: osoby, których pierwsze badanie w tym ustawieniu przypada na okres; ocena osoby z grupy "
                      "liczy się wśród pozostałych (N−1). Poniżej %1 osób ocena ma dopisek „mało danych”.")
                  .arg(EnoughForNorms));
}
