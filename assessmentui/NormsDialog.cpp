/*
 * Brings norm files into the station's journal and sets which norms each configuration is assessed
 * by. An import goes from the file through its checks and the question about new versions into the
 * journal, after which Reload reads the sets again and rebuilds both tables. The choices live in
 * the widgets: ShowChoices puts them there, Choices collects them, and they reach the preferences
 * only when ZapiszClick saves them. Imports are kept at once, so closing the dialog without saving
 * drops the choices but not the imported norms. The strata and the period are shared with the
 * nested Strata widget, which counts subjects for what is on screen.
 */
#include "NormsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "Application.h"
#include "HelpSection.h"
#include "Journal.h"
#include "JournalError.h"
#include "JournalNorms.h"
#include "NormFileTemplate.h"
#include "NormImport.h"
#include "PeriodEdit.h"
#include "Preferences.h"

namespace {

// In the order of the headings given to Sets in the constructor. The last column stretches, so its
// width follows the window and not the figure here.
constexpr int SetColumnWidths[TNormsDialog::SetColumnCount] = {190, 50, 110, 80, 120, 55, 220, 200};
// These two texts are the fixed entries 0 and 1 of every configuration's list, and the names of
// norm sets start at 2. ShowChoices and Choices both rely on these positions.
const QString NoChoice = "— bez oceny —";
const QString LaboratoryChoice = "normy pracowni";

// Makes an empty, read-only table with one column for each heading. The object name lets the table
// be found among the dialog's children.
QTableWidget* Table(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

// Without a tip of its own a cell shows its full text as one, since the tables do not wrap and a
// narrow column cuts long names.
QTableWidgetItem* Item(const QString& text, const QString& tip = {})
{
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(tip.isEmpty() ? text : tip);
    return item;
}

}  // namespace

// Builds the sets above and the choices below, connects the buttons and only then fills the
// tables. Reload and ShowChoices use widgets of both halves, so they must come after all of them
// are made.
TNormsDialog::TNormsDialog(const TNormsContext& context, QWidget* parent) : QDialog(parent), FContext(context)
{
    setObjectName("NormsDialog");
    setWindowTitle("Normy");
    SetHelpSection(this, "normy");
    resize(1040, 860);

    auto* setsGroup = new QGroupBox("Normy w dzienniku stacji (każda wersja zostaje)", this);
    Sets = Table(setsGroup, "Sets",
                 {"Norma", "Wersja", "Zaimportowano", "Stacja", "Plik", "Wierszy", "Konfiguracje", "Uwagi"});
    for (int column = 0; column < SetColumnCount; ++column)
        Sets->setColumnWidth(column, SetColumnWidths[column]);
    ButtonImportuj = new QPushButton("Importuj z pliku…", setsGroup);
    ButtonImportuj->setObjectName("ButtonImportuj");
    ButtonImportuj->setToolTip("Plik CSV z nagłówkiem norma;program;bodźce;tempo;miara;od;do;sten;centyl "
                               "i kolumnami grup badanych wiek_od;wiek_do;płeć;grupa, jeśli normy je mają");
    ButtonWzor = new QPushButton("Zapisz wzór pliku…", setsGroup);
    ButtonWzor->setObjectName("ButtonWzor");
    ButtonWzor->setToolTip("Zapisuje plik CSV z nagłówkiem i przykładowymi wierszami (przedziały wieku, płeć), który "
                           "Excel otwiera; wpisuje się w niego tabele z podręcznika i importuje go");
    Report = new QPlainTextEdit(setsGroup);
    Report->setObjectName("Report");
    Report->setReadOnly(true);
    Report->setPlaceholderText("Tu pojawi się wynik importu: co zaimportowano albo każdy błędny wiersz pliku.");
    Report->setMaximumHeight(110);
    auto* setsLayout = new QVBoxLayout(setsGroup);
    setsLayout->addWidget(Sets, 1);
    auto* importRow = new QHBoxLayout;
    importRow->addWidget(ButtonImportuj);
    importRow->addWidget(ButtonWzor);
    importRow->addStretch(1);
    setsLayout->addLayout(importRow);
    setsLayout->addWidget(Report);

    auto* choicesGroup = new QGroupBox("Normy stacji: według czego ocenia badania po ich zapisaniu", this);
    Configurations = Table(choicesGroup, "Configurations", {"Badanie", "Normy"});
    Configurations->setColumnWidth(0, 220);
    // Each row is worked through the list in its second cell, so selecting rows would mean nothing
    // here.
    Configurations->setSelectionMode(QAbstractItemView::NoSelection);
    // Loaded once, so that the period, the strata and the table of configurations all start from
    // the same saved choices.
    const TNormChoices choices = TNormChoices::Load();
    Period = new TPeriodEdit(choices.PeriodFrom, choices.PeriodTo, choicesGroup);
    GroupSource = new QLabel(choicesGroup);
    GroupSource->setObjectName("GroupSource");
    GroupSource->setWordWrap(true);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel("Normy pracowni z badań zapisanych", choicesGroup));
    period->addWidget(Period, 1);
    Strata = new TLabStrataEdit(choices.Strata, FContext.StratumSizes, choicesGroup);
    auto* choicesLayout = new QVBoxLayout(choicesGroup);
    choicesLayout->addWidget(Configurations, 1);
    choicesLayout->addLayout(period);
    choicesLayout->addWidget(Strata);
    choicesLayout->addWidget(GroupSource);

    auto* buttons = new QDialogButtonBox(this);
    // The box's accepted signal is not connected, so the button's role alone does not close the
    // dialog; ZapiszClick calls accept itself once the choices are saved.
    ButtonZapisz = buttons->addButton("Zapisz", QDialogButtonBox::AcceptRole);
    ButtonZapisz->setObjectName("ButtonZapisz");
    ButtonZapisz->setToolTip("Zapisuje normy stacji i okres norm pracowni");
    ButtonZamknij = buttons->addButton("Zamknij", QDialogButtonBox::RejectRole);
    ButtonZamknij->setObjectName("ButtonZamknij");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(setsGroup, 3);
    layout->addWidget(choicesGroup, 5);
    layout->addWidget(buttons);

    // The click handlers can throw, ZapiszClick on purpose to report a problem, and an exception
    // must not pass through Qt's signal delivery. That is why they run inside Guarded.
    connect(ButtonImportuj, &QPushButton::clicked, this, [this] { TApplication::Guarded([this] { ImportujClick(); }); });
    connect(ButtonWzor, &QPushButton::clicked, this, [this] { TApplication::Guarded([this] { WzorClick(); }); });
    // Reads the period at the moment of the call, so each count takes the dates then on screen.
    // The strata widget has no period of its own, which is why its button and its list are
    // connected here.
    const auto count = [this] { Strata->Count(Period->From(), Period->To()); };
    connect(Strata->ButtonPolicz, &QPushButton::clicked, this, count);
    // Connected after the list was filled, so filling it starts no counts; the first one is the
    // explicit call at the end of the constructor.
    connect(Strata->Configuration, &QComboBox::currentIndexChanged, this, count);
    connect(ButtonZapisz, &QPushButton::clicked, this, [this] { TApplication::Guarded([this] { ZapiszClick(); }); });
    connect(ButtonZamknij, &QPushButton::clicked, this, &QDialog::reject);

    Reload();
    ShowChoices(choices);
    // The groups' sizes of the first configuration at once: what the laboratory's norms
    // would be made of is seen before they are chosen.
    count();
}

// Reads the sets from the journal again and rebuilds both tables around them. Run by the
// constructor and after each successful import.
void TNormsDialog::Reload()
{
    // Before the first fill the table has no rows and the saved choices are used. Later the
    // choices are taken from the screen, so an import does not undo what the user has changed but
    // not yet saved. They must be read before ShowChoices empties the lists.
    const TNormChoices shown = Configurations->rowCount() ? Choices() : TNormChoices::Load();
    FSets = TJournalNorms(FContext.Journal).Sets();
    ShowSets();
    ShowChoices(shown);
    GroupSource->setText(FContext.LaboratoryConfigured()
                             ? "Normy pracowni liczy się z pierwszego badania każdej innej osoby w danym ustawieniu "
                               "(i grupie, jeśli wybrano podział), z bazy laboratorium (wszystkie stacje)."
                             : "Normy pracowni liczy się z pierwszego badania każdej innej osoby w danym ustawieniu "
                               "(i grupie, jeśli wybrano podział), z dziennika wyników tej stacji.");
}

// One row for each stored version, so a norm imported twice takes two rows. Setting an item
// deletes the one it replaces, so the table can be filled again without clearing it.
void TNormsDialog::ShowSets()
{
    Sets->setRowCount(int(FSets.size()));
    int row = 0;
    for (const TStoredNormSet& set : FSets) {
        const QString coverage = CoverageText(set.Set);
        Sets->setItem(row, Name, Item(set.Name()));
        Sets->setItem(row, Version, Item(QString::number(set.Set.Version)));
        // The time is shown in the station's local time, and the tip names who imported the set in
        // place of repeating the cell.
        Sets->setItem(row, Imported, Item(set.ImportedAt.toLocalTime().toString("d.MM.yyyy HH:mm"),
                                          QString("Zaimportował: %1").arg(set.Operator)));
        Sets->setItem(row, Station, Item(set.Station));
        Sets->setItem(row, Source, Item(set.Source));
        Sets->setItem(row, Rows, Item(QString::number(set.Set.Rows.size())));
        Sets->setItem(row, Coverage, Item(coverage));
        // A remark appears only for a set with a recorded refusal; an empty cell says no more than
        // that none is recorded.
        Sets->setItem(row, Remarks,
                      Item(set.Refused.isEmpty() ? QString() : "nie wysłana do bazy laboratorium: " + set.Refused));
        ++row;
    }
}

// Fills the list of each configuration with the norms that cover it and selects the given choice.
// Rows follow AllConfigurations, and Choices reads them back in that order.
void TNormsDialog::ShowChoices(const TNormChoices& choices)
{
    const std::vector<TConfiguration> configurations = AllConfigurations();
    Configurations->setRowCount(int(configurations.size()));
    int row = 0;
    for (const TConfiguration& configuration : configurations) {
        auto* box = qobject_cast<QComboBox*>(Configurations->cellWidget(row, 1));
        // The label and the list are made on the first call and reused on later ones, so only the
        // entries change.
        if (!box) {
            Configurations->setItem(row, 0, Item(QString::fromStdString(ConfigurationText(configuration))));
            box = new QComboBox(Configurations);
            box->setObjectName(ConfigurationKey(configuration));
            Configurations->setCellWidget(row, 1, box);
        }
        // After clear the first entry added becomes the current one, so a configuration without a
        // choice stays at no assessment and needs no branch below.
        box->clear();
        box->addItem(NoChoice);
        box->addItem(LaboratoryChoice);
        QStringList names;
        // A choice names a set and not a version, so versions 1 and 2 of one norm that both cover
        // the configuration give a single entry.
        for (const TStoredNormSet& set : FSets)
            if (Covers(set.Set, configuration) && !names.contains(set.Name()))
                names << set.Name();
        box->addItems(names);
        const TNormChoice choice = choices.For(configuration);
        if (choice.Kind == TNormChoice::TKind::Laboratory) {
            box->setCurrentIndex(1);
        } else if (choice.Kind == TNormChoice::TKind::Set) {
            // A set the journal does not list for it is shown all the same: it is chosen.
            int at = box->findText(choice.Set);
            // findText gives -1 for a missing name, and 0 or 1 would be a fixed entry and not a
            // set. With three names listed the count is 5, so the added entry gets index 5, which
            // is the new count of 6 less 1.
            if (at < 2) {
                box->addItem(choice.Set);
                at = box->count() - 1;
            }
            box->setCurrentIndex(at);
        }
        ++row;
    }
}

// Collects what is on screen, saved or not. With unreadable age bands the strata carry the default
// ones, so whoever saves the result must check BandsProblem first.
TNormChoices TNormsDialog::Choices() const
{
    TNormChoices choices;
    int row = 0;
    for (const TConfiguration& configuration : AllConfigurations()) {
        // The row moves on in this expression, so it keeps step with the configurations even when
        // the loop continues early.
        const auto* box = qobject_cast<const QComboBox*>(Configurations->cellWidget(row++, 1));
        // Index 0 is no assessment and -1 an empty list; both leave the configuration out of the
        // result, which is how having no norms is expressed.
        if (!box || box->currentIndex() <= 0)
            continue;
        // The position is checked as well as the text, so an imported set that happens to bear the
        // same name as the laboratory entry, further down the list, is still taken as a set.
        if (box->currentText() == LaboratoryChoice && box->currentIndex() == 1)
            choices.Choose(configuration, {TNormChoice::TKind::Laboratory, {}});
        else
            choices.Choose(configuration, {TNormChoice::TKind::Set, box->currentText()});
    }
    choices.PeriodFrom = Period->From();
    choices.PeriodTo = Period->To();
    choices.Strata = Strata->Strata();
    return choices;
}

// Replaces the whole report. On success the text colour is taken back from WindowText, because the
// red of an earlier failure would otherwise stay in the palette.
void TNormsDialog::ShowReport(const QStringList& lines, bool failed)
{
    QPalette palette = Report->palette();
    palette.setColor(QPalette::Text, failed ? QColor(160, 0, 0) : palette.color(QPalette::WindowText));
    Report->setPalette(palette);
    Report->setPlainText(lines.join('\n'));
}

// Asks before names already in the journal get another version; with no such names there is
// nothing to ask and the import goes on.
bool TNormsDialog::MayMakeNewVersions(const QStringList& names)
{
    if (names.isEmpty())
        return true;
    // One arg call fills all three places in a single pass, so a percent sign and digit inside a
    // norm's name are not taken for a place to fill.
    QMessageBox box(QMessageBox::Question, "Normy",
                    QString("W dzienniku jest już %1 %2.\n\nZaimportować plik jako %3? Wcześniejsze wersje zostają, "
                            "a badania nimi ocenione nadal na nie wskazują.")
                        .arg(names.size() == 1 ? "norma" : "normy", "„" + names.join("”, „") + "”",
                             names.size() == 1 ? "jej nową wersję" : "ich nowe wersje"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("NewVersionQuestion");
    box.button(QMessageBox::Yes)->setText("Importuj");
    box.button(QMessageBox::No)->setText("Anuluj");
    box.setDefaultButton(QMessageBox::Yes);
    // Anything but the import button counts as a refusal, including Escape, which Qt maps to the
    // No button.
    return box.exec() == QMessageBox::Yes;
}

// Returns true only when the sets are in the journal. A faulty file, a refusal by the user and a
// journal error each leave their own report and return false, without reloading the tables or
// calling Imported.
bool TNormsDialog::Import(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const TNormFileRead read = ReadNormFileAt(path);
    // A file with problems is turned away before the journal is opened, with every problem listed
    // so that they can be corrected in one go.
    if (!read.IsImportable()) {
        const QStringList problems = read.Problems();
        ShowReport(QStringList{QString("Nie zaimportowano norm z pliku %1 (błędów: %2). Popraw plik i zaimportuj go "
                                       "ponownie:")
                                   .arg(shown)
                                   .arg(problems.size())} +
                       problems,
                   true);
        return false;
    }
    std::vector<TStoredNormSet> kept;
    // The lookup of known names is inside the block along with the import, so a journal that fails
    // at either step gives the same report. Other exceptions pass on to the caller.
    try {
        TJournalNorms norms(FContext.Journal);
        if (!MayMakeNewVersions(KnownNames(norms, read.File.Sets))) {
            // The user's own refusal is no failure, so the report is not red.
            ShowReport({QString("Nie zaimportowano norm z pliku %1.").arg(shown)}, false);
            return false;
        }
        kept = norms.Import(read.File.Sets, QFileInfo(path).fileName(), FContext.Identity());
    } catch (const TJournalError& error) {
        ShowReport({QString("Nie zaimportowano norm z pliku %1: dziennik wyników: %2.").arg(shown, error.Reason())},
                   true);
        return false;
    }
    // Built from what Import returned and not from the file, so the lines describe the sets as the
    // journal keeps them.
    QStringList lines{QString("Plik %1: %2.").arg(shown, FileDescription(read.File))};
    for (const TStoredNormSet& set : kept)
        lines << ImportedText(set);
    ShowReport(lines, false);
    // The tables are refreshed before Imported is called, so whoever is told finds the dialog
    // already showing the new sets.
    Reload();
    FContext.Imported();
    return true;
}

void TNormsDialog::ImportujClick()
{
    const QString path = QFileDialog::getOpenFileName(
        this, "Importuj normy", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        "Pliki CSV (*.csv *.txt);;Wszystkie pliki (*)");
    // The path is empty when the user cancels, and the previous report then stays.
    if (!path.isEmpty())
        Import(path);
}

bool TNormsDialog::SaveTemplate(const QString& path)
{
    const std::string bytes = NormFileTemplate();
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed save
    // leaves an earlier file of that name as it was.
    QSaveFile file(path);
    // The tests stop at the first failure, so commit is reached only after every byte was
    // accepted. Without the Text flag the bytes go out unchanged, which keeps the template's
    // encoding and line ends.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit()) {
        ShowReport({QString("Nie zapisano wzoru pliku norm %1: %2.")
                        .arg(QDir::toNativeSeparators(path), file.errorString())},
                   true);
        return false;
    }
    ShowReport({QString("Zapisano wzór pliku norm %1 (Windows-1250, separator „;”, jak zapisuje Excel). Otwórz go w "
                        "arkuszu, wpisz tabele z podręcznika w miejsce przykładowych wierszy, zapisz jako CSV i "
                        "zaimportuj przyciskiem „Importuj z pliku…”.")
                    .arg(QDir::toNativeSeparators(path))},
               false);
    return true;
}

void TNormsDialog::WzorClick()
{
    const QString path = QFileDialog::getSaveFileName(
        this, "Zapisz wzór pliku norm",
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("wzor-normy.csv"),
        "Pliki CSV (*.csv)");
    if (!path.isEmpty())
        SaveTemplate(path);
}

// Checks, saves and closes, in that order. Each problem is thrown, so accept is not reached and
// the dialog stays open with the user's entries.
void TNormsDialog::ZapiszClick()
{
    // Must come before Choices, which would quietly put the default bands in place of unreadable
    // ones, and those would be saved.
    if (const QString problem = Strata->BandsProblem(); !problem.isEmpty())
        throw std::runtime_error(("Przedziały wieku norm pracowni: " + problem).toStdString());
    const TNormChoices choices = Choices();
    // The dates are compared only when both are valid, so a period open at either end passes. The
    // same day at both ends passes too: only a start after the end is refused.
    if (choices.PeriodFrom.isValid() && choices.PeriodTo.isValid() && choices.PeriodFrom > choices.PeriodTo)
        throw std::runtime_error("Początek okresu norm pracowni jest późniejszy niż jego koniec");
    if (!choices.Save())
        throw std::runtime_error(QString("Nie można zapisać pliku preferencji %1")
                                     .arg(QDir::toNativeSeparators(PreferencesPath()))
                                     .toStdString());
    accept();
}
