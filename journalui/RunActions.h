#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The row of buttons at the foot of a history window: Pokaż (the default button),
// Zapisz wyniki jako…, Drukuj… and, apart from them at the right, Zamknij, which closes
// the window. What the first three do is the window's.
struct TRunActions {
    QPushButton* Pokaz;
    QPushButton* Zapisz;
    QPushButton* Drukuj;
    QPushButton* Zamknij;
    QHBoxLayout* Row;
};

TRunActions MakeRunActions(QDialog* window);
