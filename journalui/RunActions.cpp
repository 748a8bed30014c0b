/*
 * Builds the buttons of a history window and lays them out in one row. The window owns the buttons
 * as their parent; the returned pointers let the caller connect and enable them.
 */
#include "RunActions.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton* Button(QDialog* window, const char* name, const QString& caption, const QString& toolTip = {})
{
    auto* button = new QPushButton(caption, window);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    return button;
}

}  // namespace

TRunActions MakeRunActions(QDialog* window)
{
    // The order must match TRunActions' members: six are of the same type, so a swap would compile
    // and mix up the buttons.
    TRunActions actions{
        Button(window, "ButtonPokaz", "Pokaż",
               "Otwiera wybrane badanie w osobnym oknie, podpisane stacją, numerem, datą, badanym i programem"),
        Button(window, "ButtonZapisz", "Zapisz wyniki jako…", "Zapisuje zaznaczone badania do pliku CSV"),
        Button(window, "ButtonZapiszExcel", "Zapisz jako Excel…",
               "Zapisuje zaznaczone badania w skoroszycie Excel: jedno badanie z jego bodźcami, kilka po wierszu"),
        Button(window, "ButtonDrukuj", "Drukuj…"),
        Button(window, "ButtonPrzebieg", "Przebieg badanego…",
               "Pokazuje wszystkie badania osoby o kodzie wybranego badania: wykres miary w czasie i tabelę"),
        Button(window, "ButtonZamknij", "Zamknij"),
        new QHBoxLayout,
    };
    actions.Pokaz->setDefault(true);
    QObject::connect(actions.Zamknij, &QPushButton::clicked, window, &QDialog::close);
    actions.Row->addWidget(actions.Pokaz);
    actions.Row->addWidget(actions.Zapisz);
    actions.Row->addWidget(actions.ZapiszExcel);
    actions.Row->addWidget(actions.Drukuj);
    actions.Row->addWidget(actions.Przebieg);
    // The stretch takes the spare width and pushes Zamknij to the right edge. Row has no parent
    // yet; the caller puts it into the window's layout.
    actions.Row->addStretch(1);
    actions.Row->addWidget(actions.Zamknij);
    return actions;
}
