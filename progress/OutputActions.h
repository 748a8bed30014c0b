#pragma once

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The foot of a window of runs: a line saying what it shows, then Drukuj…, Zapisz jako
// CSV…, Zapisz jako Excel… and, apart from them at the right, Zamknij, which closes the
// window. What the others do is the window's.
struct TOutputActions {
    QLabel* Shown;
    QPushButton* Drukuj;
    QPushButton* Csv;
    QPushButton* Excel;
    QPushButton* Zamknij;
    QHBoxLayout* Row;

    // Printing and saving work only while there are runs.
    void Enable(bool any) const;
};

TOutputActions MakeOutputActions(QWidget* window);
