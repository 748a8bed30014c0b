/*
 * Builds the "O programie" window once, in its constructor, from a facts structure filled in
 * beforehand. Text facts become selectable labels and the components become a read-only table
 * sized to show its rows. The constructor creates the widgets first and then puts them into a form
 * inside a vertical layout. After that only the laboratory database's line changes, through
 * ShowLabDatabase; the other facts stay as they were at opening.
 */
#include "AboutDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "HelpSection.h"

namespace {

QLabel* FactLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Paths and licence notes can be longer than the window is wide, so they wrap; being
    // selectable, they can be copied with the mouse.
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable keeps a double click from opening an editor in the cell,
    // while its row can still be selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

TAboutDialog::TAboutDialog(const TAboutFacts& facts, QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutDialog");
    setWindowTitle("O programie");
    setMinimumWidth(560);
    SetHelpSection(this, "o-programie");

    auto* title = new QLabel("Velmora", this);
    // The window's font is set in pixels.
    QFont large = title->font();
    // QFont reports a pixel size of -1 when it was set in points, so each unit is scaled in its
    // own branch. Both enlarge by 1.6: 10 pixels give 10 * 8 / 5 = 16, and 11 give 17, as the
    // integer division drops the rest.
    if (large.pixelSize() > 0)
        large.setPixelSize(large.pixelSize() * 8 / 5);
    else
        large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    title->setFont(large);
    auto* purpose = new QLabel("Konsola aparatu do badania czasu reakcji", this);

    Version = FactLabel(this, "Version", QString("%1, zbudowana %2").arg(facts.Version, facts.BuildDate));
    Station = FactLabel(this, "Station", facts.Station);
    JournalPath = FactLabel(this, "JournalPath", facts.JournalPath);
    LabDatabase = FactLabel(this, "LabDatabase", facts.LabDatabase);

    Components = new QTableWidget(int(facts.Components.size()), 3, this);
    Components->setObjectName("Components");
    Components->setHorizontalHeaderLabels({"Składnik", "Wersja", "Licencja"});
    for (int row = 0; row < int(facts.Components.size()); ++row) {
        const TComponent& component = facts.Components[std::size_t(row)];
        Components->setItem(row, 0, Cell(component.Name));
        Components->setItem(row, 1, Cell(component.Version));
        Components->setItem(row, 2, Cell(component.Licence));
    }
    Components->verticalHeader()->hide();
    // Set before the height is worked out below, which multiplies this row height by the number of
    // rows.
    Components->verticalHeader()->setDefaultSectionSize(Components->fontMetrics().height() + 6);
    Components->horizontalHeader()->setStretchLastSection(true);
    Components->setSelectionBehavior(QAbstractItemView::SelectRows);
    Components->resizeColumnsToContents();
    // Header, rows and the frame's two edges together: with a font 14 pixels high a row takes 20,
    // so seven rows add 140. A row added later would not enlarge the table.
    Components->setFixedHeight(Components->horizontalHeader()->height() +
                               Components->rowCount() * Components->verticalHeader()->defaultSectionSize() +
                               2 * Components->frameWidth());
    ComponentsNote = FactLabel(this, "ComponentsNote", facts.ComponentsNote);
    Licences = FactLabel(this, "Licences", facts.Licences);

    auto* buttons = new QDialogButtonBox(this);
    ButtonZamknij = buttons->addButton("Zamknij", QDialogButtonBox::RejectRole);
    ButtonZamknij->setObjectName("ButtonZamknij");

    auto* form = new QFormLayout;
    form->addRow("Wersja:", Version);
    form->addRow("Stacja:", Station);
    form->addRow("Dziennik wyników:", JournalPath);
    form->addRow("Baza laboratorium:", LabDatabase);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(purpose);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Składniki innych twórców:", this));
    layout->addWidget(Components);
    layout->addWidget(ComponentsNote);
    layout->addWidget(Licences);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // The button is connected directly, not through the box's rejected signal. Escape ends in the
    // same reject().
    connect(ButtonZamknij, &QPushButton::clicked, this, &QDialog::reject);
}

void TAboutDialog::ShowLabDatabase(const QString& state)
{
    LabDatabase->setText(state);
}
