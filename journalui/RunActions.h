#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The row of buttons at the foot of a history window: Pokaż (the default button),
// Zapisz wyniki jako…, Zapisz jako Excel…, Drukuj…, Przebieg badanego… and, apart from
// them at the right, Zamknij, which closes the window. What the others do is the
// window's.
struct TRunActions {
    QPushButton* Pokaz;
    QPushButton* Zapisz;
    QPushButton* ZapiszExcel;
    QPushButton* Drukuj;
    QPushButton* Przebieg;
    QPushButton* Zamknij;
    QHBoxLayout* Row;
};

TRunActions MakeRunActions(QDialog* window);
