/*
 * Builds the row of a label and four buttons that ends a window. Only closing is connected here;
 * the caller connects the other buttons and puts Row into its own layout.
 */
#include "OutputActions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    // The parent owns the button and deletes it.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

TOutputActions MakeOutputActions(QWidget* window)
{
    // The values follow the order of the struct's members, so the two must change together.
    TOutputActions actions{new QLabel(window),
                           Button(window, "ButtonDrukuj", "Drukuj…"),
                           Button(window, "ButtonCsv", "Zapisz jako CSV…"),
                           Button(window, "ButtonExcel", "Zapisz jako Excel…"),
                           Button(window, "ButtonZamknij", "Zamknij"),
                           new QHBoxLayout};
    actions.Shown->setObjectName("Shown");
    actions.Shown->setWordWrap(true);
    QObject::connect(actions.Zamknij, &QPushButton::clicked, window, &QWidget::close);
    // The label takes all the spare width, which keeps the buttons at the right.
    actions.Row->addWidget(actions.Shown, 1);
    actions.Row->addWidget(actions.Drukuj);
    actions.Row->addWidget(actions.Csv);
    actions.Row->addWidget(actions.Excel);
    actions.Row->addSpacing(12);
    actions.Row->addWidget(actions.Zamknij);
    return actions;
}

void TOutputActions::Enable(bool any) const
{
    // Zamknij is left out, so a window without runs can still be closed.
    Drukuj->setEnabled(any);
    Csv->setEnabled(any);
    Excel->setEnabled(any);
}
