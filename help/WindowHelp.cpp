/*
 * Offers the two manuals through the Pomoc menu and answers F1 across the application with an
 * event filter on qApp. Both routes end in ShowManual, which keeps one manual window and reuses it
 * while it exists. FManual is a QPointer, so it turns null when a parent dialog deletes the
 * window, and the next call makes a new one.
 */
#include "WindowHelp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "HelpSection.h"
#include "ManualWindow.h"

TWindowHelp::TWindowHelp(QMainWindow* window) : QObject(window)
{
    MenuPomoc = window->menuBar()->addMenu("Pomoc");
    MenuPomoc->setObjectName("MenuPomoc");
    ActionInstrukcja = MenuPomoc->addAction("Instrukcja obsługi");
    ActionInstrukcja->setObjectName("ActionInstrukcja");
    // F1 itself is answered below, in whichever window it is pressed; the menu only
    // shows it.
    ActionInstrukcja->setShortcut(QKeySequence(Qt::Key_F1));
    // With this context the shortcut does not consume F1 in the rest of the main window, so the
    // key press reaches eventFilter.
    ActionInstrukcja->setShortcutContext(Qt::WidgetShortcut);
    ActionPodrecznik = MenuPomoc->addAction("Podręcznik administratora");
    ActionPodrecznik->setObjectName("ActionPodrecznik");
    connect(ActionInstrukcja, &QAction::triggered, this, [this] { ShowManual(TManual::Operator); });
    connect(ActionPodrecznik, &QAction::triggered, this, [this] { ShowManual(TManual::Administrator); });
    qApp->installEventFilter(this);
}

TWindowHelp::~TWindowHelp()
{
    qApp->removeEventFilter(this);
    // A window made without a modal parent has no other owner; one already deleted by its parent
    // leaves null here, which delete accepts.
    delete FManual;
}

TManualWindow* TWindowHelp::Manual() const
{
    return FManual;
}

void TWindowHelp::ShowManual(TManual manual, const QString& anchor)
{
    QWidget* modal = QApplication::activeModalWidget();
    // A reused window moves under the current modal dialog, which would otherwise block it.
    // Qt::Window keeps it a separate window, and since setParent hides it, this must come before
    // Show.
    if (!FManual)
        FManual = new TManualWindow(modal);
    else if (modal && FManual->parentWidget() != modal && FManual != modal)
        FManual->setParent(modal, Qt::Window);
    FManual->Show(manual, anchor);
}

bool TWindowHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    QWidget* focus = QApplication::focusWidget();
    ShowManual(TManual::Operator, HelpSection(focus ? focus : static_cast<QWidget*>(watched)));
    // Consumes the key, so that F1 does not travel on to the parent widgets.
    return true;
}
