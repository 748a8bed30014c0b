#pragma once

#include <QDialog>

#include "AboutFacts.h"

class QLabel;
class QPushButton;
class QTableWidget;

// "O programie": the version and build date, the station, the journal's path, the
// laboratory database's state, and the components inside the program with their
// versions and licences. Shows what it is given; the database's state follows while it
// is open.
class TAboutDialog : public QDialog {
public:
    TAboutDialog(const TAboutFacts& facts, QWidget* parent);

    void ShowLabDatabase(const QString& state);

    QLabel* Version;
    QLabel* Station;
    QLabel* JournalPath;
    QLabel* LabDatabase;
    QTableWidget* Components;
    QLabel* ComponentsNote;
    QLabel* Licences;
    QPushButton* ButtonZamknij;
};
