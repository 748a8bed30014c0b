/*
 * Shows a manual beside a tree of its headings, with history buttons and a search field. Show only
 * sets the browser's source; the rest follows from the browser's signals, which refill the tree
 * when another manual is loaded, update the title and enable the buttons. Choosing a tree item
 * goes back through the browser's source too, so links, tree and Show share one path and one
 * history.
 */
#include "ManualWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "HelpSection.h"
#include "ManualBrowser.h"

namespace {

// Parts and their sections; deeper headings are found by searching.
constexpr int DeepestListedHeading = 3;
constexpr int AnchorRole = Qt::UserRole;

}  // namespace

TManualWindow::TManualWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("ManualWindow");
    // Closing deletes the window, so whoever opened it must not keep using a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Left open, it must not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    SetHelpSection(this, "okno-instrukcji");
    resize(980, 680);

    Browser = new TManualBrowser;
    Browser->setObjectName("Browser");
    Contents = new QTreeWidget;
    Contents->setObjectName("Contents");
    Contents->setHeaderHidden(true);
    // Takes the font TManualBrowser sets for itself, so the browser has to be created first.
    Contents->setFont(Browser->font());
    Contents->header()->setStretchLastSection(true);
    ButtonWstecz = new QPushButton("Wstecz");
    ButtonWstecz->setObjectName("ButtonWstecz");
    ButtonWstecz->setEnabled(false);
    ButtonDalej = new QPushButton("Dalej");
    ButtonDalej->setObjectName("ButtonDalej");
    ButtonDalej->setEnabled(false);
    Search = new QLineEdit;
    Search->setObjectName("Search");
    Search->setPlaceholderText("szukane słowo, Enter: następne");
    Search->setClearButtonEnabled(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(ButtonWstecz);
    bar->addWidget(ButtonDalej);
    bar->addSpacing(16);
    bar->addWidget(new QLabel("Szukaj:"));
    bar->addWidget(Search, 1);
    auto* splitter = new QSplitter;
    splitter->addWidget(Contents);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 720});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    connect(ButtonWstecz, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ButtonDalej, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, ButtonWstecz, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ButtonDalej, &QWidget::setEnabled);
    connect(Browser, &TManualBrowser::HeadingsChanged, this, &TManualWindow::FillContents);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        // The source may carry an anchor, which is cut off before comparing, as ManualUrl has
        // none.
        for (const TManual manual : {TManual::Operator, TManual::Administrator})
            if (source.adjusted(QUrl::RemoveFragment) == ManualUrl(manual))
                setWindowTitle(ManualTitle(manual) + " — Velmora");
    });
    // Only the fragment changes, so the browser keeps the loaded manual's headings and scrolls to
    // the anchor.
    connect(Contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        Browser->setSource(Browser->source().adjusted(QUrl::RemoveFragment).toString() + '#' +
                           item->data(0, AnchorRole).toString());
    });
    connect(Contents, &QTreeWidget::itemClicked, Contents, &QTreeWidget::itemActivated);
    connect(Search, &QLineEdit::returnPressed, this, &TManualWindow::FindNext);
}

// Can be called again on an open window: it moves to the new place and comes to the front. An
// empty anchor opens the manual without a particular heading.
void TManualWindow::Show(TManual manual, const QString& anchor)
{
    QUrl url = ManualUrl(manual);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    Browser->setSource(url);
    show();
    raise();
    activateWindow();
}

void TManualWindow::FillContents()
{
    Contents->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const TManualHeading& heading : Browser->Headings()) {
        if (heading.Level > DeepestListedHeading)
            continue;
        // parents[n] is the latest item of level n + 1 above this heading, or null where a level
        // was skipped. Cutting the list to Level - 1 drops siblings and anything deeper. A level 3
        // heading right after a level 1 gives {item, null}, and the loop below picks the last one
        // that is not null, the level 1 item.
        parents.resize(std::size_t(heading.Level - 1), nullptr);
        QTreeWidgetItem* parent = nullptr;
        for (QTreeWidgetItem* above : parents)
            parent = above ? above : parent;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Contents);
        item->setText(0, heading.Text);
        item->setData(0, AnchorRole, heading.Anchor);
        parents.push_back(item);
    }
    // Opens the top-level items only, so their children show and deeper ones stay folded.
    Contents->expandToDepth(0);
}

void TManualWindow::FindNext()
{
    const QString text = Search->text().trimmed();
    if (text.isEmpty())
        return;
    // The search goes on from the cursor, which the previous match has moved, so each Enter finds
    // the next one. Past the last match it starts once more from the top; a text found nowhere
    // leaves the cursor at the start.
    if (!Browser->find(text)) {
        Browser->moveCursor(QTextCursor::Start);
        Browser->find(text);
    }
}
