#pragma once

#include <QString>
#include <vector>

// A part of another maker's inside the program (or, on Linux, beside it in the system),
// as "O programie" names it.
struct TComponent {
    QString Name;
    QString Version;
    QString Licence;
};

// What "O programie" tells of this copy of the console; the window that opens it knows
// them, the window itself only shows them.
struct TAboutFacts {
    QString Version;
    QString BuildDate;
    QString Station;
    QString JournalPath;
    // The laboratory database's status line.
    QString LabDatabase;
    std::vector<TComponent> Components;
    // Where the components are: inside the program, or the system's libraries.
    QString ComponentsNote;
    // Where the licences' texts are.
    QString Licences;
};
